#!/bin/sh
# konfigsoftware-cli as a whole process: a batch of three simulated units writes three log lines, --help
# exits 0, a bad call exits 2, a broken file exits 3.
set -eu
cli="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$cli" --help | grep -q "konfigsoftware-cli batch"
"$cli" read "$dir/unit.zav" --sim 8 --quiet
"$cli" batch "$dir/unit.zav" --count 3 --sim 8 --log "$dir/out.csv" >"$dir/out.txt"
grep -q "Gerät 3 von 3: OK" "$dir/out.txt"
test "$(wc -l <"$dir/out.csv")" -eq 4
test "$(grep -c ',8,ZAV,.*,OK,$' "$dir/out.csv")" -eq 3
rc=0; "$cli" flash 2>/dev/null || rc=$?
test "$rc" -eq 2
echo broken >"$dir/broken.zav"
rc=0; "$cli" write "$dir/broken.zav" --sim 8 2>/dev/null || rc=$?
test "$rc" -eq 3
echo "konfigsoftware-cli batch: ok"
