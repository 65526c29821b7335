#!/usr/bin/env bash
# Makes sure what one set-up needs is there: `play` (the default) what building and
# playing the game need, `package` that and what `make deb` needs, `test` all of it and
# what the test suite, the fuzzers and the benchmarks need.
# Each need is looked for as the build finds it (a command, a pkg-config module, a file),
# so a machine that already has them, Debian or not, installs nothing and `make run` stays
# quick. What is missing is installed with apt-get where there is one, else named.
# Usage: install-deps.sh [play|package|test]
set -euo pipefail
set_up=${1:-play}

# Each entry: the Debian package, then what shows it is there: cmd:<command>,
# pc:<pkg-config module>, file:<path>, or dpkg (only the package itself tells).
play=(
  # build
  "g++ cmd:g++" "cmake cmd:cmake" "make cmd:make" "pkg-config cmd:pkg-config"
  # the game library, its datafile tool dat and its patch packer pat2dat
  "liballegro4-dev pc:allegro" "liballegro4-dev cmd:dat" "liballegro4-dev cmd:pat2dat"
  # Xlib, for the game's handler of a lost X connection; the monitors of the X screen:
  # RandR 1.5, else Xinerama
  "libx11-dev pc:x11" "libxrandr-dev pc:xrandr" "libxinerama-dev pc:xinerama"
  # the window's icon pixmap, made once from the icon compiled in as XPM
  "libxpm-dev pc:xpm"
  # instruments for the MIDI music, packed into patches.dat by the build
  "freepats file:/usr/share/midi/freepats/Tone_000"
  # the pictures, fonts and icons: generator scripts, the typeface they render, and
  # ImageMagick, which converts the pictures
  "python3 cmd:python3" "fonts-dejavu-core file:/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
  "imagemagick cmd:convert"
  # the tunes: abc2midi compiles the ABC sources, midicsv/csvmidi trim the loop end;
  # sox synthesises the splash jingle
  "abcmidi cmd:abc2midi" "midicsv cmd:midicsv" "midicsv cmd:csvmidi" "sox cmd:sox"
)
package=(
  # dpkg-buildpackage and debhelper build the packages from debian/; build-essential is
  # what every Debian build takes for granted
  "dpkg-dev cmd:dpkg-buildpackage" "debhelper cmd:dh" "build-essential dpkg"
)
test=(
  # unit tests and benchmarks
  "libgtest-dev file:/usr/include/gtest/gtest.h" "googletest dpkg" "libbenchmark-dev pc:benchmark"
  # fuzzing and LeakSanitizer (clang's runtime)
  "clang cmd:clang" "libclang-rt-14-dev dpkg"
  # window tests: virtual display, key events, screenshots, window properties;
  # pkill/pgrep find a probe's and the game's processes;
  # xrandr lays out the monitors of the monitor tests
  "xvfb cmd:Xvfb" "xdotool cmd:xdotool" "x11-apps cmd:xwd" "x11-utils cmd:xprop" "procps cmd:pgrep"
  "x11-xserver-utils cmd:xrandr"
  # the desktop tests: window managers on an Xvfb (openbox, GNOME's mutter, Xfce's xfwm4)
  # and headless Wayland compositors with Xwayland (mutter, KWin, sway, and weston for the
  # game's own full screen on two monitors), each on its own session bus; keys through
  # each compositor: python3-dbus for mutter's remote desktop, for KWin's fake input and
  # sway's virtual keyboards a client built with wayland-scanner (libwayland-dev), KWin's
  # protocol description and xkbcommon's keymap; wmctrl and swaymsg (sway) for the
  # desktop's own actions on the window; the clients' X resources (xrestop); util-linux's
  # unshare and setpriv for their namespaces and sway's user
  "openbox cmd:openbox" "xfwm4 cmd:xfwm4" "mutter cmd:mutter" "kwin-wayland cmd:kwin_wayland"
  "sway cmd:sway" "weston cmd:weston" "xwayland cmd:Xwayland" "libwayland-dev pc:wayland-client"
  "plasma-wayland-protocols file:/usr/share/plasma-wayland-protocols/fake-input.xml" "libxkbcommon-dev pc:xkbcommon" "wmctrl cmd:wmctrl"
  "xrestop cmd:xrestop" "util-linux cmd:unshare"
  # the checks of the desktop entry, the AppStream data, the manual page and the packages
  "desktop-file-utils cmd:desktop-file-validate" "appstream cmd:appstreamcli" "man-db cmd:man"
  "lintian cmd:lintian"
  # bench/startup.sh's peak memory (GNU time); perf, for profiling the benchmarks
  "time file:/usr/bin/time" "linux-perf cmd:perf"
  # the locales the settings tests are read under (made below)
  "locales cmd:localedef"
  # a start-up failure shown on the desktop: notify-send sends it, and the test gives it a
  # private session bus and a notification service of its own
  "libnotify-bin cmd:notify-send" "dbus-daemon cmd:dbus-daemon" "python3-dbus dpkg" "python3-gi dpkg"
  # bench/key_to_screen.c: keys sent through XTEST, the screen's drawing seen through X Damage
  "libxtst-dev pc:xtst" "libxdamage-dev pc:xdamage"
)

case "$set_up" in
  play) needs=("${play[@]}") ;;
  package) needs=("${play[@]}" "${package[@]}") ;;
  test) needs=("${play[@]}" "${package[@]}" "${test[@]}") ;;
  *) echo "usage: $0 [play|package|test]" >&2; exit 2 ;;
esac

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

present() {  # <package> <check>
  case "$2" in
    cmd:*) command -v "${2#cmd:}" >/dev/null 2>&1 ;;
    pc:*) command -v pkg-config >/dev/null 2>&1 && pkg-config --exists "${2#pc:}" ;;
    file:*) [ -e "${2#file:}" ] ;;
    dpkg) installed "$1" ;;
  esac
}

missing=()
lacking=()
for need in "${needs[@]}"; do
  read -r package check <<<"$need"
  present "$package" "$check" && continue
  what=${check#*:}
  [ "$check" == dpkg ] && what=$package
  lacking+=("$what ($package)")
  [[ " ${missing[*]} " == *" $package "* ]] || missing+=("$package")
done

install_missing() {
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "Not found, and no apt-get to install it (Debian's package names in brackets):" >&2
    printf '  %s\n' "${lacking[@]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

sudo=""
[ ${#missing[@]} -eq 0 ] || { [ "$(id -u)" -eq 0 ] || sudo="sudo"; install_missing; }

# The settings tests read the file under a Turkish locale (whose I does not lower to i)
# and a Latin-1 one (where bytes above 0x7F are printable): name, source, charmap.
if [ "$set_up" = test ]; then
  for l in tr_TR.UTF-8:tr_TR:UTF-8 de_DE.ISO-8859-1:de_DE:ISO-8859-1; do
    IFS=: read -r name source charmap <<<"$l"
    LC_ALL="$name" locale charmap 2>/dev/null | grep -qx "$charmap" && continue
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo localedef -i "$source" -f "$charmap" "$name"
  done
fi
