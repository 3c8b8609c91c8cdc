#!/usr/bin/env bash
# The watcher of scripts/wine-env (scripts/process-tree's watch_prefix_user) pauses without
# a process of its own, and nothing it started is left once TERM has ended it, at any moment:
# while the user's script runs, and once it has gone (the watcher carrying on for it), when
# TERM also ends the command's program and the user at once. Its pause has no name either: no
# file is left in its temporary folder, also when TERM comes as the pause is being made, in
# the watcher's first milliseconds. scripts/with-i386 pauses the same way (nap). Everything
# the watcher starts carries this test's mark.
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
# The watchers' temporary folder.
naps=$dir/tmp
mkdir -p "$users" "$naps"
script=
script_start=
# Only this shell's own end clears up, not that of a child that a TERM reaches before it
# runs the watcher. The script is ended there only while it runs: once it has gone, its
# number may be another process's.
trap '[ "$BASHPID" != $$ ] || { ! same_process "$script" "$script_start" || kill -KILL "$script" 2>/dev/null; rm -rf "$dir"; }' EXIT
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
    TMPDIR=$naps bash -c '. "$1"; shift; watch_prefix_user "$@"' bash "$top/scripts/process-tree" \
        "$users" "$script" "$started" "$program_mark" </dev/null >/dev/null 2>>"$dir/watcher-errors" &
    watcher=$!
    # A signal that reaches the child before it runs the watcher is this shell's to take.
    # Looked for without a process or a pause of this shell's, so that the watcher is
    # found within its first milliseconds.
    local since=$SECONDS
    until runs_watcher; do
        [ $((SECONDS - since)) -lt 20 ] || { fail "the watcher running: not within 20 s"; return 1; }
    done
}
runs_watcher() {
    local args=()
    mapfile -d '' -t args 2>/dev/null <"/proc/$watcher/cmdline"
    [[ ${args[2]:-} == *watch_prefix_user* ]]
}
# It pauses: a pipe that never gets data is open for reading and writing (it opens it at the
# start), or it has a sleep of its own, which no_children then finds.
pausing() {
    local f flags
    for f in /proc/"$watcher"/fd/*; do
        [ -p "$f" ] || continue
        flags=$(sed -n 's/^flags:[[:space:]]*//p' "/proc/$watcher/fdinfo/${f##*/}" 2>/dev/null)
        [ $((8#${flags:-0} & 3)) != 2 ] || return 0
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
script_start=$(process_started "$script")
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
# TERM at each of its first 20 milliseconds, over and over: its pause is made then. The
# delays are waits for data on a pipe of this test's own that never gets any (a
# here-string's, opened again for writing too), without a process that could be taken for
# one the watcher left.
exec {pipe}<<<''
exec {tick}<>"/proc/self/fd/$pipe" {pipe}<&-
read -r -u "$tick" _
for round in $(seq 6); do
    for delay in 0 0.002 0.004 0.006 0.008 0.01 0.012 0.014 0.016 0.018 0.02; do
        start_watcher || break 2
        read -r -t "$delay" -u "$tick" _
        kill -TERM "$watcher"
        ended_clean "TERM $delay s after the watcher started (round $round)"
    done
done
exec {tick}<&-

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
# with processes of its own; until then it starts none. Each lives for milliseconds, which a
# look may miss for seconds on a busy machine, but the faults of the processes it has
# waited for are counted in its own record (cminflt, the eleventh field of its stat).
has_had_children() {
    local stat
    read -r stat 2>/dev/null <"/proc/$watcher/stat" || return 1
    stat=${stat##*) }
    # shellcheck disable=SC2086
    set -- $stat
    [ "${9:-0}" -gt 0 ] || [ -n "$(ps -o pid= --ppid "$watcher")" ]
}
wait_until 20 "the watcher carrying on for its script" has_had_children &&
    no_children "its script gone, the program running" sleep
[ -f "$users/$script" ] || fail "the user ended while its program ran"
kill -TERM "$watcher"
wait_until 20 "the program ended by the watcher's TERM" program_gone
wait "$program" 2>/dev/null
ended_clean "TERM while the watcher carries on for its script"
[ ! -e "$users/$script" ] || fail "the user's record is left: $(cat "$users/$script")"

# The end of an interrupted user, left to a process of its own, takes only the record of its
# script's start: a record of the same number and another start is a later process's, given
# that number once the script had gone, and neither it nor what carries its mark is ended.
later_mark=FIG_WATCHER_PAUSES_LATER_$$
env "$later_mark=1" sleep 600 &
later=$!
later_start=$(process_started "$later")
printf '%s %s %s %s\n' "$later_start" "$later_mark" "" "" >"$users/$later"
TMPDIR=$naps timeout -s KILL 20 bash -c '. "$1"; shift; end_prefix_user_later "$@"' bash "$top/scripts/process-tree" \
    "$users" "$later" $((later_start - 1)) </dev/null >/dev/null 2>>"$dir/watcher-errors" ||
    fail "the end of an earlier process of the same number waited on the later one's record"
exec {lock}>>"$users/lock"
leave_prefix "$users" "$later" "$lock" quiet $((later_start - 1))
exec {lock}>&-
same_process "$later" "$later_start" && [ -f "$users/$later" ] ||
    fail "the end of an earlier process of the same number ended the later one"
kill "$later" 2>/dev/null
wait "$later" 2>/dev/null
rm -f "$users/$later"

# end_tree ends a child of this script's with what it started, and leaves a number that is no
# child of its own (a child gone and waited for, its number since taken by another process).
sh -c 'sleep 600' &
child=$!
other=$( (sleep 600 >/dev/null 2>&1 & echo $!) )
other_start=$(process_started "$other")
wait_until 20 "the child's sleep" eval '[ -n "$(ps -o pid= --ppid "$child")" ]'
below=$(ps -o pid= --ppid "$child")
below=${below//[^0-9]/}
below_start=$(process_started "$below")
end_tree "$child" "$other"
wait "$child" 2>/dev/null
below_gone() { ! same_process "$below" "$below_start"; }
wait_until 20 "what end_tree's child started ended with it" below_gone
sleep 0.5
same_process "$other" "$other_start" || fail "end_tree ended a process that is no child of the script's"
kill "$other" "$below" 2>/dev/null

left=$(ls -A "$naps")
[ -z "$left" ] || fail "the watchers left in their temporary folder: $(echo $left)"
[ ! -s "$dir/watcher-errors" ] || { echo "the watcher said:"; cat "$dir/watcher-errors"; }
[ "$failures" = 0 ] || exit 1
echo "the watcher's pauses: nothing left"
