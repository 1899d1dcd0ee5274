// SPDX-License-Identifier: MIT
// A stand-in for KDE's global shortcut service, kglobalaccel, for the tests of
// KGlobalAccelShortcut. It owns the service's name on the session bus, checks each call's signature
// as the service does, keeps actions and answers as KWin's service does (a key it cannot give is 0
// in the answer), and serves the test through an interface of its own on /kglobalaccel:
//   Calls() -> as           what it was asked, a line each: "doRegister C|A|CF|AF" with the four
//                           strings of the action id, "setShortcut A KEYS FLAGS" with the keys
//                           as Qt writes them and the flags by name, "setInactive A", or the
//                           name of any other method of the service
//   Press(s component, s action)
//                           emits globalShortcutPressed on the component's object
//   Change(s component, s action, s keys, b keySequences)
//                           emits the change of an action's keys ("" for none), as services
//                           before KDE Frameworks 5.90 do, or with key sequences as later ones
//
//   fakekglobalaccel [held=KEYS] [chosen=ACTION:KEYS] [refuse=METHOD]
// KEYS are held by another program; ACTION has KEYS stored as the user's choice, which wins
// over the keys a client gives unless it asks for NoAutoloading; METHOD answers with an error.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QKeySequence>
#include <QMap>

#include <cstdio>

namespace {

const QString servicePath = QStringLiteral("/kglobalaccel");
const QString serviceInterface = QStringLiteral("org.kde.KGlobalAccel");
const QString testInterface = QStringLiteral("org.quillfold.FakeKGlobalAccel");

enum SetShortcutFlag : uint { SetPresent = 2, NoAutoloading = 4, IsDefault = 8 };

/// One key as a key sequence: the codes of its up to four chords.
struct KeySequenceCodes
{
    QList<int> chords;
};

QDBusArgument &operator<<(QDBusArgument &argument, const KeySequenceCodes &key)
{
    argument.beginStructure();
    argument << key.chords;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, KeySequenceCodes &key)
{
    argument.beginStructure();
    argument >> key.chords;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(KeySequenceCodes)

namespace {

QList<int> codesOf(const QString &keys)
{
    QList<int> codes;
    for (const QKeySequence &key : QKeySequence::listFromString(keys))
        codes << key[0].toCombined();
    return codes;
}

QString textOf(const QList<int> &codes)
{
    QStringList keys;
    for (int code : codes)
        keys << (code ? QKeySequence(QKeyCombination::fromCombined(code)).toString()
                      : QStringLiteral("0"));
    return keys.join(QLatin1Char(','));
}

QString flagsText(uint flags)
{
    QStringList names;
    const std::pair<uint, const char *> known[] = { { SetPresent, "SetPresent" },
        { NoAutoloading, "NoAutoloading" }, { IsDefault, "IsDefault" } };
    for (const auto &[flag, name] : known) {
        if (flags & flag)
            names << QLatin1String(name);
    }
    return names.isEmpty() ? QStringLiteral("0") : names.join(QLatin1Char('|'));
}

// As kglobalaccel names a component's object: each character other than a letter, a digit or
// '_' becomes '_'.
QString componentPath(QString component)
{
    for (QChar &c : component) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    return QStringLiteral("/component/") + component;
}

class FakeKGlobalAccel : public QDBusVirtualObject
{
public:
    explicit FakeKGlobalAccel(const QStringList &arguments);

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override;
    QString introspect(const QString &) const override { return {}; }

private:
    QDBusMessage serve(const QDBusMessage &call);
    QDBusMessage doRegister(const QDBusMessage &call);
    QDBusMessage setShortcut(const QDBusMessage &call);
    QDBusMessage setInactive(const QDBusMessage &call);
    QDBusMessage press(const QDBusMessage &call);
    QDBusMessage change(const QDBusMessage &call);

    QList<int> m_held;
    QMap<QString, QList<int>> m_chosen;
    QString m_refused;
    QStringList m_calls;
    // The action ids registered, by component and action.
    QMap<QString, QStringList> m_actions;
};

FakeKGlobalAccel::FakeKGlobalAccel(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        const QString value = argument.section(QLatin1Char('='), 1);
        if (argument.startsWith(QLatin1String("held=")))
            m_held = codesOf(value);
        else if (argument.startsWith(QLatin1String("chosen=")))
            m_chosen.insert(value.section(u':', 0, 0), codesOf(value.section(u':', 1)));
        else if (argument.startsWith(QLatin1String("refuse=")))
            m_refused = value;
    }
}

bool FakeKGlobalAccel::handleMessage(const QDBusMessage &message, const QDBusConnection &)
{
    if (message.path() != servicePath)
        return false;
    QDBusConnection::sessionBus().send(serve(message));
    return true;
}

QDBusMessage FakeKGlobalAccel::serve(const QDBusMessage &call)
{
    const QString member = call.member();
    if (call.interface() == testInterface) {
        if (member == QLatin1String("Calls"))
            return call.createReply(m_calls);
        if (member == QLatin1String("Press"))
            return press(call);
        if (member == QLatin1String("Change"))
            return change(call);
    }
    if (call.interface() != serviceInterface)
        return call.createErrorReply(QDBusError::UnknownInterface, call.interface());
    if (member == m_refused) {
        m_calls << member;
        return call.createErrorReply(QDBusError::Failed, QStringLiteral("refused"));
    }
    if (member == QLatin1String("doRegister"))
        return doRegister(call);
    if (member == QLatin1String("setShortcut"))
        return setShortcut(call);
    if (member == QLatin1String("setInactive"))
        return setInactive(call);
    m_calls << member;
    return call.createErrorReply(QDBusError::UnknownMethod, member);
}

QDBusMessage FakeKGlobalAccel::doRegister(const QDBusMessage &call)
{
    if (call.signature() != QLatin1String("as"))
        return call.createErrorReply(QDBusError::InvalidSignature, call.signature());
    const QStringList actionId = call.arguments().at(0).toStringList();
    m_calls << QStringLiteral("doRegister ") + actionId.join(QLatin1Char('|'));
    // The service takes only complete action ids, and says nothing of the others.
    if (actionId.size() == 4)
        m_actions.insert(actionId.at(0) + u'/' + actionId.at(1), actionId);
    return call.createReply();
}

// An action it does not know gets no keys, as from the service.
QDBusMessage FakeKGlobalAccel::setShortcut(const QDBusMessage &call)
{
    if (call.signature() != QLatin1String("asaiu"))
        return call.createErrorReply(QDBusError::InvalidSignature, call.signature());
    const QStringList actionId = call.arguments().at(0).toStringList();
    const QList<int> keys = qdbus_cast<QList<int>>(call.arguments().at(1));
    const uint flags = call.arguments().at(2).toUInt();
    m_calls << QStringLiteral("setShortcut %1 %2 %3")
                   .arg(actionId.value(1), textOf(keys), flagsText(flags));
    if (!m_actions.contains(actionId.value(0) + u'/' + actionId.value(1)))
        return call.createReply(QVariant::fromValue(QList<int>()));
    const bool isDefault = flags & IsDefault;
    const bool autoloading = !(flags & NoAutoloading);
    if (!isDefault && autoloading && m_chosen.contains(actionId.at(1)))
        return call.createReply(QVariant::fromValue(m_chosen.value(actionId.at(1))));
    QList<int> given;
    for (int key : keys)
        given << (!isDefault && m_held.contains(key) ? 0 : key);
    return call.createReply(QVariant::fromValue(given));
}

QDBusMessage FakeKGlobalAccel::setInactive(const QDBusMessage &call)
{
    if (call.signature() != QLatin1String("as"))
        return call.createErrorReply(QDBusError::InvalidSignature, call.signature());
    m_calls << QStringLiteral("setInactive ") + call.arguments().at(0).toStringList().value(1);
    return call.createReply();
}

QDBusMessage FakeKGlobalAccel::press(const QDBusMessage &call)
{
    const QString component = call.arguments().value(0).toString();
    QDBusMessage pressed = QDBusMessage::createSignal(componentPath(component),
        QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("globalShortcutPressed"));
    pressed << component << call.arguments().value(1) << QVariant::fromValue(qlonglong(42));
    QDBusConnection::sessionBus().send(pressed);
    return call.createReply();
}

// The action id as the service sends it: the registered one, with its friendly names.
QDBusMessage FakeKGlobalAccel::change(const QDBusMessage &call)
{
    if (call.signature() != QLatin1String("sssb"))
        return call.createErrorReply(QDBusError::InvalidSignature, call.signature());
    const QVariantList arguments = call.arguments();
    const QString key = arguments.at(0).toString() + u'/' + arguments.at(1).toString();
    const QStringList actionId = m_actions.value(key,
        { arguments.at(0).toString(), arguments.at(1).toString(), QStringLiteral("Other"),
            QStringLiteral("Other") });
    const QList<int> codes = codesOf(arguments.at(2).toString());
    const bool keySequences = arguments.at(3).toBool();
    QDBusMessage changed = QDBusMessage::createSignal(servicePath, serviceInterface,
        keySequences ? QStringLiteral("yourShortcutsChanged")
                     : QStringLiteral("yourShortcutGotChanged"));
    changed << actionId;
    if (keySequences) {
        QList<KeySequenceCodes> sequences;
        for (int code : codes)
            sequences.append({ { code, 0, 0, 0 } });
        changed << QVariant::fromValue(sequences);
    } else {
        changed << QVariant::fromValue(codes);
    }
    QDBusConnection::sessionBus().send(changed);
    return call.createReply();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<KeySequenceCodes>();
    qDBusRegisterMetaType<QList<KeySequenceCodes>>();
    FakeKGlobalAccel service(app.arguments().mid(1));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(servicePath, &service)
        || !bus.registerService(QStringLiteral("org.kde.kglobalaccel"))) {
        std::fprintf(stderr, "fakekglobalaccel: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    return app.exec();
}
