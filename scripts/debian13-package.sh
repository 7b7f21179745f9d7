#!/usr/bin/env bash
# The Debian package for Debian 13, built in the system debian13-system.sh makes, against its Qt
# 6.8, and tested there as the Debian 12 one is here (scripts/package-test.sh: lintian, the
# desktop entry, the metadata and the man page checked; installed with apt-get, run by an
# ordinary user, removed). The system is a throw-away root: installing there touches nothing of
# this machine's. Copied out to build/debian13/.
#
# The package test's program comes from the test build debian13-tests.sh makes there.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(scripts/debian13-system.sh)
scripts/debian13-system.sh run bash -ec '
  cmake -S /src --preset release -B release -DKAVO_WERROR="$KAVO_WERROR" >/dev/null
  cmake --build release --target kavo_package >/dev/null
  [ -f build/build.ninja ] || cmake -S /src --preset debian13 -B build -DKAVO_WERROR="$KAVO_WERROR" >/dev/null
  cmake --build build --target kavo_e2e_tests kavo_kwin_e2e_tests >/dev/null'
# As root there, on the user's builds, which stay the user's.
status=0
scripts/debian13-system.sh root bash -c '
  /src/scripts/package-test.sh /home/kavo-dev/release /home/kavo-dev/build
  status=$?
  chown -R kavo-dev: /home/kavo-dev
  exit $status' || status=$?
[ $status -eq 0 ] || exit $status
mkdir -p build/debian13
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo cat "$root"/home/kavo-dev/release/kavo_*.deb > "build/debian13/$(basename "$root"/home/kavo-dev/release/kavo_*.deb)"
echo "== the package for Debian 13: $(ls build/debian13/kavo_*.deb)"
