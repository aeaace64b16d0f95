#!/usr/bin/env bash
# Both manual pages render with all of groff's warnings on and give none, fit 80 columns, and
# have the sections a reader looks for.
#   man_pages_test.sh MAN_DIR
set -euo pipefail
man_dir=$1
command -v groff >/dev/null || { echo "groff is not installed: skipped"; exit 77; }
export LC_ALL=C.UTF-8

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for page in gostrel.1 vindry.1; do
    file=$man_dir/$page
    [ -f "$file" ] || { fail "$file is missing"; continue; }
    warnings=$(groff -ww -man -Tutf8 "$file" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: groff warns:"$'\n'"$warnings"

    text=$(groff -man -Tutf8 -P-cbou "$file" 2>/dev/null)
    width=$(printf '%s\n' "$text" | wc -L)
    [ "$width" -le 80 ] || fail "$page: a rendered line is $width columns wide"
    for section in NAME SYNOPSIS DESCRIPTION "DOS PATHS" FILES SETTINGS "EXIT STATUS" \
        "RUN-TIME ERRORS" EXAMPLES "SEE ALSO"; do
        grep -qx "$section" <<<"$text" || fail "$page: no section $section"
    done
    echo "$page: renders cleanly, $width columns"
done
exit $((failures > 0))
