#!/usr/bin/env bash
# Installs gostrel and vindry with their manual pages under a prefix, or removes them.
#
#   scripts/install.sh install BIN_DIR PREFIX    # BIN_DIR: the built gostrel, vindry, settingscopy
#   scripts/install.sh uninstall PREFIX
#
# Each program keeps its settings at the end of its own executable file and saves them by
# writing a new copy beside it, so the user who runs it must be able to write both the file and
# its directory: the install warns when that user cannot. Replacing an installed program keeps
# the settings it carries: settingscopy, built with the programs, carries them over.
set -euo pipefail

programs=(gostrel vindry)
pages=(gostrel.1 vindry.1)
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
    echo "usage: $0 install BIN_DIR PREFIX | uninstall PREFIX" >&2
    exit 2
}

# The user who will run the programs: the one who called sudo, else the one running this.
run_user() {
    if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
        echo "$SUDO_USER"
    else
        id -un
    fi
}

# True when USER may write PATH.
user_may_write() {
    local user=$1 path=$2
    if [ "$user" = "$(id -un)" ]; then
        [ -w "$path" ]
    else
        setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups test -w "$path"
    fi
}

# The copy being made, removed again if the install stops half-way.
temp=''
trap '[ -z "$temp" ] || rm -f "$temp"' EXIT

# Installs SOURCE as DEST with MODE; for a PROGRAM, the settings DEST carries go along.
install_file() {
    local source=$1 dest=$2 mode=$3 program=${4:-}
    temp=$(mktemp "$(dirname "$dest")/.install.XXXXXX")
    cp "$source" "$temp"
    if [ -n "$program" ] && [ -f "$dest" ]; then
        local status=0
        "$settingscopy" "$program" "$dest" "$temp" || status=$?
        case $status in
            0) echo "  kept the settings stored in $dest" ;;
            1) ;;  # none to keep
            *)
                echo "could not carry the settings of $dest over" >&2
                exit 1
                ;;
        esac
    fi
    chmod "$mode" "$temp"
    # A rename, not a copy over the file: a program that is running keeps its old file.
    mv -f "$temp" "$dest"
    temp=''
    echo "  $dest"
}

do_install() {
    local bin_dir=$1 prefix=$2
    for program in "${programs[@]}" settingscopy; do
        if [ ! -x "$bin_dir/$program" ]; then
            echo "$bin_dir/$program is missing: run make first" >&2
            exit 1
        fi
    done
    settingscopy=$bin_dir/settingscopy
    for page in "${pages[@]}"; do
        if [ ! -f "$root/man/$page" ]; then
            echo "$root/man/$page is missing" >&2
            exit 1
        fi
    done
    local bindir=$prefix/bin mandir=$prefix/share/man/man1
    if ! mkdir -p "$bindir" "$mandir" 2>/dev/null || [ ! -w "$bindir" ] || [ ! -w "$mandir" ]; then
        echo "cannot write into $prefix: choose a PREFIX you may write (make install PREFIX=...)" >&2
        exit 1
    fi
    echo "Installing into $prefix"
    for program in "${programs[@]}"; do
        install_file "$bin_dir/$program" "$bindir/$program" 755 "$program"
    done
    for page in "${pages[@]}"; do
        install_file "$root/man/$page" "$mandir/$page" 644
    done

    local user unwritable=()
    user=$(run_user)
    for path in "$bindir" "$bindir/gostrel" "$bindir/vindry"; do
        user_may_write "$user" "$path" || unwritable+=("$path")
    done
    if [ ${#unwritable[@]} -gt 0 ]; then
        cat >&2 <<EOF
warning: $user may not write ${unwritable[*]}.
  gostrel and vindry keep their settings inside their own executable files: for $user,
  "gostrel /SETLOG", and vindry when it stores its settings after a hatch, stop with
  "Runtime error 005".
  Install where $user may write, for example: make install PREFIX=~$user/.local
EOF
    fi
    case ":$PATH:" in
        *":$bindir:"*) ;;
        *) echo "note: $bindir is not on your PATH" ;;
    esac
}

do_uninstall() {
    local prefix=$1
    for program in "${programs[@]}"; do
        rm -fv "$prefix/bin/$program"
    done
    for page in "${pages[@]}"; do
        rm -fv "$prefix/share/man/man1/$page"
    done
}

case ${1:-} in
    install)
        [ $# -eq 3 ] || usage
        do_install "$2" "$3"
        ;;
    uninstall)
        [ $# -eq 2 ] || usage
        do_uninstall "$2"
        ;;
    *) usage ;;
esac
