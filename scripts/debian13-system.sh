#!/usr/bin/env bash
# A Debian 13 system in a folder, for building and testing the bar on today's desktops (GNOME
# Shell 48, KWin 6, sway 1.10, Qt 6.8) beside the machine's Debian 12. Made once per machine with
# debootstrap from the machine's own Debian mirror, into a cache outside the source tree, keyed by
# the packages it holds and the steps that make it: built in a work folder and renamed into place
# only when complete, so a missing or broken system is made anew, never half-used. No service is
# started in it. About eight minutes, most of it spent waiting on the network.
#
#   scripts/debian13-system.sh             makes the system if needed; prints its folder last
#   scripts/debian13-system.sh run CMD...  runs CMD in it as an unprivileged user, with the source
#                                          tree at /src (read-only) and the user's home at
#                                          /home/kavo-dev (kept between runs: the builds)
#   scripts/debian13-system.sh root CMD... runs CMD in it as root, alike (the package test)
#
# Every mount made here is undone on every exit, and the exit fails should one remain.
# KAVO_DEBIAN13_CACHE: the folder of the caches (default $XDG_CACHE_HOME/kavo, ~/.cache/kavo).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

# What building the bar and its tests there needs, and the desktops the tests run on.
packages=(
  build-essential cmake ninja-build pkg-config ca-certificates
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-private-dev qt6-qpa-plugins qt6-wayland qt6-translations-l10n qt6-svg-dev
  libuchardet-dev libx11-dev libxtst-dev libxext-dev libxi-dev libxfixes-dev libxdo-dev
  libwayland-dev libxkbcommon-dev nlohmann-json3-dev plasma-wayland-protocols libsystemd-dev
  liblayershellqtinterface-dev layer-shell-qt
  clang-format lintian desktop-file-utils appstream man-db
  dbus-daemon dbus-user-session libglib2.0-bin gjs gnome-shell mutter
  kwin-wayland sway grim weston wayland-utils libgl1-mesa-dri
  fonts-noto-cjk locales imagemagick
  xvfb xauth xserver-common xfonts-base x11-xkb-utils x11-xserver-utils openbox xcompmgr xdotool
  wmctrl x11-utils xvkbd at-spi2-core python3-pyatspi
)
user=kavo-dev
uid=1500

if [ -n "${KAVO_DEBIAN13_CACHE:-}" ]; then
  cache_root="$KAVO_DEBIAN13_CACHE"
else
  cache_root="${XDG_CACHE_HOME:-${HOME:-/var/cache}/.cache}/kavo"
  [ -n "${XDG_CACHE_HOME:-}${HOME:-}" ] || cache_root=/var/cache/kavo
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# --- Mounts, each recorded and undone in reverse on every exit ---------------------------------
# A signal ends the script through its exit trap.
trap 'exit 130' INT TERM HUP
mounted=()
mount_in() {  # mount_in <target inside the system folder> <mount arguments...>
  local target="$1"
  shift
  $sudo mount "$@" "$target"
  mounted+=("$target")
}
undo_mounts() {
  local system="$1"
  # Whatever still runs inside (a daemon a test left) would hold the mounts.
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/root" 2>/dev/null)" = "$system" ] && $sudo kill -9 "${proc#/proc/}" 2>/dev/null
  done
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    $sudo umount "${mounted[$i]}" 2>/dev/null || $sudo umount -l "${mounted[$i]}" || true
  done
  mounted=()
  local left
  left=$(mounts_under "$system")
  if [ -n "$left" ]; then
    echo "debian13-system.sh: mounts remain under $system:" >&2
    echo "$left" >&2
    return 1
  fi
}
# The mount points at or under a folder. findmnt's list is read whole: a reader that quit at the
# first match would end it by SIGPIPE, which pipefail turns into "nothing mounted".
mounts_under() {
  local all
  all=$(findmnt -rn -o TARGET)
  awk -v dir="$1" '$0 == dir || index($0, dir "/") == 1' <<<"$all"
}
mount_system() {
  local system="$1"
  mount_in "$system/proc" -t proc proc
  mount_in "$system/sys" --bind /sys
  mount_in "$system/dev" --bind /dev
  mount_in "$system/dev/pts" --bind /dev/pts
  mount_in "$system/dev/shm" -t tmpfs -o mode=1777 tmpfs
}

# The mirror the machine's own packages come from.
mirror() {
  local uri
  uri=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
    awk '$1 == "URIs:" && !/security/ && !found { print $2; found = 1 }') || true
  # One-line form: "deb [options] URI suite components".
  [ -n "$uri" ] || uri=$(cat /etc/apt/sources.list 2>/dev/null | awk '$1 == "deb" && !/security/ {
      for (i = 2; i <= NF && !found; i++) if ($i ~ /^[a-z+]+:\/\//) { print $i; found = 1 } }') || true
  echo "${uri:-http://deb.debian.org/debian}"
}

make_system() {
  local work="$root.work"
  echo "Making a Debian 13 system in $root (once per machine; about eight minutes)" >&2
  command -v debootstrap >/dev/null || { echo "debootstrap is missing" >&2; exit 1; }
  if [ -d "$work" ]; then
    undo_mounts "$work"
    $sudo rm -rf --one-file-system "$work"
  fi
  mkdir -p "$cache_root"
  trap 'undo_mounts "$work"' EXIT
  $sudo debootstrap --variant=minbase trixie "$work" "$(mirror)" >&2
  # Packages start no services in it.
  printf '#!/bin/sh\nexit 101\n' | $sudo tee "$work/usr/sbin/policy-rc.d" >/dev/null
  $sudo chmod 755 "$work/usr/sbin/policy-rc.d"
  $sudo cp /etc/resolv.conf "$work/etc/resolv.conf"
  mount_system "$work"
  $sudo chroot "$work" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    DEBIAN_FRONTEND=noninteractive bash -ec "
      apt-get update -qq
      apt-get install -y -qq --no-install-recommends ${packages[*]} >/dev/null
      apt-get clean
      localedef -i en_US -f UTF-8 en_US.UTF-8
      localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
      useradd --create-home --shell /bin/bash --uid $uid $user" >&2
  undo_mounts "$work"
  trap - EXIT
  $sudo touch "$work/.complete"
  $sudo mv "$work" "$root"
}

# Keyed by what goes into the system: the packages and how it is made.
key=$( (declare -p packages user uid; declare -f make_system mount_system) | sha256sum | cut -c1-12)
root="$cache_root/debian13-$key"
# One maker at a time (make test starts one early, in the background): a later one waits for it.
if [ ! -f "$root/.complete" ]; then
  mkdir -p "$cache_root"
  exec 8>"$cache_root/debian13.make.lock"
  flock 8
  [ -f "$root/.complete" ] || make_system
  # Systems of earlier package lists go, each once no run holds it.
  for old in "$cache_root"/debian13-*; do
    [ -d "$old" ] && [ "$old" != "$root" ] && [ "$old" != "$root.work" ] || continue
    (
      flock -n 7 || exit 0
      [ -z "$(mounts_under "$old")" ] || exit 0
      $sudo rm -rf --one-file-system "$old" && rm -f "$old.lock"
    ) 7>"$old.lock"
  done
  exec 8>&-
fi

as=${1:-}
if [ "$as" != run ] && [ "$as" != root ]; then
  echo "$root"
  exit 0
fi
shift

# --- Running a command in it as the unprivileged user ------------------------------------------
# One run at a time: a second would mount over the first's mounts and end its processes.
exec 9>"$root.lock"
flock 9
trap 'undo_mounts "$root"' EXIT
# The system's root a mount point of its own, private: what runs inside can then make mount
# namespaces of its own (the package test's throw-away root) without reaching this machine's.
mount_in "$root" --bind "$root"
$sudo mount --make-private "$root"
mount_system "$root"
$sudo mkdir -p "$root/src"
mount_in "$root/src" --bind -o ro "$here"
runtime="/run/user/$uid"
$sudo install -d -m 0700 -o "$uid" -g "$uid" "$root$runtime"
set +e
if [ "$as" = root ]; then
  $sudo chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive bash -c 'cd ~ && "$@"' bash "$@"
else
  $sudo chroot --userspec="$uid:$uid" --groups="$uid" "$root" /usr/bin/env -i \
    HOME="/home/$user" USER="$user" LOGNAME="$user" PATH=/usr/local/bin:/usr/bin:/bin \
    LANG=C.UTF-8 XDG_RUNTIME_DIR="$runtime" KAVO_WERROR="${KAVO_WERROR:-OFF}" \
    KAVO_CI="${KAVO_CI:-}" bash -c 'cd ~ && "$@"' bash "$@"
fi
status=$?
set -e
exit $status
