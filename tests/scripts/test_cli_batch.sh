#!/bin/sh
# konfigsoftware-cli as a whole process: a batch of three simulated units writes three log lines, --help
# exits 0, a bad call exits 2 with one line, a broken file or one of another type exits 3; --lang en finds
# the catalogs beside the tool.
set -eu
cli="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# A home of its own, so that runs alongside share nothing. The language the program last used is read
# from the per-user settings: none here, so German.
HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_RUNTIME_DIR="$dir/runtime"
export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_RUNTIME_DIR
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$cli" --help | grep -q "konfigsoftware-cli batch"
"$cli" read "$dir/unit.zav" --sim 8 --quiet
"$cli" batch "$dir/unit.zav" --count 3 --sim 8 --log "$dir/out.csv" >"$dir/out.txt"
grep -q "Gerät 3 von 3: OK" "$dir/out.txt"
test "$(wc -l <"$dir/out.csv")" -eq 4
test "$(grep -c ',8,ZAV,.*,OK,$' "$dir/out.csv")" -eq 3
rc=0; "$cli" flash 2>"$dir/err.txt" || rc=$?
test "$rc" -eq 2
# A usage error is one line: its reason and where the calls are explained.
test "$(cat "$dir/err.txt")" = "Unbekannter Befehl flash. – konfigsoftware-cli --help zeigt die Aufrufe."
# A file of another device type is refused, naming both; --any-type writes it.
"$cli" read "$dir/led.zav" --sim 1 --quiet
rc=0; "$cli" write "$dir/led.zav" --sim 8 2>"$dir/err.txt" || rc=$?
test "$rc" -eq 3
grep -q "Datei für KRT-LED (Gerätecode 1), geschrieben wird KRT-2x Analog (Gerätecode 8): nichts geschrieben" "$dir/err.txt"
"$cli" write "$dir/led.zav" --sim 8 --any-type --verify | grep -q "^Geschrieben und geprüft: OK$"
echo broken >"$dir/broken.zav"
rc=0; "$cli" write "$dir/broken.zav" --sim 8 2>/dev/null || rc=$?
test "$rc" -eq 3
"$cli" info --sim 1 --lang en | grep -q "^Device code: 1 (KRT-LED)$"
"$cli" info --sim 1 | grep -q "^Gerätecode: 1 (KRT-LED)$"
rc=0; "$cli" info --sim 1 --lang xx 2>/dev/null || rc=$?
test "$rc" -eq 2
echo "konfigsoftware-cli batch: ok"
