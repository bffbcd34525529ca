#!/usr/bin/env bash
# Builds the Debian package konfigsoftware_<version>_amd64.deb in build-package/ (without tests and
# benchmarks) and prints its path. The same package comes from `cmake --build build --target package`.
#   ./scripts/package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-package}

./scripts/install-deps.sh
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKONFIG_BUILD_TESTS=OFF -DKONFIG_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir"
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/konfigsoftware_*_amd64.deb
