#!/usr/bin/env bash
# Cross-builds the Windows bar (against Qt for Windows built from Debian's source, see
# qt-windows.sh), the core, the Win32 layer and their tests, and runs them under Wine: the tests
# once in an English locale (code page 1252) and once in a Japanese one (code page 932), then
# the bar itself end to end, driven from outside (tests/wine). Wine gets a prefix of its own in
# the build folder and a display of its own, and nothing of it is left running afterwards.
#
#   windows-tests.sh [NATIVE_TEST_BUILD]   (default build/test, for the end-to-end driver)
set -euo pipefail
cd "$(dirname "$0")/.."
native="${1:-build/test}"

build=build/windows
qt=$(scripts/windows-configure.sh "$build" Debug -DKAVO_WERROR="${KAVO_WERROR:-OFF}" | tail -n 1)
cmake --build "$build"
cmake --build "$build" --target kavo_windows_kit
# The zip and the installer, as a user gets them; the installer is tested below. Without a
# certificate nothing is signed (the kit's copy of the bar was built so); with one (a throw-away
# one, made here) the program, the uninstaller and the installer are, and the tests below run
# those.
if osslsigncode verify -in "$build/kit/KavoTests/Kavo/kavo.exe" >/dev/null 2>&1; then
  echo "windows-tests.sh: kavo.exe was signed without a certificate" >&2
  exit 1
fi
signing=$(mktemp -d)
trap 'rm -rf "$signing"' EXIT
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Kavo test signing" \
  -addext extendedKeyUsage=codeSigning -keyout "$signing/key.pem" -out "$signing/cert.pem" \
  2>/dev/null
head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$signing/password"
openssl pkcs12 -export -inkey "$signing/key.pem" -in "$signing/cert.pem" \
  -passout "file:$signing/password" -out "$signing/cert.pfx"
setup=$(SIGN_PFX="$signing/cert.pfx" SIGN_PASSWORD_FILE="$signing/password" \
  scripts/windows-package.sh "$build" | tail -n 1)
for signed in "$build/portable/Kavo/kavo.exe" "$setup"; do
  osslsigncode verify -CAfile "$signing/cert.pem" -in "$signed" >/dev/null ||
    { echo "windows-tests.sh: $signed carries no valid signature" >&2; exit 1; }
done

export KAVO_WINEPREFIX="$PWD/$build/wine-prefix"
source scripts/wine-run.sh
# The test programs find Qt's libraries and the C++ runtime where they are.
dos() { echo "Z:${1//\//\\}"; }
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
export WINEPATH="$(dos "$qt/bin");$(dos "$runtime");$(dos /usr/x86_64-w64-mingw32/lib)"

# Wine's windows need an X display: a virtual one of our own. Xvfb writes its number once it
# takes clients; reading it from a pipe waits exactly that long, however busy the machine, and
# ends empty should Xvfb fail to start.
display_pipe=$(mktemp -u)
mkfifo -m 600 "$display_pipe"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_pipe" >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb" >/dev/null 2>&1 || true
  rm -f "$display_pipe"
  rm -rf "$signing"
}
trap cleanup EXIT
display=""
read -r display <"$display_pipe" || true
[ -n "$display" ] || { echo "windows-tests.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

[ -d "$WINEPREFIX/drive_c" ] || wineboot -i >/dev/null 2>&1
wineserver -w

# The core's and the Win32 layer's tests, as the kit for a real machine runs them: unpacked from
# its zip, by its run-tests.cmd, with nothing but what the kit holds.
kit="$PWD/$build/kit-run"
rm -rf "$kit"
mkdir -p "$kit"
(cd "$kit" && cmake -E tar xf "$PWD/../KavoTests-"*"-windows-x64.zip")
# Wine starts its desktop process when the first window appears, from the program that makes it,
# whose inherited handles (the report, which run-tests.cmd appends to) it then keeps open until
# Wine ends: it is started first, from nothing.
wine explorer.exe /desktop >/dev/null 2>&1 &
for _ in $(seq 600); do
  if pgrep -f 'explorer.exe /desktop' >/dev/null; then break; fi
  sleep 0.1
done
# Wine makes no symbolic links (its CreateSymbolicLinkW succeeds and makes none): the save
# through a link is left to the kit on a real machine.
export GTEST_FILTER='-Win32System.ASaveThroughASymbolicLinkWritesTheFileItNames'
status=0
for locale in en_US.UTF-8 ja_JP.UTF-8; do
  echo "== Windows tests under Wine, $locale, by the kit's run-tests.cmd"
  if ! (unset WINEPATH; LANG="$locale" LC_ALL="$locale" \
    wine cmd /c "$(dos "$kit/KavoTests/run-tests.cmd")" </dev/null 2>/dev/null); then
    status=1
    cat "$kit/KavoTests/report.txt"
  fi
  grep -a -E '^(==|\[  (PASSED|FAILED)  \])' "$kit/KavoTests/report.txt" || status=1
done

# The bar end to end: the driver starts a desktop of its own.
unset GTEST_FILTER
wineserver -k >/dev/null 2>&1 || true
unset DISPLAY WINEPATH
echo "== The Windows bar under Wine, end to end"
KAVO_WINDOWS_PORTABLE="$PWD/$build/portable/Kavo" KAVO_WINDOWS_SETUP="$setup" \
  KAVO_WINDOWS_SIGNED_WITH="$signing/cert.pem" KAVO_WINDOWS_TARGET="$PWD/$build/tests/windows/kavo_key_target_win32.exe" \
  ASAN_OPTIONS=detect_leaks=0 "$native/tests/wine/kavo_wine_e2e_tests" || status=1
exit "$status"
