#!/usr/bin/env bash
# Two programs of one Wine prefix started by two commands, as a user starts them from two
# terminals: scripts/wine-env with figmantle, then scripts/wine-env with figlate, which is
# given a segment (unsaved work). figmantle quits (a click on its window, Alt+F4): figlate
# runs on with its segment, and when it quits it asks whether to save it. Once both
# commands have returned, nothing that either started runs any more (their Wine server and
# services, qemu-i386 where Wine runs emulated). The programs are the test builds, asked
# through figdriver as the GUI scenarios ask them.
#
#   tests/scripts/wine_env_shared.sh BUILD_DIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (Xvfb or xdotool missing; in CI, with CI set
# and not "false", that fails instead).
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build=$(cd "$1" && pwd)

. "$top/tests/scripts/skip.sh"
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup installs it)"
done
. "$top/scripts/process-tree"

# Each limit is what an idle machine needs, times the patience of the GUI scenarios.
if [ -n "${GUI_PATIENCE:-}" ]; then
    patience=$GUI_PATIENCE
elif [ "$("$top/scripts/with-i386" --road)" = native ]; then
    patience=3
else
    patience=9
fi
# An X server of the test's own, started before the mark that everything after it carries.
. "$top/scripts/private-xvfb"
start_private_xvfb 150
export DISPLAY=":$xvfb_display"
new_run_mark
export WINEPREFIX="$build/wpfx-shared"
work=$(mktemp -d)
first=
second=

# Whatever way the test ends: the commands (each ends what it started), then anything of
# the test still running, which fails it.
finish() {
    local status=$1 left p
    trap - EXIT
    for p in $second $first; do kill -TERM "$p" 2>/dev/null || true; done
    for p in $second $first; do wait "$p" 2>/dev/null || true; done
    unset "$run_mark"
    left=$(end_processes_with "$run_mark=1") || true
    if [ -n "$left" ]; then
        echo "FAIL: left running after both commands returned (ended now):"
        echo "$left"
        status=1
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
    [ "$status" = 0 ] && echo "two commands in one prefix: the second program outlived the first"
    exit "$status"
}
trap 'finish 1' EXIT
trap 'exit 1' INT TERM HUP
fail() {
    local p
    echo "FAIL: $*"
    for f in first second; do
        [ -s "$work/$f.txt" ] && sed "s/^/   $f command: /" "$work/$f.txt"
    done
    kill -0 "$xvfb_pid" 2>/dev/null || echo "   the test's X server has ended"
    echo "   the test's processes:"
    for p in $(processes_with "$run_mark=1"); do
        echo "   $p $(tr '\0' ' ' 2>/dev/null <"/proc/$p/cmdline" | cut -c1-100)"
    done
    finish 1
}
step() { echo "-- $*"; }
wait_for() {
    local limit=$1 what=$2 started=$SECONDS
    shift 2
    until "$@"; do
        [ $((SECONDS - started)) -lt $((limit * patience)) ] ||
            fail "timed out after $((SECONDS - started)) s waiting for: $what"
        sleep 0.5
    done
}

# Each command takes a road of its own into Wine, as commands typed in two terminals do:
# where Wine runs emulated in a private namespace (scripts/with-i386), a namespace of its
# own. Run inside a command that took that road (scripts/wine-ctest, scripts/test), a
# command would stay in its namespace; in a user and mount namespace with an empty
# binfmt_misc of its own, scripts/with-i386 chooses afresh. (Where Wine runs natively, or
# through the machine's own binfmt_misc, commands share the machine's namespace.)
own_road() {
    if [ "${FIG_I386_ROAD:-}" = private ] && unshare --user --map-root-user --mount true 2>/dev/null; then
        env -u FIG_I386_ROAD unshare --user --map-root-user --mount sh -c \
            'mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null; exec "$@"' sh "$@"
    else
        "$@"
    fi
}
# The driver is a Wine program too: it runs on this test's road, outside both commands,
# and asks the test hook that was made last (figlate's, once figlate runs).
ask() {
    timeout $((20 * patience)) "$top/scripts/with-i386" wine "$build/figdriver.exe" "$@" \
        2>/dev/null </dev/null | tr -d '\r'
}
# A program of this test running under Wine (not a script that names it). Until the first
# one runs, the driver is not started: in a prefix without a server it would start one, and
# the prefix's services, under scripts/wine-env as it sets the prefix up.
under_wine() {
    local p
    for p in $(processes_with "$run_mark=1"); do
        tr '\0' ' ' 2>/dev/null <"/proc/$p/cmdline" | grep -q "lib/wine/wine.* .*$1" && return 0
    done
    return 1
}
# A program's main window (its class) as main-windows gives it: left top right bottom.
main_window() { ask main-windows | awk -F'|' -v class="$1" '$1 == class { print $3; exit }'; }
shown() { [ -n "$(main_window "$1")" ]; }
ended() { ! kill -0 "$1" 2>/dev/null; }

step "figmantle through one scripts/wine-env"
own_road "$top/scripts/wine-env" wine "$build/figmantle_test.exe" >"$work/first.txt" 2>&1 </dev/null &
first=$!
wait_for 90 "figmantle under Wine" under_wine 'figmantle_test\.exe'
wait_for 90 "figmantle's main window" shown YRN4MainWin

step "figlate through another, given a segment"
own_road "$top/scripts/wine-env" wine "$build/figlate_test.exe" >"$work/second.txt" 2>&1 </dev/null &
second=$!
wait_for 90 "figlate's main window" shown YRN4LaterMainWin
[ "$(ask build-segment 100 100 200 150)" = ok ] || fail "no segment in figlate"
[ "$(ask objects | grep -c .)" = 3 ] || fail "figlate's sketch: $(ask objects | tr '\n' ' ')"

step "figmantle quits: a click on its window, uncovered, and Alt+F4"
ask minimise >/dev/null
uncovered() { [ "$(main_window YRN4LaterMainWin)" != "$(main_window YRN4MainWin)" ]; }
wait_for 20 "figlate minimised" uncovered
read -r l _ _ b <<<"$(main_window YRN4MainWin)"
[ -n "$b" ] || fail "no figmantle window: $(ask main-windows | tr '\n' ' ')"
# Its status bar, which does nothing else.
xdotool mousemove $((l + 60)) $((b - 10)) click 1
sleep 1
xdotool key alt+F4
wait_for 30 "the first command to return" ended "$first"
wait "$first"
first=

step "figlate runs on with its segment, and asks to save it when it quits"
ended "$second" && fail "figlate ended with the first command"
shown YRN4LaterMainWin || fail "figlate does not answer: $(ask main-windows | tr '\n' ' ')"
[ "$(ask objects | grep -c .)" = 3 ] || fail "figlate's sketch is not what it was: $(ask objects | tr '\n' ' ')"
ask command 57665 >/dev/null
save_asked() { ask dialog | grep -qF "|Save changes to Untitled 1?|"; }
wait_for 20 "the question whether to save the sketch" save_asked
read -r l t r b <<<"$(ask dialog | awk -F'|' '$1 == 7 { print $4 }')"
[ -n "$b" ] || fail "no No button in the question: $(ask dialog | tr '\n' ' ')"
xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
wait_for 30 "the second command to return" ended "$second"
wait "$second"
second=
finish 0
