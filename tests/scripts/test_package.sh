#!/usr/bin/env bash
# The Debian package as a technician's laptop gets it: built from the build folder, its contents against
# the expected layout, unpacked into a temporary root and started there through the link in /usr/bin
# (offscreen, with the simulated transmitter), and checked by lintian, desktop-file-validate and
# appstreamcli.  Usage: test_package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FEHLER: $*" >&2; failures=$((failures + 1)); }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
debs=("$work"/out/konfigsoftware_*_amd64.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "no single konfigsoftware_<version>_amd64.deb" >&2; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

# --- layout: every file and link, nothing more ---
lib=usr/lib/konfigsoftware
{
  echo "usr/bin/konfigsoftware -> ../lib/konfigsoftware/konfigsoftware"
  echo "usr/bin/konfigsoftware-cli -> ../lib/konfigsoftware/konfigsoftware-cli"
  echo "$lib/konfigsoftware"
  echo "$lib/konfigsoftware-cli"
  for f in "$source"/languages/*.po "$source"/languages/*.bmp; do echo "$lib/languages/$(basename "$f")"; done
  for f in "$source"/reports/*.lrf; do echo "$lib/reports/$(basename "$f")"; done
  echo "usr/lib/udev/rules.d/70-konfigsoftware.rules"
  echo "usr/share/applications/konfigsoftware.desktop"
  echo "usr/share/doc/konfigsoftware/changelog.gz"
  echo "usr/share/doc/konfigsoftware/copyright"
  for s in 16 22 24 32 48 64 128 256; do echo "usr/share/icons/hicolor/${s}x${s}/apps/konfigsoftware.png"; done
  echo "usr/share/icons/hicolor/scalable/apps/konfigsoftware.svg"
  for m in konfigsoftware konfigsoftware-cli; do
    echo "usr/share/man/man1/$m.1.gz"
    echo "usr/share/man/de/man1/$m.1.gz"
  done
  echo "usr/share/metainfo/de.zav.konfigsoftware.metainfo.xml"
  echo "usr/share/mime/packages/konfigsoftware.xml"
} | sort >"$work/expected"
dpkg-deb -c "$deb" >"$work/listing"
awk '$1 !~ /^d/ { $1=$2=$3=$4=$5=""; sub(/^ +\.\//, ""); print }' "$work/listing" | sort >"$work/actual"
diff -u "$work/expected" "$work/actual" || fail "the package's files differ from the expected layout"
for f in "$lib/konfigsoftware" "$lib/konfigsoftware-cli"; do
  grep -q -- "^-rwxr-xr-x root/root .* ./$f\$" "$work/listing" || fail "$f is not an executable owned by root"
done
depends=$(dpkg-deb -f "$deb" Depends)
grep -q "libqt6widgets6" <<<"$depends" || fail "no Qt dependency from dpkg-shlibdeps"
for d in qt6-translations-l10n fonts-dejavu-core libhidapi-hidraw0; do
  grep -q "$d" <<<"$depends" || fail "Depends lacks $d"
done
dpkg-deb -e "$deb" "$work/control"
for script in postinst postrm; do
  [ -x "$work/control/$script" ] && sh -n "$work/control/$script" || fail "no usable $script"
  grep -q 'udevadm control --reload-rules' "$work/control/$script" || fail "$script does not reload the udev rules"
done

# --- unpacked: the program finds its languages and templates through the link ---
root="$work/root"
dpkg -x "$deb" "$root"
grep -q 'ATTRS{idVendor}=="e2b7", ATTRS{idProduct}=="0009", TAG+="uaccess"' "$root/usr/lib/udev/rules.d/70-konfigsoftware.rules" \
  || fail "the udev rule does not give the seat's user the transmitters"
export QT_QPA_PLATFORM=offscreen KONFIG_SIMULATOR=1 KONFIG_INSTANCE_KEY="konfig-package-$$"
export HOME="$work/home" XDG_CACHE_HOME="$work/cache" USER="konfig-package-$$" LOGNAME="konfig-package-$$"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
templates=$(ls "$source"/reports/*.lrf | wc -l)
if out=$(KONFIG_CHECK_INSTALL=1 timeout 60 "$root/usr/bin/konfigsoftware" 2>"$work/program.err"); then
  grep -qx "Sprachen: $root/$lib/languages (de, en)" <<<"$out" || fail "languages not found through the link: $out"
  grep -qx "Protokollvorlagen: $root/$lib/reports ($templates)" <<<"$out" || fail "templates not found through the link: $out"
  grep -qx "Eigene Protokollvorlagen: $XDG_DATA_HOME/ZAV/Konfigsoftware/reports/" <<<"$out" || fail "user templates folder: $out"
else
  fail "the unpacked program did not start and check its folders: $out $(cat "$work/program.err")"
fi
cli=$("$root/usr/bin/konfigsoftware-cli" info --sim 1 --lang en 2>&1) || fail "konfigsoftware-cli info: $cli"
grep -q "^Device code: 1 (KRT-LED)" <<<"$cli" || fail "konfigsoftware-cli did not find its English catalog through the link: $cli"

# --- the checkers ---
lintian_args=()
[ "$(id -u)" -eq 0 ] && lintian_args+=(--allow-root)
lintian "${lintian_args[@]}" "$deb" >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
! grep -q '^E:' "$work/lintian.log" || fail "lintian reports errors"
desktop-file-validate "$root/usr/share/applications/konfigsoftware.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/de.zav.konfigsoftware.metainfo.xml" >"$work/appstream.log" 2>&1 \
  || { cat "$work/appstream.log"; fail "appstreamcli validate"; }
for m in "$root"/usr/share/man/man1/*.gz "$root"/usr/share/man/de/man1/*.gz; do
  w=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$m" 2>&1 >/dev/null) || fail "man $m"
  [ -z "$w" ] || fail "man page $m: $w"
done

[ "$failures" -eq 0 ] || { echo "$failures check(s) of the package failed" >&2; exit 1; }
echo "the package passed every check"
