#!/usr/bin/env bash
# The bar built and tested on Debian 13 (Qt 6.8, GCC 14), in the system debian13-system.sh makes,
# as an ordinary user: what meets Debian 13's own toolkit and desktops (the debian13 preset: the
# test build without the plain C++ core's tests, the fuzz seeds and the tree's checks, which the
# machine's own run has), that is the windows' tests, the Wayland pieces' and the end-to-end
# suites on X11, GNOME Shell 48, KWin 6 and sway 1.10, then the package for Debian 13
# (debian13-package.sh). The Windows tests run on the machine itself.
# The build stays in the system's home folder between runs.
#
#   debian13-tests.sh [CTEST ARGUMENTS]   (for one desktop's suite alone: -L e2e-gnome)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/debian13-system.sh >/dev/null
scripts/debian13-system.sh run bash -ec '
  cmake -S /src --preset debian13 -B build -DKAVO_WERROR="$KAVO_WERROR" >/dev/null
  cmake --build build
  cd build
  echo "== Debian 13: $(dpkg-query -W -f="Qt \${Version}" qt6-base-dev), \
$(dpkg-query -W -f="GNOME Shell \${Version}" gnome-shell), \
$(dpkg-query -W -f="KWin \${Version}" kwin-wayland), $(dpkg-query -W -f="sway \${Version}" sway)"
  ctest --output-on-failure --no-tests=error "$@"' bash "$@"
# All of them: the package for Debian 13 too, built and tested there.
[ $# -gt 0 ] || scripts/debian13-package.sh
