#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine (as root), or says what is
# missing (otherwise). Quiet when everything is there.
set -euo pipefail

need=()
have_cmd() { command -v "$1" >/dev/null 2>&1; }
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

for pair in cmake:cmake g++:g++ make:make pkg-config:pkgconf faketime:faketime tmux:tmux \
            clang++:clang setpriv:util-linux groff:groff strace:strace; do
    cmd=${pair%%:*}; pkg=${pair#*:}
    have_cmd "$cmd" || need+=("$pkg")
done
for pkg in libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev; do
    have_pkg "$pkg" || need+=("$pkg")
done

if [ ${#need[@]} -eq 0 ]; then
    exit 0
fi
if [ "$(id -u)" -eq 0 ] && have_cmd apt-get; then
    echo "Installing: ${need[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || true
    apt-get install -y -qq --no-install-recommends "${need[@]}"
else
    echo "Missing packages: ${need[*]}" >&2
    echo "Install them with: sudo apt-get install ${need[*]}" >&2
    exit 1
fi
