#!/usr/bin/env bash
# The test programs that make windows, started where no window can be made (a display that
# no X server holds): each stops before its first test with a line that says so, after
# Wine's own error (scripts/wine-env keeps Wine's err lines), ends with status 1, and none
# crashes on a window it did not make. Run under scripts/wine-env's road into Wine (CTest
# does so in the Windows run); the programs run in a prefix of the test's own.
#
#   no_window_check.sh BUILD_DIR PROGRAM...
set -uo pipefail
top="$(cd "$(dirname "$0")/../../.." && pwd)"
build=$(cd "$1" && pwd)
shift
# A display number that no X server of this machine holds (as scripts/private-xvfb looks).
n=700
while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] ||
      grep -q "@/tmp/.X11-unix/X${n}\$" /proc/net/unix 2>/dev/null; do
    n=$((n + 1))
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One command for all of them: the prefix is set up once.
DISPLAY=":$n" WINEPREFIX="$build/wpfx-no-window" timeout 1200 "$top/scripts/wine-env" bash -c '
    work=$1
    shift
    for program; do
        timeout 300 wine "$program" >"$work/${program##*/}.txt" 2>&1 </dev/null
        echo $? >"$work/${program##*/}.status"
    done' bash "$work" "$@" >"$work/wine-env.txt" 2>&1
failed=0
for program in "$@"; do
    name=${program##*/}
    out=$(tr -d '\r' <"$work/$name.txt" 2>/dev/null)
    status=$(cat "$work/$name.status" 2>/dev/null)
    fail() {
        echo "FAIL ($name): $*"
        failed=1
    }
    [ "$status" = 1 ] || fail "ended with status ${status:-none}, not 1"
    grep -q '^no window can be made in this session, so no test runs: CreateWindowExA' <<<"$out" ||
        fail "did not say that no window can be made"
    grep -q ':err:' <<<"$out" || fail "no error of Wine's in its output"
    ! grep -q '^crash: ' <<<"$out" || fail "crashed"
    ! grep -q '^\[ RUN ' <<<"$out" || fail "ran tests"
    if [ "$failed" != 0 ]; then
        echo "== its output:"
        head -n 40 <<<"$out"
    fi
done
if [ "$failed" != 0 ] && [ -s "$work/wine-env.txt" ]; then
    echo "== scripts/wine-env said:"
    cat "$work/wine-env.txt"
fi
[ "$failed" = 0 ] && echo "each stopped before its tests, saying that no window can be made"
exit "$failed"
