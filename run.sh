#!/usr/bin/env bash
set -euo pipefail
cd "$(dirname "$0")"

usage() {
  cat <<'TXT'
Usage: ./run.sh [--usb | --sim [N[,N…]]] [--help]

Installs the missing Debian packages, builds the program and starts it.

  (no option)   the transmitter on USB when one is attached, else the simulated transmitter
  --usb         the transmitter on USB only ("USB Getrennt" until one is plugged in)
  --sim [N]     the simulated transmitter with device code N (1, 3, 7, 8, 9, 10, 11; default 1)
  --sim N,N,…   several simulated units at once, one per code (e.g. 8,8,1: "SIM 1" to "SIM 3")
  -h, --help    this text

The simulated transmitter's faults can be switched on from outside with KONFIG_SIM_FAULTS,
for example  KONFIG_SIM_FAULTS=silent ./run.sh --sim  or, for unit 2 only,
KONFIG_SIM_FAULTS=2:silent ./run.sh --sim 8,8,1  (see README).
TXT
}

all_args="$*"
codes=" 1 3 7 8 9 10 11 "
mode=auto
code="${KONFIG_SIMULATOR:-1}"
while [ $# -gt 0 ]; do
  case "$1" in
    --usb) mode=usb ;;
    --sim)
      mode=sim
      if [ $# -gt 1 ] && [[ "$2" != -* ]]; then code="$2"; shift; fi ;;
    -h|--help) usage; exit 0 ;;
    *) echo "Unknown option: $1" >&2; usage >&2; exit 2 ;;
  esac
  shift
done
if [ "$mode" != usb ]; then
  IFS=',' read -r -a listed <<<"$code"
  [ "${#listed[@]}" -gt 0 ] || listed=("")
  [[ "$code" != *, ]] || listed+=("")
  for one in "${listed[@]}"; do
    one="${one// /}"
    if [[ "$codes" != *" $one "* ]]; then
      where=""; [[ "$code" != *,* ]] || where=" in \"$code\""
      echo "Unknown device code \"$one\"$where: the simulated transmitter knows 1, 3, 7, 8, 9, 10 and 11." >&2
      echo "  1 KRT-LED   8 KRT-2x Analog   3 KRT-2x Optorelais   7 KRT-2x Analog 1000mS" >&2
      echo "  11 KRT-LED-1000mS   9 TQ47 / TQRB58   10 TQ47-1000mS" >&2
      exit 2
    fi
  done
fi

# Checked first, so nobody waits for an install and a build that cannot be shown.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<TXT
No display found: the program needs a graphical desktop.
Start it anyway in a virtual display:   xvfb-run -a ./run.sh $all_args
or without any window on screen:        QT_QPA_PLATFORM=offscreen ./run.sh $all_args
TXT
  exit 1
fi

./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target konfigsoftware

# A transmitter shows up as a hidraw device with vendor E2B7 and product 0009.
device_attached() {
  grep -qsi 'HID_ID=0003:0000E2B7:00000009' /sys/class/hidraw/*/device/uevent
}

if [ "$mode" = auto ]; then
  if device_attached; then mode=usb; else mode=sim; fi
fi
if [ "$mode" = usb ]; then
  unset KONFIG_SIMULATOR
  echo "Using the transmitter on USB."
  device_attached && ! ls -l /dev/hidraw* 2>/dev/null | grep -q "rw.rw" && [ "$(id -u)" -ne 0 ] &&
    echo "Note: if the device does not connect, give your user access to /dev/hidraw* (see README)."
else
  export KONFIG_SIMULATOR="$code"
  if [[ "$code" == *,* ]]; then
    echo "No transmitter chosen on USB: using simulated units with the device codes $code."
  else
    echo "No transmitter chosen on USB: using the simulated transmitter (device code $code)."
  fi
fi
exec ./build/app/konfigsoftware
