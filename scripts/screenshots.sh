#!/usr/bin/env bash
# Takes the README's screenshots (docs/*.png) of the program with the simulated transmitter, under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target make_screenshots
mkdir -p docs
xvfb-run -a -s "-screen 0 1400x1000x24" ./build/tests/app/make_screenshots docs
echo "Written: docs/start-window.png docs/configuration-window.png docs/range-notice.png docs/compare-window.png docs/history-window.png"
