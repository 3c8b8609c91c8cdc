#!/usr/bin/env bash
# A command of scripts/wine-env that has a display starts with its prefix's desktop process
# running, and keeps that one process for as long as it runs: no program of it has to start
# the desktop process itself (Wine waits 10 seconds at most for one it starts, and where it
# takes longer, as emulated on a loaded machine, that program makes no window for the rest
# of its life). Wine ends a desktop process a second after the last program using it has
# gone; here it is still the same one well after a program with a window has ended, and a
# second program finds it. Once scripts/wine-env has returned, nothing of the prefix runs
# and its folder of users holds only its lock.
#
#   tests/scripts/wine_env_desktop.sh BUILD_DIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (Xvfb missing; in CI, with CI set and not
# "false", that fails instead).
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build=$(cd "$1" && pwd)
. "$top/tests/scripts/common.sh"
command -v Xvfb >/dev/null || skip "Xvfb is not installed (scripts/setup installs it)"
. "$top/scripts/process-tree"
. "$top/scripts/private-xvfb"
start_private_xvfb 160
export DISPLAY=":$xvfb_display"
# By its own path, as scripts/wine-env names it to what it starts: a build folder reached
# through a link finds the processes of the prefix too.
WINEPREFIX=$(realpath -m "$build/wpfx-desktop")
export WINEPREFIX
work=$(mktemp -d)
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
# A program that makes one window and ends.
window_program=("$build/classlib_tests.exe" --gtest_filter=WindowCreation.AttachDetachAndSubclass --gtest_brief=1)

# The command: says what it finds, a line each, for the checks below.
"$top/scripts/wine-env" bash -c '
    top=$1
    . "$top/scripts/process-tree"
    . "$top/tests/scripts/common.sh"
    shift
    desktops() { desktop_processes "prefix:$WINEPREFIX"; }
    first=$(desktops)
    echo "at the start: ${first:-none}"
    wine "$@" >/dev/null 2>&1 </dev/null
    echo "first program: $?"
    # Wine would end it a second after the program: one that ends is waited for.
    for _ in $(seq 30); do
        [ "$(desktops)" = "$first" ] || break
        sleep 0.5
    done
    echo "after the first program: $(desktops | tr "\n" " ")"
    wine "$@" >/dev/null 2>&1 </dev/null
    echo "second program: $?"
    echo "after the second program: $(desktops | tr "\n" " ")"' bash "$top" "${window_program[@]}" \
    >"$work/said.txt" 2>"$work/errors.txt" </dev/null
status=$?

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}
said() { sed -n "s/^$1: //p" "$work/said.txt"; }
[ "$status" = 0 ] || fail "scripts/wine-env ended with status $status"
first=$(said "at the start")
[[ $first =~ ^[0-9]+$ ]] || fail "no single desktop process at the command's start: $first"
[ "$(said "first program")" = 0 ] || fail "the first program made no window (status $(said "first program"))"
[ "$(said "after the first program")" = "$first " ] ||
    fail "the desktop process $first did not stay after the program: $(said "after the first program")"
[ "$(said "second program")" = 0 ] || fail "the second program made no window (status $(said "second program"))"
[ "$(said "after the second program")" = "$first " ] ||
    fail "the second program did not find the desktop process $first: $(said "after the second program")"
left=$(processes_in "$WINEPREFIX")
if [ -n "$left" ]; then
    fail "left running after scripts/wine-env returned:"
    for p in $left; do echo "   $p $(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | cut -c1-100)"; done
    kill -KILL $left 2>/dev/null
fi
users=$(prefix_users_dir "$WINEPREFIX")
[ "$(cd "$users" && ls -A)" = lock ] || fail "the prefix's folder of users holds: $(cd "$users" && ls -A | tr '\n' ' ')"
if [ "$failed" != 0 ]; then
    echo "== the command said:"
    cat "$work/said.txt"
    echo "== and on its error output:"
    tr -d '\r' <"$work/errors.txt" | tail -n 30
    exit 1
fi
echo "the command's programs found its one desktop process, ready at its start"
