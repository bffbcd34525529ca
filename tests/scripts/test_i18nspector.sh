#!/bin/sh
# The shipped template and catalogs pass i18nspector (Debian's checker of gettext files) without a
# warning or an error. Skipped when i18nspector is not installed.
# usage: test_i18nspector.sh <languages folder>
command -v i18nspector >/dev/null 2>&1 || { echo "i18nspector is not installed: skipped"; exit 77; }
out=$(i18nspector "$1/konfigsoftware.pot" "$1/konfigsoftware.de.po" "$1/konfigsoftware.en.po") || {
    echo "$out"
    exit 1
}
[ -n "$out" ] && echo "$out"
if echo "$out" | grep -q '^[WE]:'; then
    echo "i18nspector found warnings or errors"
    exit 1
fi
echo "i18nspector: no warning, no error"
