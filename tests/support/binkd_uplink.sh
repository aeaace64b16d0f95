# An uplink for the tests that carry a hatch to it: binkd as 2:280/1 on 127.0.0.1, knowing the
# point 2:280/1.5 and its session password. Sourced by bash scripts (tests/e2e/fidonet_chain.sh,
# tests/docs/readme_test.sh):
#
#   find_fidonet_tools                        # sets crashmail_bin and binkd_bin, or exits
#   start_uplink DIR PASSWORD SECONDS BINKD   # DIR/inbound receives; sets uplink_port, uplink_pid
#   wait_for_session SECONDS                  # true once a session with 2:280/1.5 ended well
#   stop_uplink                               # call it on every way out (an EXIT trap)
#
# start_uplink returns 1, the server stopped, when binkd listens on no port it tried. The server
# lives at most SECONDS; its log is DIR/binkd.log.
uplink_pid=''
uplink_port=''
uplink_dir=''

# crashmail and binkd, wherever Debian puts them: exits 77 (skipped) when either is missing
# and we may not install them, 1 when we may (scripts/install-deps.sh should have).
find_fidonet_tools() {
    crashmail_bin=$(PATH=$PATH:/usr/sbin:/sbin command -v crashmail || true)
    binkd_bin=$(PATH=$PATH:/usr/sbin:/sbin command -v binkd || true)
    if [ -z "$crashmail_bin" ] || [ -z "$binkd_bin" ]; then
        if [ "$(id -u)" -ne 0 ]; then
            echo "SKIP: needs crashmail and binkd (sudo apt-get install crashmail binkd)"
            exit 77
        fi
        echo "FAIL: crashmail or binkd is missing; scripts/install-deps.sh installs them" >&2
        exit 1
    fi
}

# Waits until the uplink's log shows a session with the point that ended well; false when it
# does not within SECONDS.
wait_for_session() {
    local _
    for _ in $(seq 1 $(($1 * 10))); do
        grep -qF 'done (from 2:280/1.5@fidonet, OK' "$uplink_dir/binkd.log" 2>/dev/null &&
            return 0
        sleep 0.1
    done
    return 1
}

# Ends the uplink's server: `timeout` leads a process group of its own, binkd and the session
# processes it forks included, so the whole group gets the signal.
stop_uplink() {
    if [ -n "$uplink_pid" ]; then
        kill -TERM -- "-$uplink_pid" 2>/dev/null || true
        wait "$uplink_pid" 2>/dev/null || true
        uplink_pid=''
    fi
}

# Ports in the listening state (upper-case hex, as /proc/net/tcp shows them).
uplink_listening_ports() {
    cat /proc/net/tcp /proc/net/tcp6 2>/dev/null |
        awk 'NR > 1 && $4 == "0A" { sub(/.*:/, "", $2); print $2 }'
}

# A port taken between our look and binkd's bind makes binkd stop at once ("bind(): Address
# already in use"); then another port is tried.
start_uplink() {
    local dir=$1 password=$2 seconds=$3 binkd=$4 port _
    uplink_dir=$dir
    mkdir -p "$dir/inbound" "$dir/insecure" "$dir/outbound"
    for _ in 1 2 3 4 5 6 7 8; do
        port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
        if uplink_listening_ports | grep -qx "$(printf '%04X' "$port")"; then continue; fi
        cat >"$dir/binkd.cfg" <<CFG
domain fidonet $dir/outbound 2
address 2:280/1@fidonet
sysname "Uplink"
sysop "Uplink Sysop"
location "loopback"
nodeinfo TCP,BINKP
log $dir/binkd.log
loglevel 6
conlog 0
listen 127.0.0.1
iport $port
inbound $dir/inbound
inbound-nonsecure $dir/insecure
node 2:280/1.5@fidonet - $password
CFG
        rm -f "$dir/binkd.log"
        timeout "$seconds" "$binkd" -s "$dir/binkd.cfg" >"$dir/console.txt" 2>&1 &
        uplink_pid=$!
        # Listening is waited for through a sixth of the server's life.
        for _ in $(seq 1 $((seconds * 10 / 6))); do
            if grep -qF "listen on 127.0.0.1:$port" "$dir/binkd.log" 2>/dev/null; then
                uplink_port=$port
                return 0
            fi
            kill -0 "$uplink_pid" 2>/dev/null || break
            sleep 0.1
        done
        # A server that ran this long without listening has no taken port: give up.
        kill -0 "$uplink_pid" 2>/dev/null && break
        stop_uplink
    done
    stop_uplink
    return 1
}
