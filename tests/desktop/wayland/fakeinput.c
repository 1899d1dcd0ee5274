// SPDX-License-Identifier: MIT
// Presses key chords on a KWin Wayland compositor through its fake input protocol, as a
// keyboard would, with one fake keyboard for the whole run. It says "ok" once it has the
// keyboard, then reads chords from its input, a line each, such as "ctrl+shift+j": it presses
// the keys of the chord in order, lets them go in reverse order, and answers "ok", or what was
// wrong. The compositor must allow the protocol to this client
// (KWIN_WAYLAND_NO_PERMISSION_CHECKS=1).
#include "fake-input-client-protocol.h"

#include <linux/input-event-codes.h>
#include <stdio.h>
#include <string.h>
#include <wayland-client.h>

static struct org_kde_kwin_fake_input *fakeInput;

static void global(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
    uint32_t version)
{
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fakeInput = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void globalRemove(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registryListener = { global, globalRemove };

static int keyCode(const char *name)
{
    static const struct
    {
        const char *name;
        int code;
    } keys[] = { { "ctrl", KEY_LEFTCTRL }, { "shift", KEY_LEFTSHIFT }, { "alt", KEY_LEFTALT },
        { "esc", KEY_ESC }, { "j", KEY_J }, { "k", KEY_K }, { "l", KEY_L } };
    for (size_t i = 0; i < sizeof keys / sizeof keys[0]; ++i) {
        if (strcmp(keys[i].name, name) == 0)
            return keys[i].code;
    }
    return -1;
}

// Presses the keys of a chord such as "ctrl+shift+j"; false for an unknown key name.
static int pressChord(struct wl_display *display, const char *chord)
{
    int codes[8];
    int count = 0;
    char copy[64];
    snprintf(copy, sizeof copy, "%s", chord);
    for (char *name = strtok(copy, "+"); name && count < 8; name = strtok(NULL, "+")) {
        if ((codes[count++] = keyCode(name)) < 0)
            return 0;
    }
    for (int i = 0; i < count; ++i)
        org_kde_kwin_fake_input_keyboard_key(fakeInput, codes[i], WL_KEYBOARD_KEY_STATE_PRESSED);
    wl_display_roundtrip(display);
    for (int i = count - 1; i >= 0; --i)
        org_kde_kwin_fake_input_keyboard_key(fakeInput, codes[i], WL_KEYBOARD_KEY_STATE_RELEASED);
    wl_display_roundtrip(display);
    return 1;
}

int main(void)
{
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "fakeinput: no Wayland display\n");
        return 1;
    }
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, NULL);
    wl_display_roundtrip(display);
    if (!fakeInput) {
        fprintf(stderr, "fakeinput: the compositor offers no fake input, version 4\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fakeInput, "quillfold tests", "inject hot keys");
    wl_display_roundtrip(display);
    printf("ok\n");
    fflush(stdout);
    char chord[64];
    while (fgets(chord, sizeof chord, stdin)) {
        chord[strcspn(chord, "\n")] = '\0';
        if (pressChord(display, chord))
            printf("ok\n");
        else
            printf("unknown key in %s\n", chord);
        fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
