#!/usr/bin/env bash
# scripts/run without a display, when its VNC server or its web bridge starts but never
# listens: the run stops within its limit, says which server on which port, and leaves
# none of its processes. The servers are stand-ins on PATH: one that listens on the port
# it is given (as the real one would) and one that lives without ever listening. And when
# a tool of that road is not installed: the run names it and the command that installs it
# for who runs it (root, or another user, who needs root for it), before it starts
# anything. Run as root, the test runs again as an ordinary user made for it. The run stops
# before Wine is reached, so no program needs to be built.
#
#   tests/scripts/run_server_limit.sh
#
# Exit status: 0 passed, 1 failed, 77 skipped (Xvfb, xauth or python3 missing; in CI, with CI
# set and not "false", that fails instead).
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"

. "$top/tests/scripts/common.sh"
need_tools Xvfb xauth python3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A server that listens on the port after the option naming it (-rfbport N, or the
# bridge's 127.0.0.1:N), and one that never does.
# The stand-in names the interpreter itself: a python3 on PATH may be a shim that takes
# seconds to start on a busy machine, longer than the limit given to the run.
python=$(python3 -c 'import sys; print(sys.executable)')
{ echo "#!$python"; cat <<'EOF'
import socket, sys, time
args = sys.argv[1:]
port = int(args[args.index("-rfbport") + 1]) if "-rfbport" in args else \
    int(next(a for a in args if a.startswith("127.0.0.1:")).split(":")[1])
s = socket.socket()
s.bind(("127.0.0.1", port))
s.listen()
time.sleep(600)
EOF
} >"$work/listens"
printf '#!/bin/sh\nexec sleep 600\n' >"$work/silent"
chmod +x "$work/listens" "$work/silent"

# The program as built, which scripts/run looks at before anything starts: the headers of a
# 32-bit Windows program (MZ, the PE header at 64, machine i386, no DLL).
{ printf 'MZ'; head -c 58 /dev/zero; printf '\100\0\0\0PE\0\0\114\001'; head -c 16 /dev/zero; printf '\002\001'; } \
    >"$work/figmantle.exe"

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# The processes whose environment carries the mark.
marked() {
    local f
    for f in /proc/[0-9]*/environ; do
        grep -qsz "^FIG_RUN_TEST_MARK=$1\$" "$f" && echo "${f//[^0-9]/}"
    done
}

limit=3
# silent server, the other one, what the message names
while read -r silent other name; do
    mark=$RANDOM$RANDOM
    mkdir -p "$work/bin-$name"
    ln -sf "$work/silent" "$work/bin-$name/$silent"
    ln -sf "$work/listens" "$work/bin-$name/$other"
    web_port=$(free_port)
    started=$SECONDS
    status=0
    out=$(env -u DISPLAY -u XAUTHORITY PATH="$work/bin-$name:$PATH" FIG_RUN_BUILT="$work" \
              NOVNC_PORT="$web_port" FIG_RUN_LISTEN_SECONDS=$limit FIG_RUN_TEST_MARK=$mark \
              timeout 120 "$top/scripts/run" 2>&1 </dev/null) || status=$?
    took=$((SECONDS - started))
    [ "$status" = 1 ] || fail "$name silent: scripts/run ended $status after ${took} s: $out"
    grep -qE "run: $name runs but has not listened on port [0-9]+ for $limit s" <<<"$out" ||
        fail "$name silent: scripts/run said: $out"
    ! grep -q "open http" <<<"$out" || fail "$name silent: an address was printed: $out"
    left=$(marked "$mark")
    if [ -n "$left" ]; then
        fail "$name silent: processes left: $(for p in $left; do tr '\0' ' ' <"/proc/$p/cmdline"; echo; done)"
        kill $left 2>/dev/null
    fi
done <<'CASES'
x11vnc websockify x11vnc
websockify x11vnc websockify
CASES

# A tool out of reach: PATH holds every command of its folders but that one. The command
# that installs it is the one that works for who runs the test: scripts/setup itself for
# root; for another user, that command as root, through sudo where PATH has it, the road
# into Wine asked for kept.
emulate_words=${FIG_I386_EMULATE:+env FIG_I386_EMULATE=$(printf '%q' "$FIG_I386_EMULATE") }
setup_words=$emulate_words$(printf '%q' "$top/scripts/setup")
# tool | its package | sudo on PATH
while read -r tool package sudo; do
    mark=$RANDOM$RANDOM
    bin="$work/without-$tool"
    mkdir -p "$bin"
    IFS=: read -ra folders <<<"$PATH"
    for folder in "${folders[@]}"; do
        [ -d "$folder" ] && ln -s "$folder"/* "$bin"/ 2>/dev/null
    done
    # The others of the road, and sudo, are only looked for: a stand-in serves where the
    # host has none.
    for other in Xvfb x11vnc websockify xauth sudo; do
        [ -e "$bin/$other" ] || { printf '#!/bin/sh\nexit 1\n' >"$bin/$other"; chmod +x "$bin/$other"; }
    done
    rm -f "$bin/$tool"
    [ "$sudo" = yes ] || rm -f "$bin/sudo"
    if [ "$(id -u)" = 0 ]; then
        install="($setup_words $package installs it)"
    elif [ "$sudo" = yes ]; then
        install="(installing it needs root: sudo $setup_words $package)"
    else
        install="(installing it needs root: as root, run $setup_words $package)"
    fi
    status=0
    out=$(env -u DISPLAY -u XAUTHORITY PATH="$bin" FIG_RUN_BUILT="$work" NOVNC_PORT="$(free_port)" \
              FIG_RUN_TEST_MARK=$mark timeout 60 "$top/scripts/run" 2>&1 </dev/null) || status=$?
    [ "$status" = 1 ] || fail "$tool missing, sudo $sudo: scripts/run ended $status: $out"
    [ "$out" = "run: $tool is missing, which the program needs to be shown without a display $install" ] ||
        fail "$tool missing, sudo $sudo: scripts/run said: $out"
    left=$(marked "$mark")
    if [ -n "$left" ]; then
        fail "$tool missing: processes left: $(for p in $left; do tr '\0' ' ' <"/proc/$p/cmdline"; echo; done)"
        kill $left 2>/dev/null
    fi
done <<'CASES'
Xvfb xvfb yes
x11vnc x11vnc no
websockify websockify yes
xauth xauth no
CASES

# Root passes every permission check and runs scripts/setup itself: the test runs again as
# an ordinary user.
if [ "$(id -u)" = 0 ]; then
    status=0
    (run_as_user fig-run-user "$0") || status=$?
    case $status in
    0) ;;
    77) echo "SKIP: the cases as an ordinary user (why is said above)" ;;
    *) fail "the cases as an ordinary user" ;;
    esac
fi

[ "$failures" = 0 ] || exit 1
echo "scripts/run with a server that never listens, or a tool missing: all cases passed"
