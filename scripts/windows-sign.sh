#!/usr/bin/env bash
# Signs Windows programs in place with the certificate SIGN_PFX names (a PKCS#12 file; its
# password, if any, in the file SIGN_PASSWORD_FILE names), by osslsigncode, with SHA-256. A time
# stamp from the server SIGN_TIMESTAMP names, where given, keeps the signature valid after the
# certificate expires. windows-package.sh calls it for kavo.exe, the uninstaller and the installer.
#
#   SIGN_PFX=cert.pfx [SIGN_PASSWORD_FILE=pass.txt] [SIGN_TIMESTAMP=URL] windows-sign.sh FILE...
set -euo pipefail
: "${SIGN_PFX:?names the certificate to sign with}"

options=(-pkcs12 "$SIGN_PFX" -h sha256 -n Kavo)
if [ -n "${SIGN_PASSWORD_FILE:-}" ]; then options+=(-readpass "$SIGN_PASSWORD_FILE"); fi
if [ -n "${SIGN_TIMESTAMP:-}" ]; then options+=(-ts "$SIGN_TIMESTAMP"); fi
for file in "$@"; do
  osslsigncode sign "${options[@]}" -in "$file" -out "$file.signed" >/dev/null
  mv "$file.signed" "$file"
done
