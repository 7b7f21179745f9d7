#!/usr/bin/env bash
# The Debian package as a user gets it: built from the release build, checked (lintian,
# desktop-file-validate, appstreamcli, man), then installed with apt-get, its bar run by an
# ordinary user under Xvfb and openbox (the PackageTest end-to-end tests) and on headless KWin,
# and removed again (package-install-test.sh) in a throw-away copy of this machine where an older
# copy is installed as a user's own: this machine's packages, users and files stay as they were,
# and the older copy too.
set -euo pipefail
release=${1:?release build folder}
tests=${2:?test build folder}
here=$(dirname "$(realpath "$0")")

cmake --build "$release" --target kavo_package
rm -f "$release"/kavo_*.deb
(cd "$release" && cpack -G DEB >/dev/null)
deb=$(realpath "$release"/kavo_*.deb)
echo "== package $(basename "$deb")"

lintian --fail-on error "$deb" 2>/dev/null
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
dpkg-deb -x "$deb" "$files"
desktop-file-validate "$files"/usr/share/applications/*.desktop
# KDE Plasma grants its window list and fake input to the program its entry names by full path.
grep -qx 'Exec=/usr/bin/kavo' "$files"/usr/share/applications/org.kavo.kavo.desktop || {
  echo "the desktop entry does not name the installed program by its path" >&2
  exit 1
}
# The GNOME Shell extension, in the form the shell of the system built on loads.
extension="$files"/usr/share/gnome-shell/extensions/kavo@kavo.org
if command -v gnome-shell >/dev/null; then
  shell=$(gnome-shell --version | sed -n 's/^GNOME Shell \([0-9]*\).*/\1/p')
  grep -q "\"$shell\"" "$extension"/metadata.json && grep -q '"uuid": "kavo@kavo.org"' "$extension"/metadata.json &&
    [ -s "$extension"/extension.js ] || {
    echo "the package holds no GNOME Shell extension for GNOME Shell $shell" >&2
    exit 1
  }
fi
# The project has no web page of its own yet, which AppStream 1.0 (Debian 13) warns of: that
# warning alone is let pass.
metainfo=$(echo "$files"/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "$metainfo" >/dev/null ||
  appstreamcli validate --no-net --override=url-homepage-missing=info "$metainfo"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$files"/usr/share/man/man1/kavo.1.gz 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "man page warnings: $warnings" >&2
  exit 1
fi

# A user's own copy, of an older version.
users="$files/users"
dpkg-deb -R "$deb" "$users"
sed -i 's/^Version: .*/Version: 0.0.1-user/' "$users/DEBIAN/control"
dpkg-deb --root-owner-group -b "$users" "$files/kavo_users.deb" >/dev/null

# This machine's copy, if it has one, before and after.
before=$("$here"/package-install-test.sh --state)
"$here"/throwaway-root.sh "$here"/package-install-test.sh --over "$files/kavo_users.deb" \
  "$deb" "$(realpath "$tests")"
if [ "$("$here"/package-install-test.sh --state)" != "$before" ]; then
  echo "the package test changed what this machine has installed" >&2
  exit 1
fi
