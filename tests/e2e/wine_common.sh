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
