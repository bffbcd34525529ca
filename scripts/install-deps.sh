#!/usr/bin/env bash
# Installs the Debian packages the program needs to build, run and test, if any are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6
  libqcustomplot-dev libqcustomplot2.1-qt6
  libhidapi-dev libhidapi-hidraw0
  libsimpleini-dev libgettextpo-dev gettext iso-codes qt6-translations-l10n i18nspector
  nettle-dev libsqlite3-dev sqlite3
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth openbox x11-utils
  poppler-utils qpdf
  g++-mingw-w64-x86-64-posix googletest wine wine64
  librsvg2-bin dpkg-dev file lintian desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then sudo="sudo"; else
    echo "Missing packages (${missing[*]}) and no root rights: install them as root." >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
if ! $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
