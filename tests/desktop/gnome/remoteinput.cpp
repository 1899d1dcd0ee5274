// SPDX-License-Identifier: MIT
// Presses keys and clicks on a GNOME Shell session through mutter's remote desktop interface, as
// a keyboard and a mouse would. It keeps one remote desktop session for its whole life: the
// headless seat has no keyboard of its own, each session adds one and takes it away again, and a
// key sent as a session starts may be lost. It reads commands from stdin, a line each, and
// answers each line with "ok", or "error: REASON", once mutter has taken its events:
//   key CHORD...   presses the keys of each chord (ctrl+shift+j, esc, return, ...) in order and
//                  lets them go in reverse order
//   press CHORD    presses the keys of the chord in order and holds them down
//   release CHORD  lets the keys of the chord go in reverse order
//   type TEXT      types TEXT (letters, digits and spaces)
//   move X Y       moves the pointer to X,Y on the stage
//   click X Y      moves the pointer to X,Y and clicks the left button there
// The session has no screen-cast stream, which absolute pointer motion needs, so the pointer
// moves relatively, and `move` reads where it is through org.gnome.Shell.Eval (unsafe mode).
// Its first answer, "ok" or "error: REASON", tells whether the session started.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QPoint>
#include <QRegularExpression>
#include <QThread>

#include <linux/input-event-codes.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

using namespace std::chrono_literals;

namespace {

const QString mutterService = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString sessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");

struct Key
{
    const char *name;
    uint code;
};

constexpr Key namedKeys[]
    = { { "ctrl", KEY_LEFTCTRL }, { "shift", KEY_LEFTSHIFT }, { "alt", KEY_LEFTALT },
          { "esc", KEY_ESC }, { "return", KEY_ENTER }, { "space", KEY_SPACE }, { "tab", KEY_TAB } };

// The keys of the letters a to z and of the digits 0 to 9, in that order.
constexpr uint letterKeys[] = { KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I,
    KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V,
    KEY_W, KEY_X, KEY_Y, KEY_Z };
constexpr uint digitKeys[]
    = { KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9 };

/// The key of a chord's part: a name from namedKeys, a letter or a digit; 0 when unknown.
uint keyCode(const QString &name)
{
    for (const Key &key : namedKeys) {
        if (name == QLatin1String(key.name))
            return key.code;
    }
    if (name.size() == 1 && name.at(0) >= u'a' && name.at(0) <= u'z')
        return letterKeys[name.at(0).unicode() - u'a'];
    if (name.size() == 1 && name.at(0) >= u'0' && name.at(0) <= u'9')
        return digitKeys[name.at(0).digitValue()];
    return 0;
}

/// The chord that types one character: "shift+a" for 'A', "space" for ' '.
QString chordOf(QChar character)
{
    if (character == u' ')
        return QStringLiteral("space");
    if (character.isUpper())
        return QStringLiteral("shift+") + character.toLower();
    return character;
}

/// One remote desktop session of mutter, and the commands that send its events.
class RemoteInput
{
public:
    QString start();
    QString run(const QString &command);

private:
    QString call(const QString &method, const QVariantList &arguments);
    QString pressKey(uint code, bool pressed);
    QString holdChord(const QString &chord, bool pressed);
    QString pressChord(const QString &chord);
    QString typeText(const QString &text);
    QString move(const QPoint &target);
    QString waitForMotion(QPoint &position);
    QString click(const QPoint &target);
    QString pointer(QPoint &position);

    QString m_session;
};

QString RemoteInput::start()
{
    const QDBusMessage reply = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        mutterService, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), mutterService,
        QStringLiteral("CreateSession")));
    if (reply.type() != QDBusMessage::ReplyMessage)
        return reply.errorMessage();
    m_session = reply.arguments().value(0).value<QDBusObjectPath>().path();
    if (QString error = call(QStringLiteral("Start"), {}); !error.isEmpty())
        return error;
    // The seat's new keyboard takes its first key only once it is there: a Shift tap changes
    // nothing on the screen.
    return pressChord(QStringLiteral("shift"));
}

QString RemoteInput::run(const QString &command)
{
    const QString verb = command.section(u' ', 0, 0);
    const QString rest = command.section(u' ', 1);
    if (verb == QLatin1String("key")) {
        for (const QString &chord : rest.split(u' ', Qt::SkipEmptyParts)) {
            if (QString error = pressChord(chord); !error.isEmpty())
                return error;
        }
        return {};
    }
    if (verb == QLatin1String("press") || verb == QLatin1String("release"))
        return holdChord(rest, verb == QLatin1String("press"));
    if (verb == QLatin1String("type"))
        return typeText(rest);
    static const QRegularExpression place(QStringLiteral("^(-?\\d+) (-?\\d+)$"));
    const QRegularExpressionMatch match = place.match(rest);
    const QPoint target(match.captured(1).toInt(), match.captured(2).toInt());
    if (verb == QLatin1String("move") && match.hasMatch())
        return move(target);
    if (verb == QLatin1String("click") && match.hasMatch())
        return click(target);
    return QStringLiteral("unknown command: ") + command;
}

QString RemoteInput::call(const QString &method, const QVariantList &arguments)
{
    QDBusMessage message
        = QDBusMessage::createMethodCall(mutterService, m_session, sessionInterface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message);
    return reply.type() == QDBusMessage::ReplyMessage ? QString() : reply.errorMessage();
}

QString RemoteInput::pressKey(uint code, bool pressed)
{
    return call(QStringLiteral("NotifyKeyboardKeycode"), { code, pressed });
}

// Presses the keys of the chord in order, or lets them go in reverse order.
QString RemoteInput::holdChord(const QString &chord, bool pressed)
{
    QList<uint> codes;
    for (const QString &name : chord.split(u'+')) {
        if (const uint code = keyCode(name))
            codes.append(code);
        else
            return QStringLiteral("unknown key in ") + chord;
    }
    if (!pressed)
        std::reverse(codes.begin(), codes.end());
    for (const uint code : codes) {
        if (QString error = pressKey(code, pressed); !error.isEmpty())
            return error;
    }
    return {};
}

QString RemoteInput::pressChord(const QString &chord)
{
    if (QString error = holdChord(chord, true); !error.isEmpty())
        return error;
    return holdChord(chord, false);
}

QString RemoteInput::typeText(const QString &text)
{
    for (const QChar character : text) {
        if (QString error = pressChord(chordOf(character)); !error.isEmpty())
            return error;
    }
    return {};
}

// The stage clamps each motion at its edges, and the motion may be scaled, so the pointer moves
// until it is where it should be, a few steps at most. Mutter moves it only as it handles the
// motion's event, after it answered the call, so each step waits until the pointer has moved.
QString RemoteInput::move(const QPoint &target)
{
    QPoint position;
    if (QString error = pointer(position); !error.isEmpty())
        return error;
    for (int step = 0; step < 5 && position != target; ++step) {
        const QPoint motion = target - position;
        if (QString error = call(QStringLiteral("NotifyPointerMotionRelative"),
                { double(motion.x()), double(motion.y()) });
            !error.isEmpty())
            return error;
        if (QString error = waitForMotion(position); !error.isEmpty())
            return error;
    }
    if (position != target)
        return QStringLiteral("the pointer stops at %1,%2").arg(position.x()).arg(position.y());
    return {};
}

// Polls the pointer until it leaves the position, for a few seconds at most.
QString RemoteInput::waitForMotion(QPoint &position)
{
    const QPoint from = position;
    const QDeadlineTimer deadline(5s);
    while (position == from) {
        if (deadline.hasExpired())
            return QStringLiteral("the pointer stays at %1,%2").arg(from.x()).arg(from.y());
        QThread::msleep(10);
        if (QString error = pointer(position); !error.isEmpty())
            return error;
    }
    return {};
}

QString RemoteInput::click(const QPoint &target)
{
    QString error = move(target);
    for (const bool pressed : { true, false }) {
        if (error.isEmpty())
            error = call(QStringLiteral("NotifyPointerButton"), { int(BTN_LEFT), pressed });
    }
    return error;
}

QString RemoteInput::pointer(QPoint &position)
{
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"),
        QStringLiteral("/org/gnome/Shell"), QStringLiteral("org.gnome.Shell"),
        QStringLiteral("Eval"));
    message << QStringLiteral("global.get_pointer().slice(0, 2).join(' ')");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message);
    static const QRegularExpression place(QStringLiteral("^\"(-?\\d+) (-?\\d+)\"$"));
    const QRegularExpressionMatch match = place.match(reply.arguments().value(1).toString());
    if (reply.type() != QDBusMessage::ReplyMessage || !reply.arguments().value(0).toBool()
        || !match.hasMatch())
        return QStringLiteral("no pointer position from the shell's Eval (unsafe mode?)");
    position = { match.captured(1).toInt(), match.captured(2).toInt() };
    return {};
}

void answer(const QString &error)
{
    std::printf("%s\n", error.isEmpty() ? "ok" : qPrintable(QStringLiteral("error: ") + error));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    RemoteInput input;
    const QString error = input.start();
    answer(error);
    if (!error.isEmpty())
        return 1;
    for (std::string line; std::getline(std::cin, line);)
        answer(input.run(QString::fromStdString(line).trimmed()));
    return 0;
}
