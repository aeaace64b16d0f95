#!/usr/bin/env bash
# A hatch carried by real FidoNet software, on loopback only:
#
#   gostrel hatches a file for our point 2:280/1.5
#   -> crashmail SCAN turns the netmail message into a flow file for the uplink 2:280/1
#   -> binkd -p -P 2:280/1 calls the uplink, a second binkd listening on 127.0.0.1 at a free port
#   -> the uplink's inbound.
#
# Usage: fidonet_chain.sh FORM GOSTREL KXMAKE
#   host  the template's netmail and TIC directories are absolute host paths: the uplink must
#         receive the file and its TIC file byte for byte, and the TIC's CRC line must be the
#         file's CRC-32.
#   dos   the template's directories are DOS paths (NETMAIL\, TIC\): crashmail exports nothing
#         (it reads only lower-case *.msg names, and 1.msg is its high-water mark), so the
#         uplink receives nothing. This is why the host form exists.
#
# Every step runs under `timeout`; every process started here is ended on the way out and the
# temporary tree is removed. Exit 77 (skipped) when crashmail or binkd is missing and we are
# not root; as root `make test` installs them first, so there a missing one is a failure.
set -euo pipefail

usage='usage: fidonet_chain.sh host|dos GOSTREL KXMAKE'
form=${1:?$usage}
gostrel_bin=$(realpath "${2:?$usage}")
kxmake_bin=$(realpath "${3:?$usage}")
case $form in host | dos) ;; *) echo "$usage" >&2; exit 2 ;; esac

# shellcheck source=../support/binkd_uplink.sh
. "$(dirname "$0")/../support/binkd_uplink.sh"
find_fidonet_tools

# Each step ends within this many seconds; the uplink's server lives at most through all of them.
step_seconds=60
# The tree stays short: the message's subject holds two absolute paths in 71 characters.
top=$(mktemp -d /tmp/hf.XXXXXX)

cleanup() {
    local status=$?
    stop_uplink
    cd /
    rm -rf "$top"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# The logs of every program in the chain, shown when something failed.
show_logs() {
    local log
    for log in gostrel.out crashmail.log binkd.log uplink/binkd.log; do
        [ -f "$top/$log" ] || continue
        echo "---- $log" >&2
        cat "$top/$log" >&2
    done
}
# Names in DIR, one a line, in byte order; nothing for an empty directory.
entries() { (cd "$1" && LC_ALL=C ls -A); }

# CRC-32 of FILE as eight upper-case hex digits, from gzip's trailer (its first four bytes are
# the CRC-32 of the data, least significant first): gzip and od are on every Debian system.
crc32_of() {
    local bytes
    bytes=$(gzip -c <"$1" | tail -c 8 | head -c 4 | od -An -tx1 | tr -d ' \n')
    echo "${bytes:6:2}${bytes:4:2}${bytes:2:2}${bytes:0:2}" | tr '[:lower:]' '[:upper:]'
}

# ---- our point: the file to hatch, gostrel's template, crashmail's settings
mkdir -p "$top/netmail" "$top/tic" "$top/files" "$top/outbound" "$top/inbound" "$top/tmp"
cp "$gostrel_bin" "$top/gostrel"
file_name=news0394.txt
printf 'Point news, week 11.\r\nNothing happened, and we hatched it anyway.\r\n' \
    >"$top/files/$file_name"

if [ "$form" = host ]; then
    netmail_dir="$top/netmail/"
    tic_dir="$top/tic/"
else
    netmail_dir="NETMAIL\\"
    tic_dir="TIC\\"
fi
(cd "$top" && "$kxmake_bin" NEWS.KX "$netmail_dir" 'Joe Point' 2:280/1.5 'Uplink Sysop' \
    2:280/1 NEWFILES '' 'Point news, week 11' secret "$tic_dir")

cat >"$top/crashmail.prefs" <<EOF
SYSOP "Joe Point"
LOGFILE "$top/crashmail.log"
LOGLEVEL 6
INBOUND "$top/inbound"
OUTBOUND "$top/outbound"
TEMPDIR "$top/tmp"
CREATEPKTDIR "$top/tmp"
PACKETDIR "$top/outbound"
STATSFILE "$top/crashmail.stats"
ALLOWKILLSENT
AKA 2:280/1.5
ROUTE "*:*/*.*" "2:280/1.0" 2:280/1.5
NETMAIL "NETMAIL" 2:280/1.5 MSG "$top/netmail"
EOF

# ---- the uplink: a binkd server on 127.0.0.1, living through all the steps.
if ! start_uplink "$top/uplink" hatchpw $((step_seconds * 6)) "$binkd_bin"; then
    echo "FAIL: the uplink's binkd does not listen on 127.0.0.1" >&2
    show_logs
    exit 1
fi

cat >"$top/binkd.cfg" <<EOF
domain fidonet $top/outbound 2
address 2:280/1.5@fidonet
sysname "Joe Point"
sysop "Joe Point"
location "loopback"
nodeinfo TCP,BINKP
log $top/binkd.log
loglevel 6
conlog 0
inbound $top/inbound
inbound-nonsecure $top/inbound
node 2:280/1@fidonet 127.0.0.1:$uplink_port hatchpw
EOF

# ---- the chain, each program from our point's directory
cd "$top"
timeout $step_seconds ./gostrel NEWS "files/$file_name" >gostrel.out 2>&1 ||
    fail "gostrel ended with status $?"
grep -q 'Succesfully hatched ' gostrel.out || fail "gostrel did not hatch"
tic_name=$(entries tic)
message_name=$(entries netmail)

timeout $step_seconds "$crashmail_bin" SETTINGS "$top/crashmail.prefs" SCAN \
    >crashmail.out 2>&1 || fail "crashmail SCAN ended with status $?"
flow_files=$(cd outbound && { LC_ALL=C ls -A -- *.?lo *.?ut 2>/dev/null || true; })

timeout $step_seconds "$binkd_bin" -p -P 2:280/1 "$top/binkd.cfg" >binkd.out 2>&1 ||
    fail "binkd -p -P 2:280/1 ended with status $?"
# The server has the session's files in place once it logs the session's end.
wait_for_session $step_seconds ||
    fail "the uplink logged no complete session with 2:280/1.5"
grep -qF 'pwd protected session' uplink/binkd.log || fail "the session had no password"
stop_uplink

# ---- what arrived
received=$(entries uplink/inbound)
if [ "$form" = host ]; then
    [ "$message_name" = 2.msg ] || fail "the netmail directory holds '$message_name', not 2.msg"
    [ ! -e "netmail/$message_name" ] || fail "crashmail kept $message_name (kill/sent)"
    [ -n "$flow_files" ] || fail "crashmail wrote no flow file"
    [ -n "$tic_name" ] || fail "gostrel wrote no TIC file"
    for name in "$file_name" "$tic_name"; do
        grep -qxF -- "$name" <<<"$received" || fail "the uplink's inbound lacks $name"
    done
    if [ -f "uplink/inbound/$file_name" ] && [ -f "uplink/inbound/$tic_name" ]; then
        cmp "files/$file_name" "uplink/inbound/$file_name" >&2 ||
            fail "the uplink's $file_name is not the hatched file"
        cmp "tic/$tic_name" "uplink/inbound/$tic_name" >&2 ||
            fail "the uplink's $tic_name is not gostrel's"
        tic_text=$(tr -d '\r' <"uplink/inbound/$tic_name")
        tic_crc=$(sed -n 's/^CRC //p' <<<"$tic_text")
        file_crc=$(crc32_of "uplink/inbound/$file_name")
        [ "$tic_crc" = "$file_crc" ] ||
            fail "the TIC says CRC '$tic_crc', the file's CRC-32 is $file_crc"
        tic_file=$(sed -n 's/^File //p' <<<"$tic_text")
        [ "$tic_file" = "$file_name" ] ||
            fail "the TIC names the file '$tic_file', the uplink received $file_name"
        # The lines TIC processors ask for (FSC-0087): the uplink as To, the size the uplink
        # can check the file by, and our system on the Path with the hatch's time.
        tic_size=$(sed -n 's/^Size //p' <<<"$tic_text")
        file_size=$(stat -c %s "uplink/inbound/$file_name")
        [ "$tic_size" = "$file_size" ] ||
            fail "the TIC says Size '$tic_size', the uplink received $file_size bytes"
        grep -qx 'To 2:280/1' <<<"$tic_text" || fail "the TIC has no line 'To 2:280/1'"
        grep -qx 'Path 2:280/1\.5 [0-9][0-9]* [A-Z][a-z][a-z] .* UTC' <<<"$tic_text" ||
            fail "the TIC has no Path line for 2:280/1.5"
    fi
    # Besides the two files, only the netmail packet that carried the message.
    others=$(grep -vxF -e "$file_name" -e "$tic_name" <<<"$received" |
        grep -vx '[0-9a-f]\{8\}\.pkt' || true)
    [ -z "$others" ] || fail "the uplink's inbound also holds: $others"
else
    [ "$message_name" = 1.MSG ] || fail "the netmail directory holds '$message_name', not 1.MSG"
    [ -f netmail/1.MSG ] || fail "crashmail removed 1.MSG"
    [ -z "$flow_files" ] || fail "crashmail wrote flow files: $flow_files"
    [ -z "$received" ] || fail "the uplink received: $received"
fi
insecure=$(entries uplink/insecure)
[ -z "$insecure" ] || fail "files arrived outside the password-protected session: $insecure"

if [ "$failures" -ne 0 ]; then
    show_logs
    exit 1
fi
echo "PASS ($form form): the uplink received: $(tr '\n' ' ' <<<"$received")"
