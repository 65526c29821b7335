// Presses keys through KWin's fake-input protocol, as a keyboard plugged into the
// compositor would: the compositor, not the X server, then decides which window has them.
//   kwin_fake_keys HOLD_MS CODE...   presses the evdev key codes in order, holds them
//                                    HOLD_MS ms, releases them in reverse order
// KWin accepts the protocol from any client when started with
// KWIN_WAYLAND_NO_PERMISSION_CHECKS=1. Exit 0 when the compositor took the keys.
#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t KEYBOARD_KEY_SINCE = 4;
constexpr uint32_t KEY_RELEASED = 0;
constexpr uint32_t KEY_PRESSED = 1;
constexpr int HOLD_MS_MAX = 60000;
constexpr int KEY_CODE_MAX = 767;

org_kde_kwin_fake_input *fakeInput = nullptr;

void announce(void *, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= KEYBOARD_KEY_SINCE)
        fakeInput = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, KEYBOARD_KEY_SINCE));
}

void withdraw(void *, wl_registry *, uint32_t) {}

const wl_registry_listener REGISTRY_LISTENER = {announce, withdraw};

bool number(const char *text, int max, int *value)
{
    char *end = nullptr;
    const long v = strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 0 || v > max)
        return false;
    *value = static_cast<int>(v);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    int holdMs = 0;
    std::vector<uint32_t> codes;
    for (int i = 2; i < argc; ++i) {
        int code = 0;
        if (!number(argv[i], KEY_CODE_MAX, &code))
            codes.clear(), i = argc;
        else
            codes.push_back(static_cast<uint32_t>(code));
    }
    if (argc < 3 || !number(argv[1], HOLD_MS_MAX, &holdMs) || codes.size() != static_cast<size_t>(argc - 2))
        return fputs("usage: kwin_fake_keys HOLD_MS CODE...\n", stderr), 2;

    wl_display *display = wl_display_connect(nullptr);
    if (display == nullptr)
        return fputs("kwin_fake_keys: cannot connect to the compositor\n", stderr), 2;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &REGISTRY_LISTENER, nullptr);
    wl_display_roundtrip(display);
    if (fakeInput == nullptr)
        return fputs("kwin_fake_keys: the compositor offers no fake input with keys\n", stderr), 1;

    org_kde_kwin_fake_input_authenticate(fakeInput, "korvale desktop tests", "a player's keys");
    for (uint32_t code : codes)
        org_kde_kwin_fake_input_keyboard_key(fakeInput, code, KEY_PRESSED);
    const bool pressed = wl_display_roundtrip(display) >= 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    for (auto c = codes.rbegin(); c != codes.rend(); ++c)
        org_kde_kwin_fake_input_keyboard_key(fakeInput, *c, KEY_RELEASED);
    const bool released = wl_display_roundtrip(display) >= 0;
    org_kde_kwin_fake_input_destroy(fakeInput);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return pressed && released ? 0 : 1;
}
