#!/usr/bin/env bash
# Installs what is missing, builds and starts the program.
#   ./run.sh            the transmitter on USB when one is attached, else the simulated transmitter
#   ./run.sh --usb      the USB device only
#   ./run.sh --sim [N]  the simulated transmitter with device code N (1, 3, 7, 8, 9, 10, 11; default 1)
set -euo pipefail
cd "$(dirname "$0")"

mode=auto
code="${KONFIG_SIMULATOR:-1}"
while [ $# -gt 0 ]; do
  case "$1" in
    --usb) mode=usb ;;
    --sim) mode=sim; if [ $# -gt 1 ] && [[ "$2" =~ ^[0-9]+$ ]]; then code="$2"; shift; fi ;;
    -h|--help) sed -n '2,6p' "$0"; exit 0 ;;
    *) echo "Unknown option: $1 (see ./run.sh --help)" >&2; exit 2 ;;
  esac
  shift
done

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
  echo "No transmitter chosen on USB: using the simulated transmitter (device code $code)."
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<TXT
No display found: the program needs a graphical desktop.
Start it anyway in a virtual display:   xvfb-run -a ./run.sh $*
or without any window on screen:        QT_QPA_PLATFORM=offscreen ./run.sh $*
TXT
  exit 1
fi
exec ./build/app/konfigsoftware
