# Sourced by the end-to-end runs of the Windows programs under wine.
#
#   require_wine EXE [COMMAND...]
#
# Sets `wine64` to the wine to run EXE with (wine made ready by scripts/wine-ready.sh) and
# `exe_bin` to EXE's absolute path. When EXE, wine64 or one of the COMMANDs is missing: exit 77
# (skipped) when not root; as root `make test` builds and installs them first, so there a
# missing one is a failure (exit 1).
require_wine() {
    local exe=$1
    shift
    local here missing=
    here=$(dirname "${BASH_SOURCE[0]}")
    [ -f "$exe" ] || missing="$exe (make windows)"
    local command
    for command in "$@"; do
        command -v "$command" >/dev/null || missing="${missing:+$missing, }$command"
    done
    if [ -z "$missing" ] && ! wine64=$("$here/../../scripts/wine-ready.sh" 2>/dev/null); then
        missing="wine64 (apt-get install wine64)"
    fi
    if [ -n "$missing" ]; then
        if [ "$(id -u)" -ne 0 ]; then
            echo "SKIP: needs $missing"
            exit 77
        fi
        echo "FAIL: missing $missing; make test builds and installs what it needs" >&2
        exit 1
    fi
    exe_bin=$(realpath "$exe")
    export WINEDEBUG=-all
}

# The command words that run a program under the frozen clock `$1` ("1994-03-15 14:30:42"),
# one per line: libfaketime preloaded straight into the program where Debian puts it, else the
# faketime wrapper. The wrapper shares a semaphore among the processes it starts, named after
# its own process id; one left behind by a killed run can stall a later run whose wrapper gets
# that id again, so the preload is used whenever it can be.
frozen_clock() {
    local library
    for library in /usr/lib/*/faketime/libfaketime.so.1; do
        if [ -f "$library" ]; then
            printf '%s\n' env "LD_PRELOAD=$library" "FAKETIME=$1"
            return
        fi
    done
    printf '%s\n' faketime -f "$1"
}
