// Presses keys through the Wayland compositor in WAYLAND_DISPLAY, as a keyboard plugged
// into it would: the compositor, not the X server, then decides which window has them.
// KWin's fake-input protocol where offered (KWin takes it from any client when started
// with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1), else the virtual-keyboard protocol (sway)
// with the default keymap.
//   wayland_keys   reads requests "HOLD_MS CODE..." one a line from standard input:
//                  presses the evdev key codes in order, holds them HOLD_MS ms, releases
//                  them in reverse order, then answers "done" (or "error") on standard
//                  output; "ready" first, once the keyboard is there
// One keyboard serves every request: Xwayland drops the first key of a keyboard whose
// keymap it has just been given.
#include "fake-input-client-protocol.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t KEYBOARD_KEY_SINCE = 4;
constexpr uint32_t KEY_RELEASED = 0;
constexpr uint32_t KEY_PRESSED = 1;
constexpr uint32_t KEYMAP_FORMAT_XKB_V1 = 1;
constexpr long HOLD_MS_MAX = 60000;
constexpr long KEY_CODE_MAX = 767;
// A key the game ignores, pressed once so that Xwayland has taken the keymap before
// the first request.
constexpr uint32_t KEY_LEFTSHIFT = 42;
constexpr int KEYMAP_SETTLE_MS = 300;

struct Globals {
    org_kde_kwin_fake_input *fakeInput = nullptr;
    zwp_virtual_keyboard_manager_v1 *keyboardManager = nullptr;
    wl_seat *seat = nullptr;
};

void announce(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    Globals *g = static_cast<Globals *>(data);
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= KEYBOARD_KEY_SINCE)
        g->fakeInput = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, KEYBOARD_KEY_SINCE));
    else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        g->keyboardManager = static_cast<zwp_virtual_keyboard_manager_v1 *>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    else if (strcmp(interface, wl_seat_interface.name) == 0 && g->seat == nullptr)
        g->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}

void withdraw(void *, wl_registry *, uint32_t) {}

const wl_registry_listener REGISTRY_LISTENER = {announce, withdraw};

// The keyboard the requests go to: one of the two protocols.
struct Keyboard {
    org_kde_kwin_fake_input *fakeInput = nullptr;
    zwp_virtual_keyboard_v1 *virtualKeyboard = nullptr;
};

uint32_t nowMs()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void sendKey(const Keyboard &k, uint32_t code, uint32_t state)
{
    if (k.fakeInput != nullptr)
        org_kde_kwin_fake_input_keyboard_key(k.fakeInput, code, state);
    else
        zwp_virtual_keyboard_v1_key(k.virtualKeyboard, nowMs(), code, state);
}

bool press(wl_display *display, const Keyboard &k, long holdMs, const std::vector<uint32_t> &codes)
{
    for (uint32_t code : codes)
        sendKey(k, code, KEY_PRESSED);
    if (wl_display_roundtrip(display) < 0)
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    for (auto c = codes.rbegin(); c != codes.rend(); ++c)
        sendKey(k, *c, KEY_RELEASED);
    return wl_display_roundtrip(display) >= 0;
}

// The default keymap (XKB_DEFAULT_* or the system's), handed over in a memory file.
bool giveKeymap(zwp_virtual_keyboard_v1 *keyboard)
{
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap *keymap = context == nullptr ? nullptr
                                            : xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
    char *text = keymap == nullptr ? nullptr : xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    bool given = false;
    if (text != nullptr) {
        const size_t size = strlen(text) + 1;
        const int fd = memfd_create("keymap", MFD_CLOEXEC);
        if (fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size)) {
            zwp_virtual_keyboard_v1_keymap(keyboard, KEYMAP_FORMAT_XKB_V1, fd, static_cast<uint32_t>(size));
            given = true;
        }
        if (fd >= 0)
            close(fd);
    }
    free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return given;
}

bool parse(const std::string &line, long *holdMs, std::vector<uint32_t> *codes)
{
    std::istringstream in(line);
    codes->clear();
    if (!(in >> *holdMs) || *holdMs < 0 || *holdMs > HOLD_MS_MAX)
        return false;
    long code;
    while (in >> code) {
        if (code < 0 || code > KEY_CODE_MAX)
            return false;
        codes->push_back(static_cast<uint32_t>(code));
    }
    return in.eof() && !codes->empty();
}

} // namespace

int main()
{
    wl_display *display = wl_display_connect(nullptr);
    if (display == nullptr)
        return fputs("wayland_keys: cannot connect to the compositor\n", stderr), 2;
    Globals g;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &REGISTRY_LISTENER, &g);
    wl_display_roundtrip(display);

    Keyboard k;
    if (g.fakeInput != nullptr) {
        org_kde_kwin_fake_input_authenticate(g.fakeInput, "korvale desktop tests", "a player's keys");
        k.fakeInput = g.fakeInput;
    } else if (g.keyboardManager != nullptr && g.seat != nullptr) {
        k.virtualKeyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(g.keyboardManager, g.seat);
        if (!giveKeymap(k.virtualKeyboard))
            return fputs("wayland_keys: no keymap\n", stderr), 2;
    } else {
        return fputs("wayland_keys: the compositor offers neither fake input nor virtual keyboards\n", stderr), 2;
    }
    if (!press(display, k, 0, {KEY_LEFTSHIFT}))
        return fputs("wayland_keys: the compositor refused the keyboard\n", stderr), 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(KEYMAP_SETTLE_MS));
    std::cout << "ready" << std::endl;

    std::string line;
    long holdMs = 0;
    std::vector<uint32_t> codes;
    while (std::getline(std::cin, line)) {
        if (!parse(line, &holdMs, &codes)) {
            std::cout << "error" << std::endl;
            continue;
        }
        if (!press(display, k, holdMs, codes))
            return fputs("wayland_keys: lost the compositor\n", stderr), 1;
        std::cout << "done" << std::endl;
    }
    wl_display_disconnect(display);
    return 0;
}
