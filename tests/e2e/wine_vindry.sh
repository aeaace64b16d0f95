#!/usr/bin/env bash
# vindry.exe under wine and the Linux vindry, each in a terminal of its own (tmux), as a user
# runs them: the same fields typed, Hatch pressed at the same frozen time. The message and the
# TIC file must be equal byte for byte, and so must the screens that say "File is hatched !",
# characters and colours.
# Both store the same settings at their own end (vindry.exe by renaming itself away, as Windows
# will not let a running program be replaced; the leftover goes at its next start). Esc must
# then end the program with status 0 and the terminal showing the shell again; Ctrl+C in
# vindry.exe must end it the way Ctrl+C ends a console program, also with the terminal given
# back and nothing written. Wine's drive Z: is the host's root, so the file
# name typed, Z:\TMP\..., names the same file for both programs.
#
#   wine_vindry.sh VINDRY VINDRY.EXE
#
# Exit 77 (skipped) when vindry.exe, wine64 or tmux is missing and we are not root; as root
# `make test` builds and installs them first, so there a missing one is a failure.
set -euo pipefail
usage="usage: $0 VINDRY VINDRY.EXE"
vindry_bin=$(realpath "${1:?$usage}")
exe_bin=${2:?$usage}
here=$(dirname "$(realpath "$0")")

# shellcheck source=tests/e2e/wine_common.sh
. "$here/wine_common.sh"
require_wine "$exe_bin" tmux

# Short names: the subject holds the file's and the TIC file's full names in 71 characters.
top=$(mktemp -d /tmp/wv.XXXXXX)
socket=wine-vindry-$$
tmux() { command tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmux kill-server 2>/dev/null || true; rm -rf "$top"' EXIT
dos_top=Z:$(printf '%s' "$top" | tr '/a-z' '\\A-Z')

mkdir -p "$top/NET" "$top/TIC"
printf 'The file that is hatched.\r\n' >"$top/FILE.ZIP"
cp "$vindry_bin" "$top/vindry"
cp "$exe_bin" "$top/vindry.exe"

fail() {
    echo "FAIL: ${session:+$session: }$*" >&2
    [ -z "${session:-}" ] || tmux capture-pane -p -t "$session" >&2 || true
    exit 1
}

# The pane's text, trailing blanks cut.
screen() { tmux capture-pane -p -t "$session" | sed 's/ *$//'; }

# Waits up to 30 s until the pane shows $1 (or, with "!", no longer shows it).
wait_for() {
    local negate=
    if [ "$1" = "!" ]; then
        negate=1
        shift
    fi
    for _ in $(seq 150); do
        if screen | grep -qF -- "$1"; then
            [ -n "$negate" ] || return 0
        else
            [ -z "$negate" ] || return 0
        fi
        sleep 0.2
    done
    fail "waited for ${negate:+the end of }'$1'"
}

# Waits for the program of the pane to end; prints its exit status.
wait_exit() {
    for _ in $(seq 150); do
        if [ -s "$top/$session.status" ]; then
            cat "$top/$session.status"
            return 0
        fi
        sleep 0.2
    done
    fail "the program did not end"
}

# Starts `$@` in an 80x25 pane named $session under the frozen clock; the pane keeps the last
# screen after the program ends and its status goes to $top/$session.status. The shell that
# waits for it ignores Ctrl+C, so that it outlives the program it is sent to.
start() {
    local clock
    clock=$(frozen_clock '1994-03-15 14:30:42' | while IFS= read -r word; do printf "'%s' " "$word"; done)
    tmux start-server \; set -g status off \; set -g escape-time 0 \; \
        set -g remain-on-exit on \; new-session -d -s "$session" -x 80 -y 25 \
        -e LANG=C.UTF-8 -e WINEDEBUG=-all -e TZ=UTC \
        "trap '' INT; cd '$top' && $clock$*; echo \$? >'$top/$session.status'"
    wait_for "Esc Cancel"
}

# Types every field, hatches, keeps the screen that reports it, and quits with Esc; the files
# written go to $top/$session/.
hatch() {
    start "$@"
    local text
    for text in net "Jan Smit" 2:280/100.5 Uplink 2:280/1 newfiles "$dos_top\\FILE.ZIP" \
        "A new file to test" SECRET tic; do
        tmux send-keys -t "$session" -l -- "$text"
        tmux send-keys -t "$session" Tab
    done
    wait_for "Path to Tic file  TIC"
    tmux send-keys -t "$session" Enter
    wait_for "File is hatched !"
    tmux capture-pane -p -e -t "$session" >"$top/$session.screen"
    tmux send-keys -t "$session" Enter
    wait_for ! "File is hatched !"
    tmux send-keys -t "$session" Escape
    local status
    status=$(wait_exit)
    [ "$status" -eq 0 ] || fail "$session ended with $status"
    ! screen | grep -qF "Esc Cancel" || fail "$session left its screen behind"
    mkdir "$top/$session"
    mv "$top/NET/"* "$top/TIC/"* "$top/$session/"
}

session=linux
hatch ./vindry
session=windows
hatch "$wine64" vindry.exe

ls "$top/linux" "$top/windows"
[ "$(ls "$top/linux")" = "$(ls "$top/windows")" ] || fail "different files"
for file in $(ls "$top/linux"); do
    cmp "$top/linux/$file" "$top/windows/$file" || fail "$file differs"
done
diff "$top/linux.screen" "$top/windows.screen" || fail "the screens differ"
# The settings each program appended to itself.
stored() { tail -c +$(($(stat -c %s "$2") + 1)) "$1"; }
[ "$(stored "$top/vindry" "$vindry_bin" | wc -c)" -gt 0 ] || fail "vindry stored no settings"
cmp <(stored "$top/vindry" "$vindry_bin") <(stored "$top/vindry.exe" "$exe_bin") ||
    fail "the stored settings differ"
saved_exe=$(sha256sum <"$top/vindry.exe")

# Ctrl+C: the console program's end (STATUS_CONTROL_C_EXIT, 0xC000013A; wine passes on its
# low byte), the terminal given back, nothing written.
session=interrupted
start "$wine64" vindry.exe
tmux send-keys -t "$session" -l net
wait_for "Path to Netmail  NET"
tmux send-keys -t "$session" C-c
status=$(wait_exit)
[ "$status" -eq $((0x3A)) ] || fail "Ctrl+C ended vindry.exe with $status"
! screen | grep -qF "Esc Cancel" || fail "Ctrl+C left the screen behind"
[ -z "$(find "$top/NET" "$top/TIC" -mindepth 1)" ] || fail "Ctrl+C wrote files"
[ "$(sha256sum <"$top/vindry.exe")" = "$saved_exe" ] || fail "vindry.exe changed"
leftovers=$(cd "$top" && ls -d vindry.exe?* 2>/dev/null || true)
[ -z "$leftovers" ] || fail "the save's leftover stayed: $leftovers"
echo "PASS: vindry.exe hatches as vindry does, and gives the terminal back"
