// SPDX-License-Identifier: MIT
// A stand-in for the desktop portal's global shortcuts, for the tests of PortalShortcutGrab. It
// owns the portal's name on the session bus, checks each call's signature as the portal does,
// answers through Request objects, and serves the test through an interface of its own:
//   Calls() -> as           what it was asked, a line each: "CreateSession",
//                           "BindShortcuts ID PREFERRED_TRIGGER" for each shortcut, "Close"
//   Session() -> o          the session it made
//   Press(o session, s id)  emits Activated for that session and shortcut
//
//   fakeportal bound|omitted|cancelled
// answers BindShortcuts with every shortcut bound, with none of them, or as cancelled by the user.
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
    explicit FakePortal(const QString &answer)
        : m_answer(answer)
    { }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override;
    QString introspect(const QString &) const override { return {}; }

private:
    QDBusMessage createSession(const QDBusMessage &call);
    QDBusMessage bindShortcuts(const QDBusMessage &call);
    QDBusMessage close(const QDBusMessage &call);
    QDBusMessage press(const QDBusMessage &call);
    QDBusMessage answer(const QDBusMessage &call, uint response, const QVariantMap &results);

    QString m_answer;
    QString m_session;
    QStringList m_calls;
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
    else if (member == shortcutsInterface + QLatin1String(".CreateSession"))
        reply = createSession(message);
    else if (member == shortcutsInterface + QLatin1String(".BindShortcuts"))
        reply = bindShortcuts(message);
    else if (member == QLatin1String("org.freedesktop.portal.Session.Close"))
        reply = close(message);
    else if (member == testInterface + QLatin1String(".Calls"))
        reply = message.createReply(m_calls);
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

QDBusMessage FakePortal::createSession(const QDBusMessage &call)
{
    if (call.signature() != QLatin1String("a{sv}"))
        return call.createErrorReply(QDBusError::InvalidSignature, call.signature());
    m_calls << QStringLiteral("CreateSession");
    m_session = objectPath(QStringLiteral("session"), call,
        options(call).value(QStringLiteral("session_handle_token")).toString());
    return answer(call, 0, { { QStringLiteral("session_handle"), m_session } });
}

QDBusMessage FakePortal::bindShortcuts(const QDBusMessage &call)
{
    if (call.signature() != QLatin1String("oa(sa{sv})sa{sv}"))
        return call.createErrorReply(QDBusError::InvalidSignature, call.signature());
    if (qdbus_cast<QDBusObjectPath>(call.arguments().at(0)).path() != m_session)
        return call.createErrorReply(QDBusError::AccessDenied, QStringLiteral("not a session"));
    Shortcuts bound;
    for (const auto &[id, properties] : qdbus_cast<Shortcuts>(call.arguments().at(1))) {
        m_calls << QStringLiteral("BindShortcuts %1 %2")
                       .arg(id, properties.value(QStringLiteral("preferred_trigger")).toString());
        bound.append({ id,
            { { QStringLiteral("description"), properties.value(QStringLiteral("description")) },
                { QStringLiteral("trigger_description"), QStringLiteral("Press a key") } } });
    }
    if (m_answer == QLatin1String("cancelled"))
        return answer(call, 1, {});
    if (m_answer == QLatin1String("omitted"))
        bound.clear();
    return answer(call, 0, { { QStringLiteral("shortcuts"), QVariant::fromValue(bound) } });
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
    FakePortal portal(app.arguments().value(1));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(portalPath, &portal, QDBusConnection::SubPath)
        || !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "fakeportal: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    return app.exec();
}
