#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless.
#   ./test.sh              builds in build/; other arguments go to ctest (./test.sh -R Memo)
#   ./test.sh --sanitize   the same in build-asan/, built with AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
cd "$(dirname "$0")"

dir=build
options=()
ctest_args=()
for arg in "$@"; do
  if [ "$arg" = --sanitize ]; then
    dir=build-asan
    options=(-DKONFIG_SANITIZE=ON -DKONFIG_BUILD_BENCH=OFF)
  else
    ctest_args+=("$arg")
  fi
done

./scripts/install-deps.sh
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$dir"
export QT_QPA_PLATFORM=offscreen
if [ "$dir" = build-asan ]; then
  # Any finding (leaks included) fails the test that caused it.
  export ASAN_OPTIONS="abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
fi
# As many tests at once as there are cores: each test owns its home, settings and instance key.
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" "${ctest_args[@]}"
