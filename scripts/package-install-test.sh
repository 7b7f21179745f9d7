#!/usr/bin/env bash
# The installed package, in a throw-away root (throwaway-root.sh), as root: installed with
# apt-get over whatever copy is there, its bar run by an ordinary user under Xvfb and openbox (the
# PackageTest end-to-end tests) and on headless KWin, then purged with nothing left behind.
#
#   package-install-test.sh DEB TEST_BUILD
#   package-install-test.sh --over USERS_DEB DEB TEST_BUILD
#   package-install-test.sh --state     (what dpkg has of the package: to compare, anywhere)
#
# With --over, the root first gets USERS_DEB as a user's own installed copy, the test runs in a
# throw-away root of its own inside it, and that copy must be there afterwards as it was: the
# package test leaves a user's installation alone.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
export DEBIAN_FRONTEND=noninteractive

# The package's state as dpkg has it: its status and version, its files and their sums.
installed() {
  if ! dpkg-query -W -f='${db:Status-Abbrev} ${Version}\n' kavo 2>/dev/null; then
    echo "not installed"
    return
  fi
  dpkg-query -L kavo | sort | while read -r file; do
    [ ! -f "$file" ] || md5sum "$file"
  done
}

if [ "$1" = --state ]; then
  installed
  exit 0
fi
if [ "$1" = --over ]; then
  users=$2
  shift 2
  apt-get install -y -qq --no-install-recommends --allow-downgrades "$users" >/dev/null
  before=$(installed)
  "$here"/throwaway-root.sh "$here"/package-install-test.sh "$@"
  if [ "$(installed)" != "$before" ]; then
    echo "the package test changed the copy of the package installed before it:" >&2
    diff <(echo "$before") <(installed) >&2 || true
    exit 1
  fi
  echo "== the copy installed before ($(dpkg-query -W -f='${Version}' kavo)) is as it was"
  exit 0
fi

deb=${1:?the package} tests=${2:?the test build}
user=kavo-test
id "$user" >/dev/null 2>&1 || useradd --create-home --shell /usr/sbin/nologin "$user"
# Over a copy of another version, or of this one.
apt-get install -y -qq --no-install-recommends --reinstall --allow-downgrades "$deb" >/dev/null
env ASAN_OPTIONS=detect_leaks=0 KAVO_INSTALLED=/usr/bin/kavo KAVO_TEST_USER="$user" \
  "$tests"/tests/e2e/kavo_e2e_tests --gtest_filter='PackageTest.*' --gtest_brief=1
# On KDE Plasma, allowed by the desktop entry it installed.
if [ -x "$tests"/tests/wayland/kavo_kwin_e2e_tests ]; then
  env ASAN_OPTIONS=detect_leaks=0 KAVO_INSTALLED=/usr/bin/kavo \
    "$tests"/tests/wayland/kavo_kwin_e2e_tests --gtest_filter='*Installed*' --gtest_brief=1
fi
apt-get purge -y -qq kavo >/dev/null
if [ -e /usr/bin/kavo ] || [ -e /usr/share/kavo ]; then
  echo "the package left files behind" >&2
  exit 1
fi
echo "== package installed, run by $user and removed cleanly"
