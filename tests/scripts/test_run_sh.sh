#!/usr/bin/env bash
# run.sh answers --help, refuses unknown options and device codes, and checks for a display before it
# installs or builds anything.
set -u
run="$(dirname "$0")/../../run.sh"
fail=0
check() { # name, expected exit code, text expected in the output, command...
  local name=$1 code=$2 text=$3; shift 3
  local out rc
  out=$("$@" 2>&1); rc=$?
  if [ "$rc" -ne "$code" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL $name: exit $rc (want $code), output:"; echo "$out"; fail=1
  else
    echo "ok   $name"
  fi
}
check help 0 "Usage: ./run.sh" "$run" --help
check unknown-option 2 "Unknown option: --bogus" "$run" --bogus
check unknown-code 2 "Unknown device code \"5\"" "$run" --sim 5
check no-display 1 "xvfb-run -a ./run.sh --sim 3" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$run" --sim 3
check unknown-code-in-list 2 "Unknown device code \"5\" in \"8,5,1\"" "$run" --sim 8,5,1
check empty-code-in-list 2 "Unknown device code \"\" in \"8,,1\"" "$run" --sim 8,,1
check code-list-taken 1 "xvfb-run -a ./run.sh --sim 8,8,1" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$run" --sim 8,8,1
exit $fail
