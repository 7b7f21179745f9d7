#!/usr/bin/env bash
# The bar built and tested on Debian 13 (Qt 6.8, GCC 14), in the system debian13-system.sh makes,
# as an ordinary user: the build with the same preset as build/test, the unit and window tests,
# the end-to-end suites on X11, GNOME Shell 48, KWin 6 and sway 1.10, then the package for Debian
# 13 (debian13-package.sh). The Windows tests run on the machine itself; the layout check belongs
# to the machine's clang-format.
# The build stays in the system's home folder between runs.
#
#   debian13-tests.sh [CTEST ARGUMENTS]   (for one desktop's suite alone: -L e2e-gnome)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/debian13-system.sh >/dev/null
# The layout check belongs to the machine's clang-format, whose version the tree is formatted with.
export not_here="^clang_format$"
scripts/debian13-system.sh run bash -ec '
  cmake -S /src --preset test -B build -DKAVO_WERROR="$KAVO_WERROR" >/dev/null
  cmake --build build
  cd build
  echo "== Debian 13: $(dpkg-query -W -f="Qt \${Version}" qt6-base-dev), \
$(dpkg-query -W -f="GNOME Shell \${Version}" gnome-shell), \
$(dpkg-query -W -f="KWin \${Version}" kwin-wayland), $(dpkg-query -W -f="sway \${Version}" sway)"
  if [ $# -gt 0 ]; then ctest --output-on-failure "$@"
  else ctest --output-on-failure -E "$not_here"; fi' bash "$@"
# All of them: the package for Debian 13 too, built and tested there.
[ $# -gt 0 ] || scripts/debian13-package.sh
