#!/usr/bin/env bash
# The Windows gostrel.exe, run under wine, and the Linux gostrel hatch the same file with the
# same template at the same frozen time; the message, the TIC file and the report must be
# equal byte for byte. Wine's drive Z: is the host's root, so the template's directories,
# Z:\TMP\..., name the same files for both programs.
#
#   wine_hatch.sh GOSTREL GOSTREL.EXE KXMAKE
#
# Exit 77 (skipped) when gostrel.exe or wine64 is missing and we are not root; as root
# `make test` builds and installs them first, so there a missing one is a failure.
set -euo pipefail
usage="usage: $0 GOSTREL GOSTREL.EXE KXMAKE"
gostrel_bin=$(realpath "${1:?$usage}")
exe_bin=${2:?$usage}
kxmake_bin=$(realpath "${3:?$usage}")
here=$(dirname "$(realpath "$0")")

# shellcheck source=tests/e2e/wine_common.sh
. "$here/wine_common.sh"
require_wine "$exe_bin"

# Short names: the subject holds the file's and the TIC file's full names in 71 characters.
top=$(mktemp -d /tmp/wh.XXXXXX)
trap 'rm -rf "$top"' EXIT
# The same directory as a DOS path on wine's Z: ("/tmp/wh.ab12Cd" -> "Z:\TMP\WH.AB12CD").
dos_top=Z:$(printf '%s' "$top" | tr '/a-z' '\\A-Z')

mkdir -p "$top/netmail" "$top/tic" "$top/f"
printf 'Point news, week 11.\r\nNothing happened, and we hatched it anyway.\r\n' >"$top/f/news.txt"
(cd "$top" && "$kxmake_bin" NEWS.KX "$dos_top\\NETMAIL\\" 'Joe Point' 2:280/1.5 \
    'Uplink Sysop' 2:280/1 NEWFILES '' 'Point news, week 11' secret "$dos_top\\TIC\\")
cp "$gostrel_bin" "$top/gostrel"
cp "$exe_bin" "$top/gostrel.exe"

# Runs one build's hatch and moves what it wrote to $top/<name>/, so that the other build
# starts from the same empty directories.
mapfile -t clock < <(frozen_clock '1994-03-15 14:30:42')
hatch() {
    local name=$1
    shift
    mkdir "$top/$name"
    local status=0
    (cd "$top" && TZ=UTC timeout 120 "${clock[@]}" "$@" NEWS \
        "$dos_top\\F\\NEWS.TXT" >"$top/$name/report" 2>"$top/$name/errors") || status=$?
    echo "$name: exit $status"
    [ "$status" -eq 0 ] || { cat "$top/$name/report" "$top/$name/errors" >&2; exit 1; }
    mv "$top/netmail/"* "$top/tic/"* "$top/$name/"
}
hatch linux ./gostrel
hatch windows "$wine64" ./gostrel.exe

ls "$top/linux" "$top/windows"
[ "$(ls "$top/linux")" = "$(ls "$top/windows")" ] || { echo "FAIL: different files" >&2; exit 1; }
grep -q 'Succesfully hatched' "$top/linux/report" || { echo "FAIL: no hatch" >&2; exit 1; }
for file in 1.MSG KX6F73D5.TIC report; do
    if ! cmp "$top/linux/$file" "$top/windows/$file"; then
        echo "FAIL: $file differs" >&2
        exit 1
    fi
done
echo "PASS: message, TIC file and report are the same"
