// SPDX-License-Identifier: MIT
#include "kglobalaccelshortcut.h"

#include "base/applicationid.h"
#include "base/logging.h"
#include "panecommand.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QGuiApplication>
#include <QKeySequence>

#include <utility>

namespace {

const QString service = QStringLiteral("org.kde.kglobalaccel");
const QString servicePath = QStringLiteral("/kglobalaccel");
const QString serviceInterface = QStringLiteral("org.kde.KGlobalAccel");
const QString componentInterface = QStringLiteral("org.kde.kglobalaccel.Component");

// setShortcut's flags. Without its NoAutoloading flag, the service answers a SetPresent call
// with the keys the user chose in System Settings, where there are any, over the ones given.
constexpr uint setPresentFlag = 2;
constexpr uint isDefaultFlag = 8;

// The four strings of an action id. The first two name the action; the others are what System
// Settings shows.
enum ActionIdField { ComponentUnique, ActionUnique, ComponentFriendly, ActionFriendly };
constexpr qsizetype namingFields = ActionUnique + 1;

// Keys as Qt key codes with their modifiers, one key sequence of one chord each; 0 where the
// service holds no key.
QList<QKeySequence> keysOf(const QList<int> &codes)
{
    QList<QKeySequence> keys;
    for (int code : codes) {
        if (code != 0)
            keys << QKeySequence(QKeyCombination::fromCombined(code));
    }
    return keys;
}

// Keys as key sequences, each a structure of its four chords' codes.
QList<QKeySequence> keysOf(const QDBusArgument &sequences)
{
    QList<QKeySequence> keys;
    sequences.beginArray();
    while (!sequences.atEnd()) {
        QList<int> chords;
        sequences.beginStructure();
        sequences >> chords;
        sequences.endStructure();
        const QKeySequence key(chords.value(0), chords.value(1), chords.value(2), chords.value(3));
        if (!key.isEmpty())
            keys << key;
    }
    sequences.endArray();
    return keys;
}

} // namespace

KGlobalAccelShortcut::KGlobalAccelShortcut(
    QKeyCombination combination, const QString &id, const QString &description)
    : m_combination(combination)
    // In the order of ActionIdField.
    , m_actionId { applicationId(), id, QGuiApplication::applicationDisplayName(), description }
{
    // The service tells every client of the user's changes, in the older form before KDE
    // Frameworks 5.90 and in the newer one since.
    QDBusConnection bus = QDBusConnection::sessionBus();
    for (const QString &signal :
        { QStringLiteral("yourShortcutGotChanged"), QStringLiteral("yourShortcutsChanged") }) {
        bus.connect(service, servicePath, serviceInterface, signal, this,
            SLOT(onShortcutsChanged(QDBusMessage)));
    }
    // The presses come from the component's object, whatever its path; the bus passes on only
    // those that name this component, from the moment the keys can be pressed.
    bus.connect(service, QString(), componentInterface, QStringLiteral("globalShortcutPressed"),
        { applicationId() }, QStringLiteral("ssx"), this,
        SLOT(onPressed(QString, QString, qlonglong)));
    call(QStringLiteral("doRegister"), { m_actionId }, &KGlobalAccelShortcut::onRegistered);
}

// Inactive, not unregistered: the service keeps the keys the user chose for the next start.
KGlobalAccelShortcut::~KGlobalAccelShortcut()
{
    if (!m_present)
        return;
    QDBusMessage setInactive = QDBusMessage::createMethodCall(
        service, servicePath, serviceInterface, QStringLiteral("setInactive"));
    setInactive << m_actionId;
    setInactive.setAutoStartService(false);
    QDBusConnection::sessionBus().send(setInactive);
}

bool KGlobalAccelShortcut::isAvailable()
{
    const QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    return bus
        && (bus->isServiceRegistered(service).value()
            || bus->activatableServiceNames().value().contains(service));
}

// A call the service refuses makes the shortcut fail; once it failed, later answers are ignored.
void KGlobalAccelShortcut::call(
    const QString &method, const QVariantList &arguments, ReplyHandler onReply)
{
    QDBusMessage message
        = QDBusMessage::createMethodCall(service, servicePath, serviceInterface, method);
    message.setArguments(arguments);
    auto *watcher
        = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, method, onReply](QDBusPendingCallWatcher *finished) {
            finished->deleteLater();
            if (m_failed)
                return;
            if (finished->isError())
                fail(method + QStringLiteral(": ") + finished->error().message());
            else if (onReply)
                (this->*onReply)(finished->reply());
        });
}

// The default goes first, so that System Settings can offer it back to a user who changed it.
void KGlobalAccelShortcut::onRegistered(const QDBusMessage &)
{
    const QVariant keys = QVariant::fromValue(QList<int> { m_combination.toCombined() });
    call(QStringLiteral("setShortcut"), { m_actionId, keys, isDefaultFlag }, nullptr);
    call(QStringLiteral("setShortcut"), { m_actionId, keys, setPresentFlag },
        &KGlobalAccelShortcut::onKeysSet);
    m_present = true;
}

// The answer holds the keys the service now delivers: none where another program holds them.
void KGlobalAccelShortcut::onKeysSet(const QDBusMessage &reply)
{
    if (reply.signature() != QLatin1String("ai")) {
        fail(QStringLiteral("setShortcut answered ") + reply.signature());
        return;
    }
    setKeys(keysOf(qdbus_cast<QList<int>>(reply.arguments().constFirst())));
    if (m_active)
        return;
    qCWarning(lcQuillfold).noquote().nospace()
        << "the hot key " << QKeySequence(m_combination).toString(QKeySequence::NativeText)
        << " is taken by another program; give “" << m_actionId.at(ActionFriendly)
        << "” another key in System Settings' Shortcuts, or "
        << bindPaneCommandsAdvice({ m_actionId.at(ActionUnique) });
}

void KGlobalAccelShortcut::onPressed(const QString &component, const QString &action, qlonglong)
{
    if (component == m_actionId.at(ComponentUnique) && action == m_actionId.at(ActionUnique))
        emit pressed();
}

void KGlobalAccelShortcut::onShortcutsChanged(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    const QStringList actionId = arguments.value(0).toStringList();
    if (m_failed || actionId.mid(0, namingFields) != m_actionId.mid(0, namingFields))
        return;
    if (message.signature() == QLatin1String("asai"))
        setKeys(keysOf(qdbus_cast<QList<int>>(arguments.at(1))));
    else if (message.signature() == QLatin1String("asa(ai)"))
        setKeys(keysOf(arguments.at(1).value<QDBusArgument>()));
}

void KGlobalAccelShortcut::setKeys(const QList<QKeySequence> &keys)
{
    const QString text = QKeySequence::listToString(keys, QKeySequence::NativeText);
    if (std::exchange(m_keys, text) != text)
        emit keysChanged();
    const bool active = !keys.isEmpty();
    if (std::exchange(m_active, active) != active)
        emit activeChanged(active);
}

// Whoever uses the shortcut decides what to tell the user; the reason goes to the debug log.
void KGlobalAccelShortcut::fail(const QString &error)
{
    qCDebug(lcQuillfold).noquote() << "kglobalaccel refused a call:" << error;
    m_failed = true;
    setKeys({});
    emit failed();
}
