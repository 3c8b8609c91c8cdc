#!/usr/bin/env bash
# A stand-in for a command (wine, wineboot, wineserver, mv), put first in PATH by a test of
# the scripts under the command's name (a link to this file): it makes the moment the test
# interrupts at happen, whatever Wine's speed, instead of the test looking for it.
#
# Every call is the real command's (the first of its name in PATH after the stand-in's
# folder, which is left out of what the real command hands on), but the one that the test
# holds: the first (or the FIG_HOLD_NTH-th) call "NAME ARGS..." matching the pattern
# FIG_HOLD_CALL and WINEPREFIX matching FIG_HOLD_PREFIX (bash patterns; any prefix when
# unset). Held before the real command runs
# (FIG_HOLD_WHEN before) or after it has ended (after), the stand-in writes its process id
# into the pipe FIG_HOLD_DIR/at and waits until a line comes through FIG_HOLD_DIR/go; then
# it goes on (with the real command's status, when after). The test reads the first and
# writes the second (tests/scripts/common.sh: hold_at, wait_held, let_go). With FIG_HOLD_WHEN
# killed, the call ends on KILL instead, without running the real command (each that
# matches, with FIG_HOLD_NTH every), leaving its process id in FIG_HOLD_DIR/killed.PID.
name=${0##*/}
here=${0%/*}
path=
IFS=: read -r -a dirs <<<"$PATH"
for d in "${dirs[@]}"; do
    [ "$d" = "$here" ] || path+=${path:+:}$d
done
export PATH=$path
real=$(type -P "$name") || { echo "$name: not found beside its stand-in" >&2; exit 127; }

# FIG_CALLS_LOG, when set, names a file where every call is noted, a line each.
call="$name${1+ $*}"
[ -z "${FIG_CALLS_LOG:-}" ] || printf '%s\n' "$call" >>"$FIG_CALLS_LOG" 2>/dev/null || true

# The prefix by its path: scripts/wine-env gives its commands the folder it holds, through a
# descriptor (/proc/self/fd/N).
prefix=${WINEPREFIX:-}
case $prefix in /proc/self/fd/*) prefix=$(realpath -m -- "$prefix") ;; esac
held() {
    local n=1
    [ -n "${FIG_HOLD_DIR:-}" ] && [ -n "${FIG_HOLD_CALL:-}" ] || return 1
    # shellcheck disable=SC2053
    [[ $call == $FIG_HOLD_CALL ]] && [[ $prefix == ${FIG_HOLD_PREFIX:-*} ]] || return 1
    # Only the Nth call that matches: each call that matches takes the next number. (Every
    # one, where the Nth is "every".)
    until mkdir "$FIG_HOLD_DIR/held.$n" 2>/dev/null; do
        [ -d "$FIG_HOLD_DIR/held.$n" ] || return 1
        n=$((n + 1))
    done
    [ "$n" = "${FIG_HOLD_NTH:-1}" ] || [ "${FIG_HOLD_NTH:-}" = every ]
}
hold() {
    echo $$ >"$FIG_HOLD_DIR/at"
    read -r _ <"$FIG_HOLD_DIR/go"
}
if held "$@"; then
    # (killed: the call ends on KILL, as a process that Wine's server ends does, the test
    # told; it is not held.)
    if [ "${FIG_HOLD_WHEN:-}" = killed ]; then
        echo $$ >"$FIG_HOLD_DIR/killed.$$"
        kill -KILL $$
    fi
    if [ "${FIG_HOLD_WHEN:-before}" = before ]; then
        hold
        exec "$real" "$@"
    fi
    status=0
    "$real" "$@" || status=$?
    hold
    exit "$status"
fi
exec "$real" "$@"
