#!/usr/bin/env bash
# scripts/install-deps.sh as a user without root and without sudo meets it: with a package
# missing it installs nothing, prints the command that would, and exits with 2; a package only
# the tests need does not stop `make run`; with everything there it says nothing and needs
# neither. dpkg-query, locale and apt-get are stand-ins; the script runs as an ordinary user
# (the tests' own user where the tests run as root) with no sudo on its PATH.
#
#   install_deps_test.sh SCRIPT
set -euo pipefail
script=$(realpath "${1:?the install script}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$script" "$work/install-deps.sh"
mkdir "$work/bin"
for tool in bash id grep; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
# Installed: everything but the packages named in $MISSING. Each stand-in says what is asked
# first and then far more than a pipe holds, as a machine with many locales does: a script that
# stops reading at the first match ends the stand-in by SIGPIPE, every time.
cat > "$work/bin/dpkg-query" <<'STUB'
#!/bin/bash
for p in $MISSING; do [ "$p" = "${!#}" ] && exit 1; done
echo "install ok installed"
printf ' %.0s' {1..100000}
STUB
cat > "$work/bin/locale" <<'STUB'
#!/bin/bash
echo C.utf8; echo en_US.utf8; [ -n "$NO_JAPANESE" ] || echo ja_JP.utf8
printf 'xx_%05d.utf8\n' {1..10000}
STUB
# Never to be reached without root.
cat > "$work/bin/apt-get" <<'STUB'
#!/bin/bash
echo "apt-get was run" >&2; exit 99
STUB
cp "$work/bin/apt-get" "$work/bin/localedef"
chmod 755 "$work/bin"/{dpkg-query,locale,apt-get,localedef}  # the stand-ins, not the links

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  user=$("$(dirname "$0")/../../scripts/test-user.sh")
  as_user=(runuser -u "$user" --)
fi
failed=0
# expect SET MISSING NO_JAPANESE STATUS TEXT: the exit status and a piece of what it printed.
expect() {
  local out status=0
  out=$("${as_user[@]}" /usr/bin/env -i PATH="$work/bin" MISSING="$2" NO_JAPANESE="$3" \
    "$work/bin/bash" "$work/install-deps.sh" "$1" 2>&1) || status=$?
  if [ "$status" -ne "$4" ] || [[ "$out" != *"$5"* ]]; then
    echo "FAILED: $1 with '$2' missing${3:+ and no Japanese locale}: status $status, printed:" >&2
    echo "$out" >&2
    failed=1
  fi
}
expect run "" "" 0 ""
expect test "" "" 0 ""
expect run "qt6-wayland libxdo-dev" "" 2 \
  "  apt-get update && apt-get install --no-install-recommends qt6-wayland libxdo-dev"
expect run "wine nsis" "" 0 ""  # the tests' packages are not the bar's
expect test "wine" "" 2 "apt-get install --no-install-recommends wine"
expect test "" "yes" 2 "  localedef -i ja_JP -f UTF-8 ja_JP.UTF-8"
expect test "sway" "yes" 2 "needs root"
expect bogus "" "" 64 "usage:"
# Nothing else is printed when nothing is missing.
quiet=$("${as_user[@]}" /usr/bin/env -i PATH="$work/bin" "$work/bin/bash" "$work/install-deps.sh" run 2>&1)
[ -z "$quiet" ] || { echo "FAILED: printed with nothing missing: $quiet" >&2; failed=1; }
exit $failed
