// SPDX-License-Identifier: MIT
#include "xcbkeygrab.h"

#include "base/logging.h"
#include "panecommand.h"
#include "x11keys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeySequence>

#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr quint32 numLockKeySym = 0xff7f;
constexpr quint16 lockMask = XCB_MOD_MASK_LOCK;

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};

template<typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

struct KeySymbolsDeleter
{
    void operator()(xcb_key_symbols_t *symbols) const { xcb_key_symbols_free(symbols); }
};

using KeySymbols = std::unique_ptr<xcb_key_symbols_t, KeySymbolsDeleter>;

// The table fetches the server's keyboard mapping on its first lookup; one table serves all
// the lookups of a grab.
xcb_keycode_t keycodeOf(xcb_key_symbols_t *symbols, quint32 keySym)
{
    XcbReply<xcb_keycode_t> keycodes(xcb_key_symbols_get_keycode(symbols, keySym));
    return keycodes ? keycodes.get()[0] : 0;
}

QString keyText(QKeyCombination combination)
{
    return QKeySequence(combination).toString(QKeySequence::NativeText);
}

} // namespace

XcbKeyGrab::XcbKeyGrab(QKeyCombination combination, const QString &id)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    m_connection = x11 ? x11->connection() : nullptr;
    const quint32 keySym = x11KeySym(combination.key());
    const KeySymbols symbols(m_connection ? xcb_key_symbols_alloc(m_connection) : nullptr);
    m_keycode = symbols && keySym != 0 ? keycodeOf(symbols.get(), keySym) : 0;
    if (m_keycode == 0) {
        qCWarning(lcQuillfold) << "the hot key" << keyText(combination)
                               << "has no key on this X server";
        return;
    }
    grab(x11ModifierMask(combination.keyboardModifiers()),
        numLockMask(keycodeOf(symbols.get(), numLockKeySym)));
    if (!m_active) {
        // A lock variant alone would swallow the keys without ever firing.
        release();
        qCWarning(lcQuillfold).noquote()
            << "the hot key" << keyText(combination) << "is taken by another program;"
            << bindPaneCommandsAdvice({ id });
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XcbKeyGrab::~XcbKeyGrab()
{
    if (m_keycode == 0)
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    release();
}

bool XcbKeyGrab::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_active || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto *press = static_cast<const xcb_key_press_event_t *>(message);
    const quint16 modifiers = press->state & 0xff & ~m_ignoredModifiers;
    if (press->detail != m_keycode || modifiers != m_modifiers)
        return false;
    emit pressed();
    // A press on the root window goes on to Qt, which takes the key's time from it: window
    // managers grant the activation that follows only with a recent time. A press that the
    // grab reports to one of the program's own windows must not reach its text.
    return press->event != press->root;
}

// Grabs the key with every lock variant on every root window, then checks each reply: the
// combination is active when its plain form is held on every screen.
void XcbKeyGrab::grab(quint16 modifiers, quint16 numLock)
{
    m_modifiers = modifiers;
    m_ignoredModifiers = numLock | lockMask;
    QList<std::pair<Grab, xcb_void_cookie_t>> requests;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (; screens.rem > 0; xcb_screen_next(&screens)) {
        for (quint16 variant : x11LockVariants(modifiers, numLock)) {
            const Grab wanted { screens.data->root, variant };
            requests.append({ wanted,
                xcb_grab_key_checked(m_connection, 1, wanted.root, variant, m_keycode,
                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC) });
        }
    }
    bool plainHeld = true;
    for (const auto &[wanted, cookie] : requests) {
        XcbReply<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie));
        if (!error)
            m_grabs.append(wanted);
        else if (wanted.modifiers == modifiers)
            plainHeld = false;
    }
    m_active = plainHeld && !m_grabs.isEmpty();
}

void XcbKeyGrab::release()
{
    for (const Grab &held : std::as_const(m_grabs))
        xcb_ungrab_key(m_connection, m_keycode, held.root, held.modifiers);
    m_grabs.clear();
    xcb_flush(m_connection);
}

quint16 XcbKeyGrab::numLockMask(xcb_keycode_t numLock) const
{
    XcbReply<xcb_get_modifier_mapping_reply_t> mapping(xcb_get_modifier_mapping_reply(
        m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!mapping || numLock == 0)
        return 0;
    const xcb_keycode_t *keycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            if (keycodes[modifier * perModifier + i] == numLock)
                return quint16(1 << modifier);
        }
    }
    return 0;
}
