// SPDX-License-Identifier: MIT
// A stand-in for the desktop portal's global shortcuts, for the tests of PortalShortcut. It
// owns the portal's name on the session bus, checks each call's signature as the portal does,
// answers through Request objects, and serves the test through an interface of its own:
//   Calls() -> as           what it was asked, a line each: "Register APP_ID",
//                           "CreateSession TOKEN ID,ID,..." with the ids of its shortcuts option,
//                           "BindShortcuts ID=PREFERRED_TRIGGER ...", "Close"
//   Descriptions() -> as    "ID: DESCRIPTION" of each shortcut of the last BindShortcuts
//   Session() -> o          the session it made
//   Press(o session, s id)  emits Activated for that session and shortcut
//   Change(o session, s id, s trigger)
//                           emits ShortcutsChanged for that session with the one shortcut
//
//   fakeportal bound|partial|omitted|cancelled|failedbound [registry]
// answers BindShortcuts with every shortcut bound, with all but the first, with none of them,
// as cancelled by the user, or, as GNOME 48's portal does, with a failure that lists every
// shortcut as bound. A bound shortcut's trigger_description is "Ctrl+Alt+" and the
// first letter of its id, as a user might have chosen. With "registry" it offers the host
// registry, which, as the portal's, takes an application id only before any other call.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>

#include <cstdio>
#include <utility>

namespace {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString testInterface = QStringLiteral("org.quillfold.FakePortal");

using Shortcuts = QList<std::pair<QString, QVariantMap>>;

/// The portal object, and the Session objects below it.
class FakePortal : public QDBusVirtualObject
{
public:
    FakePortal(const QString &answer, bool registry)
        : m_answer(answer)
        , m_registry(registry)
    {}

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override;
    QString introspect(const QString &) const override { return {}; }

private:
    QDBusMessage registerApplication(const QDBusMessage &call);
    QDBusMessage createSession(const QDBusMessage &call);
    QDBusMessage bindShortcuts(const QDBusMessage &call);
    QDBusMessage close(const QDBusMessage &call);
    QDBusMessage press(const QDBusMessage &call);
    QDBusMessage change(const QDBusMessage &call);
    QDBusMessage answer(const QDBusMessage &call, uint response, const QVariantMap &results);

    QString m_answer;
    bool m_registry;
    QString m_session;
    QStringList m_calls;
    QStringList m_descriptions;
    QDBusMessage m_response;
};

// The path the portal gives an object the caller names by `token`: SENDER is the caller's
// unique name without the ':' and with each '.' as '_'.
QString objectPath(const QString &kind, const QDBusMessage &call, const QString &token)
{
    QString sender = call.service().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return portalPath + QLatin1Char('/') + kind + QLatin1Char('/') + sender + QLatin1Char('/')
        + token;
}

QVariantMap options(const QDBusMessage &call)
{
    return qdbus_cast<QVariantMap>(call.arguments().constLast());
}

// Replies, then sends the Request's Response signal where a call made one.
bool FakePortal::handleMessage(const QDBusMessage &message, const QDBusConnection &)
{
    const QString member = message.interface() + QLatin1Char('.') + message.member();
    QDBusMessage reply;
    if (member == QLatin1String("org.freedesktop.DBus.Properties.Get")
        && message.arguments() == QVariantList { shortcutsInterface, QStringLiteral("version") })
        reply = message.createReply(QVariant::fromValue(QDBusVariant(1U)));
    else if (m_registry && member == QLatin1String("org.freedesktop.host.portal.Registry.Register"))
        reply = registerApplication(message);
    else if (member == shortcutsInterface + QLatin1String(".CreateSession"))
        reply = createSession(message);
    else if (member == shortcutsInterface + QLatin1String(".BindShortcuts"))
        reply = bindShortcuts(message);
    else if (member == QLatin1String("org.freedesktop.portal.Session.Close"))
        reply = close(message);
    else if (member == testInterface + QLatin1String(".Calls"))
        reply = message.createReply(m_calls);
    else if (member == testInterface + QLatin1String(".Descriptions"))
        reply = message.createReply(m_descriptions);
    else if (member == testInterface + QLatin1String(".Change"))
        reply = change(message);
    else if (member == testInterface + QLatin1String(".Session"))
        reply = message.createReply(QVariant::fromValue(QDBusObjectPath(m_session)));
    else if (member == testInterface + QLatin1String(".Press"))
        reply = press(message);
    else
        return false;
    QDBusConnection::sessionBus().send(reply);
    if (m_response.type() == QDBusMessage::SignalMessage)
        QDBusConnection::sessionBus().send(std::exchange(m_response, {}));
    return true;
}

QDBusMessage FakePortal::registerApplication(const QDBusMessage &call)
{
    if (call.signature() != QLatin1String("sa{sv}"))
        return call.createErrorReply(QDBusError::InvalidSignature, call.signature());
    if (!m_calls.isEmpty()) {
        return call.createErrorReply(QDBusError::AccessDenied,
            QStringLiteral("Connection already associated with an application ID"));
    }
    m_calls << QStringLiteral("Register ") + call.arguments().at(0).toString();
    return call.createReply();
}

QStringList ids(const Shortcuts &shortcuts)
{
    QStringList ids;
    for (const auto &shortcut : shortcuts)
        ids << shortcut.first;
    return ids;
}

QDBusMessage FakePortal::createSession(const QDBusMessage &call)
{
    if (call.signature() != QLatin1String("a{sv}"))
        return call.createErrorReply(QDBusError::InvalidSignature, call.signature());
    const QVariantMap given = options(call);
    m_calls << QStringLiteral("CreateSession %1 %2")
                   .arg(given.value(QStringLiteral("session_handle_token")).toString(),
                       ids(qdbus_cast<Shortcuts>(given.value(QStringLiteral("shortcuts"))))
                           .join(QLatin1Char(',')));
    m_session = objectPath(QStringLiteral("session"), call,
        given.value(QStringLiteral("session_handle_token")).toString());
    return answer(call, 0, { { QStringLiteral("session_handle"), m_session } });
}

QVariantMap chosenTrigger(const QString &id)
{
    return { { QStringLiteral("trigger_description"),
        QStringLiteral("Ctrl+Alt+") + id.left(1).toUpper() } };
}

QDBusMessage FakePortal::bindShortcuts(const QDBusMessage &call)
{
    if (call.signature() != QLatin1String("oa(sa{sv})sa{sv}"))
        return call.createErrorReply(QDBusError::InvalidSignature, call.signature());
    if (qdbus_cast<QDBusObjectPath>(call.arguments().at(0)).path() != m_session)
        return call.createErrorReply(QDBusError::AccessDenied, QStringLiteral("not a session"));
    QStringList line { QStringLiteral("BindShortcuts") };
    m_descriptions.clear();
    Shortcuts bound;
    for (const auto &[id, properties] : qdbus_cast<Shortcuts>(call.arguments().at(1))) {
        line << id + u'=' + properties.value(QStringLiteral("preferred_trigger")).toString();
        m_descriptions << id + QStringLiteral(": ")
                + properties.value(QStringLiteral("description")).toString();
        bound.append({ id, chosenTrigger(id) });
    }
    m_calls << line.join(QLatin1Char(' '));
    // As a portal front end answers when its desktop has no backend for the interface.
    if (m_answer == QLatin1String("refused"))
        return call.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("no backend"));
    if (m_answer == QLatin1String("cancelled"))
        return answer(call, 1, {});
    if (m_answer == QLatin1String("omitted"))
        bound.clear();
    if (m_answer == QLatin1String("partial"))
        bound.removeFirst();
    const uint response = m_answer == QLatin1String("failedbound") ? 2 : 0;
    return answer(call, response, { { QStringLiteral("shortcuts"), QVariant::fromValue(bound) } });
}

QDBusMessage FakePortal::close(const QDBusMessage &call)
{
    if (call.path() != m_session)
        return call.createErrorReply(QDBusError::UnknownObject, call.path());
    m_calls << QStringLiteral("Close");
    m_session.clear();
    return call.createReply();
}

QDBusMessage FakePortal::press(const QDBusMessage &call)
{
    if (call.signature() != QLatin1String("os"))
        return call.createErrorReply(QDBusError::InvalidSignature, call.signature());
    QDBusMessage activated
        = QDBusMessage::createSignal(portalPath, shortcutsInterface, QStringLiteral("Activated"));
    activated << call.arguments().at(0) << call.arguments().at(1) << QVariant::fromValue(42ULL)
              << QVariantMap {};
    QDBusConnection::sessionBus().send(activated);
    return call.createReply();
}

QDBusMessage FakePortal::change(const QDBusMessage &call)
{
    if (call.signature() != QLatin1String("oss"))
        return call.createErrorReply(QDBusError::InvalidSignature, call.signature());
    QDBusMessage changed = QDBusMessage::createSignal(
        portalPath, shortcutsInterface, QStringLiteral("ShortcutsChanged"));
    const Shortcuts shortcuts { { call.arguments().at(1).toString(),
        { { QStringLiteral("trigger_description"), call.arguments().at(2) } } } };
    changed << call.arguments().at(0) << QVariant::fromValue(shortcuts);
    QDBusConnection::sessionBus().send(changed);
    return call.createReply();
}

// The reply to `call`, its Request object's path; the Response on that object follows it.
QDBusMessage FakePortal::answer(const QDBusMessage &call, uint response, const QVariantMap &results)
{
    const QString request = objectPath(QStringLiteral("request"), call,
        options(call).value(QStringLiteral("handle_token")).toString());
    m_response = QDBusMessage::createSignal(
        request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    m_response << response << results;
    return call.createReply(QVariant::fromValue(QDBusObjectPath(request)));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<std::pair<QString, QVariantMap>>();
    qDBusRegisterMetaType<Shortcuts>();
    FakePortal portal(
        app.arguments().value(1), app.arguments().value(2) == QLatin1String("registry"));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(portalPath, &portal, QDBusConnection::SubPath)
        || !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "fakeportal: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    return app.exec();
}
