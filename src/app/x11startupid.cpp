// SPDX-License-Identifier: MIT
#include "x11startupid.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The message goes to the root window in pieces of 20 bytes: the first is
// _NET_STARTUP_INFO_BEGIN, the rest _NET_STARTUP_INFO.
void sendToRoot(xcb_connection_t *connection, xcb_window_t from, const QByteArray &message)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    constexpr qsizetype piece = 20;
    for (qsizetype offset = 0; offset < message.size(); offset += piece) {
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = from;
        event.type = offset == 0 ? begin : more;
        const QByteArray part = message.mid(offset, piece);
        std::memcpy(event.data.data8, part.constData(), size_t(part.size()));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
            reinterpret_cast<const char *>(&event));
    }
}

} // namespace

QByteArray startupRemoveMessage(const QByteArray &startupId)
{
    QByteArray escaped;
    for (const char c : startupId) {
        if (c == ' ' || c == '"' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return QByteArrayLiteral("remove: ID=") + escaped + '\0';
}

void announceStartupId(const QByteArray &startupId, const QList<QWindow *> &windows)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || windows.isEmpty())
        return;
    const xcb_atom_t property = atom(connection, "_NET_STARTUP_ID");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    for (QWindow *window : windows) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
            property, utf8, 8, uint32_t(startupId.size()), startupId.constData());
    }
    sendToRoot(
        connection, xcb_window_t(windows.constFirst()->winId()), startupRemoveMessage(startupId));
    xcb_flush(connection);
}
