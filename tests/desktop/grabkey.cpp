// SPDX-License-Identifier: MIT
// Another X client that holds a key combination: grabkey KEYSYM MODIFIER_MASK grabs it on the
// root window, prints "grabbed" and keeps it until it is ended.
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fputs("usage: grabkey KEYSYM MODIFIER_MASK\n", stderr);
        return 2;
    }
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("grabkey: no X server\n", stderr);
        return 1;
    }
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t *keycodes
        = xcb_key_symbols_get_keycode(symbols, xcb_keysym_t(std::strtoul(argv[1], nullptr, 0)));
    if (!keycodes || keycodes[0] == XCB_NO_SYMBOL) {
        std::fputs("grabkey: no key has that symbol\n", stderr);
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto modifiers = uint16_t(std::strtoul(argv[2], nullptr, 0));
    xcb_generic_error_t *error = xcb_request_check(connection,
        xcb_grab_key_checked(
            connection, 1, root, modifiers, keycodes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    if (error) {
        std::fputs("grabkey: the combination is taken\n", stderr);
        return 1;
    }
    std::puts("grabbed");
    std::fflush(stdout);
    pause();
}
