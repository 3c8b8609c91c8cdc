#!/usr/bin/env bash
# The watcher of scripts/wine-env (scripts/process-tree's watch_prefix_user) pauses without
# a process of its own, and nothing it started is left once TERM has ended it, at any moment:
# while the user's script runs, and once it has gone (the watcher carrying on for it), when
# TERM also ends the command's program and the user at once. scripts/with-i386 pauses the
# same way (nap). Everything the watcher starts carries this test's mark.
#
#   tests/scripts/watcher_pauses.sh
#
# Exit status: 0 passed, 1 failed.
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
. "$top/scripts/process-tree"
new_run_mark
dir=$(mktemp -d)
users=$dir/.fig-users
mkdir -p "$users"
script=
# Only this shell's own end clears up, not that of a child that a TERM reaches before it
# runs the watcher.
trap '[ "$BASHPID" != $$ ] || { kill -KILL $script 2>/dev/null; rm -rf "$dir"; }' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# wait_until SECONDS WHAT COMMAND...: COMMAND answers yes within the limit.
wait_until() {
    local limit=$1 what=$2 started=$SECONDS
    shift 2
    until "$@"; do
        [ $((SECONDS - started)) -lt "$limit" ] || { fail "$what: not within $limit s"; return 1; }
        sleep 0.05
    done
}
start_watcher() {
    local started
    started=$(process_started "$script")
    bash -c '. "$1"; shift; watch_prefix_user "$@"' bash "$top/scripts/process-tree" \
        "$users" "$script" "$started" "$program_mark" </dev/null >/dev/null 2>>"$dir/watcher-errors" &
    watcher=$!
    # A signal that reaches the child before it runs the watcher is this shell's to take.
    wait_until 20 "the watcher running" runs_watcher
}
runs_watcher() { grep -qsF watch_prefix_user "/proc/$watcher/cmdline"; }
# It pauses: its descriptor that never gets data is open (it opens it at the start), or
# it has a sleep of its own, which no_children then finds.
pausing() {
    local f
    for f in /proc/"$watcher"/fd/*; do
        case $(readlink "$f" 2>/dev/null) in *fig-nap.*) return 0 ;; esac
    done
    pgrep -x -P "$watcher" sleep >/dev/null
}
# Over a second and a half, at no look does the watcher have a process of its own (named
# COMM when given: once its script has gone, it looks for the command's programs each second).
no_children() {
    local children
    for _ in $(seq 15); do
        children=$(ps -o pid=,comm=,args= --ppid "$watcher" | awk -v comm="${2:-}" 'comm == "" || $2 == comm')
        [ -z "$children" ] || { fail "$1: the watcher pauses with a process of its own: $children"; return 1; }
        sleep 0.1
    done
}
ended_clean() {
    local left p
    wait "$watcher" 2>/dev/null
    left=$(processes_with "$run_mark=1")
    [ -z "$left" ] || {
        fail "$1: left running after the watcher ended:"
        for p in $left; do echo "   $p $(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | cut -c1-100)"; done
        # shellcheck disable=SC2086
        kill -KILL $left 2>/dev/null
    }
}
program_mark=FIG_WATCHER_PAUSES_PROGRAM_$$

# The user's script runs: TERM at moments from the watcher's start to well into its pauses.
env -u "$run_mark" sleep 600 &
script=$!
for delay in 0 0.001 0.003 0.01 0.03 0.1 0.3 1 1.5; do
    start_watcher
    sleep "$delay"
    kill -TERM "$watcher"
    ended_clean "TERM $delay s after the watcher started, its script running"
done
start_watcher
wait_until 20 "the watcher pausing" pausing && no_children "its script running"
kill -TERM "$watcher"
ended_clean "TERM while the watcher pauses, its script running"

# The script has gone and the command's program runs: the watcher keeps the user live; TERM
# ends the program and the user at once.
start_watcher
printf '%s %s %s %s\n' "$(process_started "$script")" "$program_mark" "$watcher" \
    "$(process_started "$watcher")" >"$users/$script"
env "$program_mark=1" sleep 600 &
program=$!
program_start=$(process_started "$program")
program_gone() { ! same_process "$program" "$program_start"; }
wait_until 20 "the watcher pausing" pausing
{ kill -KILL "$script"; wait "$script"; } 2>/dev/null
# Once it has seen that the script went, it looks for the command's programs each second,
# with processes of its own; until then it starts none.
has_children() { [ -n "$(ps -o pid= --ppid "$watcher")" ]; }
wait_until 20 "the watcher carrying on for its script" has_children &&
    no_children "its script gone, the program running" sleep
[ -f "$users/$script" ] || fail "the user ended while its program ran"
kill -TERM "$watcher"
wait_until 20 "the program ended by the watcher's TERM" program_gone
wait "$program" 2>/dev/null
ended_clean "TERM while the watcher carries on for its script"
[ ! -e "$users/$script" ] || fail "the user's record is left: $(cat "$users/$script")"

[ ! -s "$dir/watcher-errors" ] || { echo "the watcher said:"; cat "$dir/watcher-errors"; }
[ "$failures" = 0 ] || exit 1
echo "the watcher's pauses: nothing left"
