#!/usr/bin/env bash
# Follows the README from the top as a new user would: every ```sh block, in order, in one fresh
# shell with an empty home directory and no root (as nobody when we are root). The uplink's
# host in the binkd block is pointed at a binkd listening on 127.0.0.1; everything else runs as
# written. Then checks what the README promises: the installed programs (stripped), the file and
# its TIC file received by the uplink byte for byte, the TIC shown in the README, the hatches of
# the loop and of the DOS-form example, and the TIC clean-up (sent ones go, named ones stay).
#
#   readme_test.sh SOURCE_DIR BUILD_DIR
#
# The README's bare `make` is not run (this build is the one it would make: rebuilding here
# would reconfigure the test build); `make install` is, with this build. Exit 77 (skipped) when
# crashmail or binkd is missing and we may not install them.
set -euo pipefail
src=$(realpath "$1")
build=$(realpath "$2")

# shellcheck source=../support/binkd_uplink.sh
. "$(dirname "$0")/../support/binkd_uplink.sh"
find_fidonet_tools
for program in gostrel vindry kxmake msgdump settingscopy; do
    [ -x "$build/bin/$program" ] || { echo "$build/bin/$program is not built: skipped"; exit 77; }
done

# The reader: nobody when we are root and nobody may read this tree, else ourselves.
as_user=()
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null &&
    setpriv --reuid=65534 --regid=65534 --clear-groups \
        test -r "$src/README.md" -a -x "$src/scripts/install.sh" -a -x "$build/bin/gostrel"; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

# A short home: the README's tree must fit the subject's 71 characters with a home of up to
# 15 characters, and /tmp/h.XXXXXX is 13.
home=$(mktemp -d /tmp/h.XXXXXX)
work=$(mktemp -d)
cleanup() {
    local status=$?
    stop_uplink
    [ -n "${README_TEST_KEEP:-}" ] || rm -rf "$home" "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
chmod 755 "$work"
[ ${#as_user[@]} -eq 0 ] || chown 65534:65534 "$home"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# Runs a command as the reader, in a fresh environment with the reader's home (the sanitizers'
# options of a sanitizer build pass through).
sanitizer_env=()
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    [ -z "${!name:-}" ] || sanitizer_env+=("$name=${!name}")
done
run_as_reader() {
    "${as_user[@]}" env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin "${sanitizer_env[@]}" "$@"
}

# ---- the uplink: a binkd server on 127.0.0.1 that knows our point and its password
if ! start_uplink "$work/uplink" secret 300 "$binkd_bin"; then
    echo "FAIL: the uplink's binkd does not listen on 127.0.0.1" >&2
    exit 1
fi

# ---- the README's shell blocks, in order, as one script
awk '/^```sh$/ { on = 1; next } /^```$/ { on = 0 } on' "$src/README.md" >"$work/blocks.sh"
grep -q 'uplink.example.org' "$work/blocks.sh" || fail "the README names no uplink.example.org"
grep -qx 'make' "$work/blocks.sh" || fail "the README does not build with make"
{
    echo 'set -euo pipefail'
    echo "cd '$src'"
    # The bare `make` is this build; `make install` installs it.
    echo "make() {"
    echo "    if [ \$# -eq 0 ]; then test -x '$build/bin/gostrel'; return; fi"
    echo "    command make --no-print-directory -C '$src' BUILD='$build' \"\$@\""
    echo "}"
    sed "s/uplink\.example\.org/127.0.0.1:$uplink_port/" "$work/blocks.sh"
} >"$work/readme.sh"
chmod 644 "$work/readme.sh"

echo "== the README's blocks, as $(run_as_reader id -un)"
status=0
run_as_reader bash "$work/readme.sh" >"$work/out" 2>&1 || status=$?
cat "$work/out"
[ "$status" -eq 0 ] || fail "the README's blocks ended with status $status"

fido=$home/fido
echo "== what the README promises"
for program in gostrel vindry kxmake msgdump; do
    installed=$home/.local/bin/$program
    [ -x "$installed" ] || { fail "$installed is not installed"; continue; }
    if readelf -S "$installed" | grep -qE '\.symtab|\.debug_'; then
        fail "$installed is not stripped"
    fi
done
# The pages the README points to are found by man with the PATH the README sets.
if command -v man >/dev/null; then
    for page in gostrel vindry '5 hatch-files'; do
        # shellcheck disable=SC2086 # the section and the name are two words
        found=$(run_as_reader env PATH="$home/.local/bin:/usr/bin:/bin" man -w $page 2>&1) ||
            fail "man $page: $found"
        case $found in "$home/.local/share/man/"*) ;; *) fail "man $page finds $found" ;; esac
    done
else
    [ -f "$home/.local/share/man/man5/hatch-files.5" ] || fail "hatch-files(5) is not installed"
fi
grep -qxF "Succesfully hatched $fido/out/news.txt" <(tr -d '\r' <"$work/out") ||
    fail "gostrel did not say it hatched $fido/out/news.txt"

# The uplink received the file and its TIC file, byte for byte, and the TIC is the README's.
wait_for_session 60 || fail "the uplink logged no complete session with 2:280/1.5"
stop_uplink
received_tic=$(cd "$work/uplink/inbound" && ls -- kx*.tic 2>/dev/null || true)
if [ "$(wc -w <<<"$received_tic")" -ne 1 ]; then
    fail "the uplink received TIC files '$received_tic', not one"
else
    cmp "$fido/out/news.txt" "$work/uplink/inbound/news.txt" >&2 ||
        fail "the uplink's news.txt is not the hatched file"
    cmp "$fido/tic/$received_tic" "$work/uplink/inbound/$received_tic" >&2 ||
        fail "the uplink's $received_tic is not gostrel's"
    awk '/^```text$/ { on = 1; block = ""; next }
         /^```$/ { if (on && block ~ /^Area NEWFILES/) printf "%s", block; on = 0 }
         on { block = block $0 "\n" }' "$src/README.md" >"$work/readme_tic"
    tr -d '\r' <"$work/uplink/inbound/$received_tic" >"$work/tic"
    # A Path line's moment comes from the clock: its seconds and date are not compared.
    clock_free() { sed -E 's/^(Path [^ ]+) [0-9]+ .* UTC$/\1 SECONDS DATE UTC/' "$1"; }
    diff -u <(clock_free "$work/readme_tic") <(clock_free "$work/tic") >&2 ||
        fail "the README shows another TIC file"
fi
[ -z "$(ls -A "$work/uplink/insecure")" ] || fail "files arrived outside the protected session"

# The loop hatched both files again: two messages wait; the log holds both hatches.
messages=$(cd "$fido/netmail" && ls)
[ "$(wc -w <<<"$messages")" -eq 2 ] || fail "the loop left messages '$messages', not two"
grep -q 'not hatched' "$work/out" && fail "the loop refused a file"
[ "$(grep -c "Succesfully hatched $fido/out/" "$fido/hatch.log")" -eq 2 ] ||
    fail "the log lacks the loop's hatches"

# The DOS form example.
[ -f "$home/point/netmail/1.MSG" ] || fail "the DOS-form example wrote no netmail/1.MSG"
[ -n "$(cd "$home/point/tic" && ls KX*.TIC)" ] || fail "the DOS-form example wrote no TIC file"
# /tmp/h.AbCdEf/point is C:\TMP\H.ABCDEF\POINT in DOS form.
dos_point='C:'$(tr '/a-z' '\\A-Z' <<<"$home/point")
grep -qxF "Succesfully hatched $dos_point\NEWS0394.TXT" <(tr -d '\r' <"$work/out") ||
    fail "the DOS-form hatch did not print $dos_point\NEWS0394.TXT"
dos_tic=$(cd "$home/point/tic" && ls)
dos_subject=$("$build/bin/msgdump" "$home/point/netmail/1.MSG" | sed -n 's/^ *72\.\.143 *subject *//p')
[ "$dos_subject" = "$dos_point\\NEWS0394.TXT TIC\\$dos_tic" ] ||
    fail "the DOS-form message's subject is '$dos_subject'"

echo "== clean-tic removes what is sent and keeps what a flow file or a message names"
tic_names() { (cd "$fido/tic" && LC_ALL=C ls); }
# Now: the sent TIC, and the loop's two, whose messages wait. crashmail copies those two into
# the outbound (their originals are named nowhere then); a flow file that names one of them in
# place stands for a tosser that attaches files where they are; a last hatch's message waits.
run_as_reader sh -c 'cd ~/fido && crashmail SETTINGS ~/fido/crashmail.prefs SCAN' >/dev/null ||
    fail "crashmail SCAN of the loop's messages failed"
in_flow=$(tic_names | grep -vxF "${received_tic:-none}" | head -n 1)
echo "^$fido/tic/$in_flow" >"$fido/outbound/01180001.flo"
tics_before_hatch=$(tic_names)
run_as_reader sh -c 'cd ~/fido && ~/.local/bin/gostrel NEWS out/readme.txt' >/dev/null ||
    fail "a last hatch failed"
waiting=$(comm -13 <(echo "$tics_before_hatch") <(tic_names))
tics_before=$(tic_names)
[ "$(wc -w <<<"$tics_before")" -eq 4 ] || fail "TIC files before the clean-up: $tics_before"
# Every TIC is older than the hour the script waits.
find "$fido/tic" -name 'kx*.tic' -exec touch -d '2 hours ago' {} +
run_as_reader "$fido/clean-tic" || fail "clean-tic failed"
tics_after=$(tic_names)
[ "$tics_after" = "$(printf '%s\n' "$in_flow" "$waiting" | LC_ALL=C sort)" ] ||
    fail "clean-tic left '$tics_after' of '$tics_before', not $in_flow (flow file) and $waiting (message)"
# A TIC younger than an hour stays, whatever names it.
touch "$fido/tic/$in_flow"
rm "$fido/outbound/01180001.flo"
run_as_reader "$fido/clean-tic" || fail "clean-tic failed"
[ -e "$fido/tic/$in_flow" ] || fail "clean-tic removed a TIC file younger than an hour"

if [ "$failures" -ne 0 ]; then
    for log in crashmail.log binkd.log; do
        [ -f "$fido/$log" ] && { echo "---- $log" >&2; cat "$fido/$log" >&2; }
    done
    echo "---- uplink binkd.log" >&2
    cat "$work/uplink/binkd.log" >&2 || true
    exit 1
fi
echo "PASS: the README runs as written"
