#!/usr/bin/env bash
# Installs the Debian packages Kavo needs; when every one is there it only asks dpkg and returns.
#
#   install-deps.sh run    what building and running the bar needs (make run, make package)
#   install-deps.sh test   that, and what the tests and benchmarks need (make test, make bench);
#                          the default
#
# Installing needs root: run as root or with sudo at hand. Without either, nothing is installed:
# the command that would install what is missing is printed, and the script exits with 2.
set -euo pipefail

# The compiler and build tools, the toolkit with its Wayland plugin and translations, and the
# X11, Wayland, KDE and systemd pieces the desktops' backends are built from.
run_packages=(
  build-essential cmake ninja-build pkg-config dpkg-dev file
  qt6-base-dev qt6-base-private-dev qt6-qpa-plugins qt6-wayland qt6-translations-l10n qt6-svg-dev
  libuchardet-dev libx11-dev libxtst-dev libxext-dev libxi-dev libxfixes-dev libxdo-dev
  libwayland-dev libxkbcommon-dev plasma-wayland-protocols libsystemd-dev
)

# The tests' libraries, the desktops they drive (X11, sway, weston, KWin, GNOME Shell), the
# Windows build under Wine (with the tools its icon is made with and its signer), the package
# checks and the Debian 13 system's maker.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  xvfb xauth xserver-common xfonts-base x11-xkb-utils x11-xserver-utils openbox xcompmgr xdotool
  wmctrl x11-utils imagemagick fonts-noto-cjk xvkbd at-spi2-core python3-pyatspi
  sway grim weston kwin-wayland dbus-daemon gnome-shell mutter libglib2.0-bin gjs
  clang libclang-rt-dev clang-format
  lintian desktop-file-utils appstream man-db
  g++-mingw-w64-x86-64-posix wine wine64 libwine-dev nsis fonts-wine locales librsvg2-bin icoutils
  osslsigncode openssl
  debootstrap
)
# Locales the Windows tests run Wine in (Wine takes its code page from them).
test_locales=(en_US ja_JP)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") locales=() ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") locales=("${test_locales[@]}") ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 64
    ;;
esac

# Each answer is read whole before it is looked at: a reader that stops at the first match (grep -q)
# would end a writer with more to say by SIGPIPE, and under pipefail a present package or locale
# would then count as missing.
missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) || status=""
  [[ $status == *"ok installed"* ]] || missing+=("$p")
done
installed_locales=$(locale -a 2>/dev/null) || installed_locales=""
missing_locales=()
for l in "${locales[@]}"; do
  # "en_US.utf8" as glibc names it, "en_US.UTF-8" as others may.
  grep -qix "$l\.utf-\?8" <<<"$installed_locales" || missing_locales+=("$l")
done
[ ${#missing[@]} -gt 0 ] || [ ${#missing_locales[@]} -gt 0 ] || exit 0

# What would install it all, as one command.
commands=()
[ ${#missing[@]} -eq 0 ] ||
  commands+=("apt-get update && apt-get install --no-install-recommends ${missing[*]}")
for l in "${missing_locales[@]}"; do commands+=("localedef -i $l -f UTF-8 $l.UTF-8"); done
line=$(printf ' && %s' "${commands[@]}")
line=${line# && }

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  {
    echo "Kavo needs Debian packages that are not installed, and installing them needs root."
    echo "As root (su -), run:"
    echo
    echo "  $line"
    echo
    echo "then run make again."
  } >&2
  exit 2
fi

echo "Installing: ${missing[*]} ${missing_locales[*]}"
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
for l in "${missing_locales[@]}"; do "${as_root[@]}" localedef -i "$l" -f UTF-8 "$l.UTF-8"; done
