#!/usr/bin/env bash
# Runs every fuzz target with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer.
#   ./scripts/fuzz.sh            30 seconds per target
#   ./scripts/fuzz.sh 3600       an hour per target
#   ./scripts/fuzz.sh 60 zav     only the named targets (reply payload ini zav numbers catalog
#                                catalogwriter template event)
# Builds with clang into build-fuzz/. New inputs go to build-fuzz/corpus/<target>/ (the committed seeds
# in fuzz/corpus/ are only read); an input that breaks a property is saved in build-fuzz/crashes/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-30}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(reply payload ini zav numbers catalog catalogwriter template event)

./scripts/install-deps.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKONFIG_FUZZ=ON -DKONFIG_BUILD_TESTS=OFF -DKONFIG_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target fuzz_targets

# The catalog targets read through libgettextpo, the template target lays out text with fontconfig:
# both keep memory that the process never gives back (fuzz/lsan.supp).
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0"

failed=()
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/crashes/$t"
  echo "== fuzz_$t for ${seconds}s"
  if ! ./build-fuzz/fuzz/fuzz_"$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/crashes/$t/" "build-fuzz/corpus/$t" "fuzz/corpus/$t" 2>"build-fuzz/fuzz_$t.log"; then
    failed+=("$t")
    tail -n 40 "build-fuzz/fuzz_$t.log" >&2
  fi
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "build-fuzz/fuzz_$t.log" || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Properties broken in: ${failed[*]} (inputs in build-fuzz/crashes/)" >&2
  exit 1
fi
echo "No property broken."
