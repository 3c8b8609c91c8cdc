#!/usr/bin/env bash
# What scripts/run does before its program starts, and scripts/test before its first build:
# - two runs started together configure and build the one build folder one after the other,
#   not both at once;
# - a run waiting for the other's build gives the prompt back at once on Ctrl+C, and a run
#   interrupted while it builds leaves the folder free for the next;
# - a relative WINEPREFIX (and FIG_RUN_BUILT) names a folder from where the user stands, not
#   inside the project; an unset WINEPREFIX stays unset; one through a link reaches
#   scripts/wine-env as named, its link not followed here.
# The scripts run from a copy of the project's scripts in a folder of the test's own, with
# stand-ins for what lies beyond these steps: CMake (on PATH) notes each step and fails the
# build, so that no run goes on to Wine; scripts/setup and the checks of scripts/test pass;
# scripts/wine-env notes what it was given, and the program it is given is a file with a
# Windows program's headers.
#
#   tests/scripts/run_start.sh
#
# Exit status: 0 passed, 1 failed, 77 skipped (flock or setsid missing; in CI, with CI set
# and not "false", that fails instead).
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"

. "$top/tests/scripts/common.sh"
need_tools flock setsid
. "$top/scripts/process-tree"
patience=$(test_patience)

work=$(mktemp -d)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
mark=$RANDOM$RANDOM
# The processes whose environment carries the test's mark.
marked() {
    local f
    for f in /proc/[0-9]*/environ; do
        grep -qsz "^FIG_RUN_TEST_MARK=$mark\$" "$f" && echo "${f//[^0-9]/}"
    done
}
finish() {
    local left
    left=$(marked)
    if [ -n "$left" ]; then
        fail "processes left: $(for p in $left; do tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null; echo; done)"
        kill $left 2>/dev/null
    fi
    rm -rf "$work"
    [ "$failures" = 0 ] && echo "scripts/run builds one at a time, and finds what the user names where they stand"
    [ "$failures" = 0 ]
}
trap 'finish; exit' EXIT
trap 'exit 1' INT TERM HUP

project="$work/project"
mkdir -p "$project/scripts" "$work/bin" "$work/user/deep"
cp "$top/scripts/run" "$top/scripts/test" "$top/scripts/process-tree" "$top/scripts/private-xvfb" "$project/scripts/"
for stand_in in setup check-includes check-names check-waits; do
    printf '#!/bin/sh\nexit 0\n' >"$project/scripts/$stand_in"
done
cat >"$project/scripts/wine-env" <<'EOF'
#!/bin/sh
echo "wine-env ${WINEPREFIX-unset} $*" >>"$FIG_TEST_LOG"
exit 5
EOF
# Each step takes FIG_TEST_STEP seconds (1); the build fails.
cat >"$work/bin/cmake" <<'EOF'
#!/bin/sh
step=${FIG_TEST_STEP:-1}
case " $* " in
*" --build "*)
    echo "$FIG_TEST_TAG build" >>"$FIG_TEST_LOG"
    sleep "$step"
    echo "$FIG_TEST_TAG built" >>"$FIG_TEST_LOG"
    exit 3 ;;
*)
    echo "$FIG_TEST_TAG configure ${WINEPREFIX-unset}" >>"$FIG_TEST_LOG"
    sleep "$step"
    echo "$FIG_TEST_TAG configured" >>"$FIG_TEST_LOG" ;;
esac
EOF
chmod +x "$project/scripts/"* "$work/bin/cmake"
# A program as built, which scripts/run looks at before it starts it: the headers of a
# 32-bit Windows program (MZ, the PE header at 64, machine i386, no DLL).
mkdir -p "$work/user/deep/built"
{ printf 'MZ'; head -c 58 /dev/zero; printf '\100\0\0\0PE\0\0\114\001'; head -c 16 /dev/zero; printf '\002\001'; } \
    >"$work/user/deep/built/figmantle.exe"
export FIG_RUN_TEST_MARK=$mark PATH="$work/bin:$PATH" DISPLAY=:none
log="$work/steps.log"
export FIG_TEST_LOG=$log

# A run in a session of its own, as from a terminal: a Ctrl+C reaches its whole group (with
# SIGINT not ignored, as a command started in the background would have it); its output
# goes to OUT; sets started.
start_run() {
    local tag=$1 out=$2
    shift 2
    FIG_TEST_TAG=$tag setsid env --default-signal=INT,QUIT "$project/scripts/run" "$@" >"$out" 2>&1 </dev/null &
    started=$!
}
# Waits up to LIMIT seconds (times the patience) for the command; fails saying WHAT.
wait_for() {
    local limit=$1 what=$2 from=$SECONDS
    shift 2
    until "$@"; do
        [ $((SECONDS - from)) -lt $((limit * patience)) ] || { fail "timed out waiting for: $what"; return 1; }
        sleep 0.1
    done
}
logged() { grep -qx "$1" "$log" 2>/dev/null; }
said() { grep -qF "$2" "$1" 2>/dev/null; }
ended() { ! kill -0 "$1" 2>/dev/null; }
# The run ends within a few seconds of the signal, with the status of an interrupted run.
ends_promptly() {
    local pid=$1 what=$2 from=$SECONDS status=0
    until ended "$pid"; do
        [ $((SECONDS - from)) -le $((5 * patience / 3)) ] || { fail "$what did not end within $((5 * patience / 3)) s"; break; }
        sleep 0.05
    done
    wait "$pid" || status=$?
    [ "$status" = 130 ] || fail "$what ended $status, not 130"
}

# Two runs at once: each configures and builds in one piece.
: >"$log"
start_run A "$work/a.txt"
a=$started
start_run B "$work/b.txt"
b=$started
wait "$a"
wait "$b"
steps=$(cut -d' ' -f1 "$log" | uniq -c | awk '{ print $1 }' | tr '\n' ' ')
[ "$steps" = "4 4 " ] || fail "the two runs' steps interleaved: $(cat "$log")"
grep -q "waiting for it" "$work/a.txt" "$work/b.txt" ||
    fail "neither run said that it waited: $(cat "$work/a.txt" "$work/b.txt")"

# Ctrl+C while waiting for another run's build, and while building.
: >"$log"
FIG_TEST_STEP=600 start_run A "$work/a.txt"
a=$started
wait_for 10 "the first run configuring" logged "A configure unset"
start_run B "$work/b.txt"
b=$started
if wait_for 10 "the second run waiting" said "$work/b.txt" "another run builds build/win32: waiting for it"; then
    kill -INT -- -"$b"
    ends_promptly "$b" "the run waiting for the build"
fi
kill -INT -- -"$a"
ends_promptly "$a" "the run interrupted while configuring"
: >"$work/c.txt"
start_run C "$work/c.txt"
c=$started
wait_for 10 "the next run building" logged "C built"
wait "$c"
! said "$work/c.txt" "waiting for it" || fail "the interrupted run left the build folder held"
! logged "B configure unset" || fail "the interrupted waiting run went on to configure"

# Folders named relative to where the user stands.
: >"$log"
(cd "$work/user/deep" && WINEPREFIX=prefix FIG_TEST_TAG=R "$project/scripts/run" >/dev/null 2>&1 </dev/null)
logged "R configure $work/user/deep/prefix" || fail "scripts/run's relative WINEPREFIX: $(cat "$log")"
: >"$log"
(cd "$work/user/deep" && env -u WINEPREFIX FIG_TEST_TAG=U "$project/scripts/run" >/dev/null 2>&1 </dev/null)
logged "U configure unset" || fail "scripts/run's unset WINEPREFIX: $(cat "$log")"
: >"$log"
(cd "$work/user/deep" && WINEPREFIX=../prefix FIG_RUN_BUILT=built "$project/scripts/run" >/dev/null 2>&1 </dev/null)
logged "wine-env $work/user/deep/../prefix wine $work/user/deep/built/figmantle.exe" ||
    fail "scripts/run's relative WINEPREFIX and FIG_RUN_BUILT: $(cat "$log")"
# A prefix named through a link reaches scripts/wine-env as named: the link is its to follow
# or refuse (another user's link in a shared folder is not followed).
: >"$log"
ln -s "$work/user/prefix" "$work/user/deep/link"
(cd "$work/user/deep" && WINEPREFIX=link FIG_RUN_BUILT=built "$project/scripts/run" >/dev/null 2>&1 </dev/null)
logged "wine-env $work/user/deep/link wine $work/user/deep/built/figmantle.exe" ||
    fail "scripts/run's WINEPREFIX through a link: $(cat "$log")"
: >"$log"
# scripts/test started by a relative name, as the user types it from where they stand.
(cd "$work/user/deep" && WINEPREFIX=prefix FIG_TEST_TAG=T ../../project/scripts/test >"$work/t.txt" 2>&1 </dev/null)
logged "T configure $work/user/deep/prefix" ||
    fail "scripts/test's relative WINEPREFIX: $(cat "$log"; tail -n 5 "$work/t.txt")"
