#!/usr/bin/env bash
# Cross-builds the portable core (protocol/, config/, the simulated transmitter) and its tests for
# 64-bit Windows with mingw-w64, then runs the tests under wine. Headless: wine needs no display here.
#   ./scripts/windows-check.sh            builds in build-windows/, runs every test
#   ./scripts/windows-check.sh -R sim     other arguments go to ctest
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build-windows

./scripts/install-deps.sh
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DKONFIG_CORE_ONLY=ON -DKONFIG_BUILD_BENCH=OFF \
  >/dev/null
cmake --build "$dir"

# A wine prefix of its own inside the build folder, made once; no window, no message.
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine="$(command -v wine64 || command -v wine)"
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver="$(command -v wineserver)"
export WINEPREFIX="$PWD/$dir/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Preparing the wine prefix in $WINEPREFIX"
  "$wine" wineboot --init >/dev/null 2>&1 || true
  "$wineserver" -w
fi

status=0
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" "$@" || status=$?
"$wineserver" -w
exit $status
