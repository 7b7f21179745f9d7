#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's own prefix, quietly: the one Wine
# environment of the tests, the benchmarks and CTest. Sourced, it only sets that environment.
export WINEPREFIX="${KAVO_WINEPREFIX:?KAVO_WINEPREFIX names the Wine prefix}"
export WINEDEBUG=-all
# No .NET or browser engine installers offered, no menu entries written for the user's desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ "${BASH_SOURCE[0]}" = "$0" ]; then exec wine "$@"; fi
