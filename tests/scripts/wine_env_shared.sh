#!/usr/bin/env bash
# Commands of one Wine prefix, as a user starts them from several terminals, and what each
# leaves to the others however it ends. After each part nothing that its commands started
# runs any more (their Wine server and services, their watchers, qemu-i386 where Wine runs
# emulated), and the prefix's folder of users holds nothing but its lock.
#  1. scripts/wine-env with figmantle, then scripts/wine-env with figlate, which is given a
#     segment (unsaved work), and figlate's scripts/wine-env is killed (KILL). figmantle
#     quits (a click on its window, Alt+F4 once it has the keyboard): figlate runs on with
#     its segment, and when it quits it asks whether to save it.
#  2. A command killed while Wine's notepad runs: once notepad has gone, so has the server.
#     Then a server started by hand, with notepad started by hand: a command runs and ends,
#     and leaves both running.
#  3. A Ctrl-C (INT to its process group) while a command's end waits for the prefix's lock,
#     and one while a command runs and the lock is held: the command gives its prompt back
#     within a few seconds, and nothing of it is left once the lock is free.
#  4. Two commands that end at the same moment.
#  5. Two commands with a display, each in a process group of its own as a terminal runs it:
#     a Ctrl-C (INT), and then a closed terminal (HUP), to the group of the command that
#     started the prefix's desktop holder. The holder, and the desktop process it keeps, run
#     on for the other command, whose next program finds them; both go with that command.
# The output of a killed command holds no report of bash's on the killed job.
# The programs are the test builds, asked through figdriver as the GUI scenarios ask them.
#
#   tests/scripts/wine_env_shared.sh BUILD_DIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (Xvfb or xdotool missing; in CI, with CI set
# and not "false", that fails instead).
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build=$(cd "$1" && pwd)

. "$top/tests/scripts/common.sh"
begin_prefix_test 150 wpfx-shared
work=$(mktemp -d)
# The commands started (process ids), and processes held stopped.
commands=()
held=()

# Whatever way the test ends: the commands (each ends what it started), then anything of
# the test still running, which fails it.
finish() {
    local p
    trap - EXIT
    [ ${#held[@]} -eq 0 ] || kill -CONT "${held[@]}" 2>/dev/null
    for p in "${commands[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
    for p in "${commands[@]}"; do wait "$p" 2>/dev/null || true; done
    end_prefix_test "$1" \
        "commands of one prefix: each program outlived the others' ends, and nothing was left" "$work"
}
trap 'finish 1' EXIT
trap 'exit 1' INT TERM HUP
fail() {
    local p f
    echo "FAIL: $*"
    for f in "$work"/*.txt; do
        [ -s "$f" ] && sed "s/^/   $(basename "$f" .txt) command: /" "$f"
    done
    kill -0 "$xvfb_pid" 2>/dev/null || echo "   the test's X server has ended"
    echo "   the test's processes:"
    for p in $(processes_with "$run_mark=1"); do
        echo "   $p $(tr '\0' ' ' 2>/dev/null <"/proc/$p/cmdline" | cut -c1-100)"
    done
    echo "   the prefix's folder of users: $(cd "$users" && ls -A | tr '\n' ' ')"
    finish 1
}

# start_command NAME [setsid] COMMAND...: scripts/wine-env with COMMAND, in the background
# (its output in NAME.txt), its process id in started; with setsid, in a session and
# process group of its own, as a terminal runs it, INT and QUIT at their defaults (a shell
# starts what it runs in the background with them ignored, where a terminal's Ctrl-C ends
# its command).
start_command() {
    local name=$1 session=()
    shift
    [ "$1" != setsid ] || { session=(setsid env --default-signal=INT,QUIT); shift; }
    own_road "$work/$name.txt" "${session[@]}" "$top/scripts/wine-env" "$@" >/dev/null 2>&1 </dev/null &
    started=$!
    commands+=("$started")
}
# The scripts/wine-env below a command's process that runs its command (on the emulated
# road, the child of scripts/with-i386).
inner_script() {
    local p
    for p in $(descendants "$1") "$1"; do
        tr '\0' ' ' 2>/dev/null <"/proc/$p/cmdline" | grep -q '^bash [^ ]*/scripts/wine-env ' && echo "$p"
    done
}
# The driver is a Wine program too: it runs on this test's road, outside the commands,
# and asks the test hook that was made last (figlate's, once figlate runs).
ask() {
    timeout $((20 * patience)) "$top/scripts/with-i386" wine "$build/figdriver.exe" "$@" \
        2>/dev/null </dev/null | tr -d '\r'
}
# A program of this test running under Wine (not a script that names it), its process id.
# Until the first one runs, the driver is not started: in a prefix without a server it
# would start one, and the prefix's services, under scripts/wine-env as it sets the prefix up.
under_wine() {
    local p cmd
    for p in $(processes_with "$run_mark=1"); do
        cmd=$(tr '\0' ' ' 2>/dev/null <"/proc/$p/cmdline") || continue
        # Where Wine runs emulated its loader stands first; where it runs natively, Wine has
        # written the program's own path over the process's arguments.
        if grep -q "lib/wine/wine.* .*$1" <<<"$cmd" || grep -Eq "^[^ ]*$1( |\$)" <<<"$cmd"; then
            echo "$p"
        fi
    done
    return 0
}
running() { [ -n "$(under_wine "$1")" ]; }
# The window that has the keyboard belongs to the program (a pattern, as under_wine takes).
has_keyboard() {
    local p
    p=$(xdotool getwindowfocus getwindowpid 2>/dev/null) || return 1
    grep -qx "$p" <<<"$(under_wine "$1")"
}
# bash's report of a job that a signal ended ("line N: PID Killed COMMAND") in the output of
# the command NAME.
no_job_report() { ! grep -qE '^[^ ]*: line [0-9]+: +[0-9]+ Killed ' "$work/$1.txt"; }
# A program's main window (its class) as main-windows gives it: left top right bottom.
main_window() { ask main-windows | awk -F'|' -v class="$1" '$1 == class { print $3; exit }'; }
shown() { [ -n "$(main_window "$1")" ]; }
returned() {
    local p
    for p in "$@"; do
        wait_for 60 "the command $p to return" ended "$p"
        wait "$p" 2>/dev/null
    done
    wait_for 60 "nothing of the commands left" all_gone
}
# until_file NAME GO: a command that says it runs (the file NAME.run in the test's
# folder), then ends when the file GO appears there.
until_file() { echo "touch '$work/$1.run'; until [ -e '$work/$2' ]; do sleep 0.2; done"; }

step "figmantle through one scripts/wine-env"
start_command first wine "$build/figmantle_test.exe"
first=$started
wait_for 90 "figmantle under Wine" running 'figmantle_test\.exe'
wait_for 90 "figmantle's main window" shown YRN4MainWin

step "figlate through another, given a segment"
start_command second wine "$build/figlate_test.exe"
second=$started
wait_for 90 "figlate's main window" shown YRN4LaterMainWin
[ "$(ask build-segment 100 100 200 150)" = ok ] || fail "no segment in figlate"
[ "$(ask objects | grep -c .)" = 3 ] || fail "figlate's sketch: $(ask objects | tr '\n' ' ')"

step "figlate's scripts/wine-env killed"
script=$(inner_script "$second")
[ -n "$script" ] || fail "no scripts/wine-env below the second command"
kill -KILL "$script"

step "figmantle quits: a click on its window, uncovered, and Alt+F4"
ask minimise >/dev/null
uncovered() { [ "$(main_window YRN4LaterMainWin)" != "$(main_window YRN4MainWin)" ]; }
wait_for 20 "figlate minimised" uncovered
read -r l _ _ b <<<"$(main_window YRN4MainWin)"
[ -n "$b" ] || fail "no figmantle window: $(ask main-windows | tr '\n' ' ')"
# Its status bar, which does nothing else; the keys go where the keyboard is.
xdotool mousemove $((l + 60)) $((b - 10)) click 1
wait_for 20 "figmantle to have the keyboard" has_keyboard 'figmantle_test\.exe'
xdotool key alt+F4
wait_for 30 "the first command to return" ended "$first"
wait "$first"

step "figlate runs on with its segment, and asks to save it when it quits"
running 'figlate_test\.exe' || fail "figlate ended with the first command"
shown YRN4LaterMainWin || fail "figlate does not answer: $(ask main-windows | tr '\n' ' ')"
[ "$(ask objects | grep -c .)" = 3 ] || fail "figlate's sketch is not what it was: $(ask objects | tr '\n' ' ')"
[ "$(ask command 57665)" = ok ] || fail "figlate took no Quit"
save_asked() { ask dialog | grep -qF "|Save changes to Untitled 1?|"; }
wait_for 20 "the question whether to save the sketch" save_asked
read -r l t r b <<<"$(ask dialog | awk -F'|' '$1 == 7 { print $4 }')"
[ -n "$b" ] || fail "no No button in the question: $(ask dialog | tr '\n' ' ')"
xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
returned "$second"
no_job_report second || fail "bash's report of the killed job: $(cat "$work/second.txt")"

step "a command killed while notepad runs, then notepad ends"
start_command third wine notepad
third=$started
wait_for 90 "notepad under Wine" running 'notepad\.exe'
script=$(inner_script "$third")
[ -n "$script" ] || fail "no scripts/wine-env below the command"
kill -KILL "$script"
running 'notepad\.exe' || fail "notepad ended with its command's scripts/wine-env"
# shellcheck disable=SC2046
kill -TERM $(under_wine 'notepad\.exe')
returned "$third"
no_job_report third || fail "bash's report of the killed job: $(cat "$work/third.txt")"

step "a server started by hand, with notepad: a command runs and ends, and leaves both"
wineserver -p || fail "no server started by hand"
server=
for p in $(processes_with "$run_mark=1"); do
    read -r comm 2>/dev/null <"/proc/$p/comm" && [[ $comm == wineserver* ]] && server=$p
done
[ -n "$server" ] || fail "the server started by hand does not run"
server_started=$(process_started "$server")
"$top/scripts/with-i386" wine notepad >/dev/null 2>&1 </dev/null &
by_hand=$!
wait_for 90 "notepad under Wine" running 'notepad\.exe'
notepad=$(under_wine 'notepad\.exe')
notepad_started=$(process_started "$notepad")
start_command fourth true
fourth=$started
wait_for 60 "the command to return" ended "$fourth"
wait "$fourth"
same_process "$server" "$server_started" || fail "the server started by hand was stopped"
same_process "$notepad" "$notepad_started" || fail "notepad under the server started by hand was ended"
wineserver -k
wait_for 60 "notepad to end with its server" ended "$by_hand"
wait "$by_hand"
wait_for 60 "nothing of the server started by hand left" all_gone

for moment in "as its end waits for" "as it runs, another holding"; do
    step "a Ctrl-C to a command $moment the prefix's lock: its prompt comes back at once"
    rm -f "$work"/fifth.*
    start_command fifth setsid bash -c "$(until_file fifth fifth.go)"
    fifth=$started
    wait_for 90 "the command to run" test -e "$work/fifth.run"
    script=$(inner_script "$fifth")
    [ -n "$script" ] || fail "no scripts/wine-env below the command"
    exec {held_lock}>>"$users/lock"
    flock "$held_lock"
    if [ "$moment" = "as its end waits for" ]; then
        touch "$work/fifth.go"
        wait_for 30 "the command's end to wait for the lock" waiting_at_lock 1
    fi
    kill -INT -- "-$(ps -o pgid= -p "$script" | tr -d ' ')"
    returns_promptly "$fifth" "the lock held"
    wait "$fifth"
    # What it leaves ends once the lock is free.
    exec {held_lock}>&-
    returned "$fifth"
done

step "two commands that end at the same moment"
start_command sixth bash -c "$(until_file sixth both.go)"
sixth=$started
start_command seventh bash -c "$(until_file seventh both.go)"
seventh=$started
wait_for 90 "the first command to run" test -e "$work/sixth.run"
wait_for 90 "the second command to run" test -e "$work/seventh.run"
scripts=("$(inner_script "$sixth")" "$(inner_script "$seventh")")
[ -n "${scripts[0]}" ] && [ -n "${scripts[1]}" ] || fail "no scripts/wine-env below a command"
exec {held_lock}>>"$users/lock"
flock "$held_lock"
touch "$work/both.go"
wait_for 30 "both ends to wait for the lock" waiting_at_lock 2
# Their parents are held until both scripts have ended: one that has ended looks like a
# running process until its parent takes its exit status, and the two ends fall into that
# moment, each after the other has gone, as they do on a loaded machine.
for s in "${scripts[@]}"; do held+=("$(ps -o ppid= -p "$s" | tr -d ' ')"); done
case " ${held[*]} " in *" $$ "*) fail "a command's scripts/wine-env runs as the test's child" ;; esac
kill -STOP "${held[@]}"
exec {held_lock}>&-
script_gone() { ! same_process "$1" "$(process_started "$1" 2>/dev/null)"; }
for s in "${scripts[@]}"; do wait_for 60 "the scripts/wine-env $s to end" script_gone "$s"; done
kill -CONT "${held[@]}"
held=()
returned "$sixth" "$seventh"

# The process group of a command started with setsid (that of its scripts/wine-env).
command_group() { ps -o pgid= -p "$(inner_script "$1")" | tr -d ' '; }
for signal in INT HUP; do
    step "$signal to the group of the command that started the desktop's holder, while another runs"
    rm -f "$work"/holder-*
    start_command holder-first setsid bash -c "$(until_file holder-first holder-first.go)"
    holder_first=$started
    wait_for 90 "the first command to run" test -e "$work/holder-first.run"
    read -r holder holder_started 2>/dev/null <"$users/desktop" || fail "no holder of the desktop recorded"
    same_process "$holder" "$holder_started" || fail "the desktop's holder $holder does not run"
    desktop=$(desktop_processes "$run_mark=1")
    [[ $desktop =~ ^[0-9]+$ ]] || fail "not one desktop process: $desktop"
    # The second command runs a program with a window once told to, then waits to be ended.
    start_command holder-second setsid bash -c "touch '$work/holder-second.run'
        until [ -e '$work/holder-second.go' ]; do sleep 0.2; done
        wine '$build/classlib_tests.exe' --gtest_filter=WindowCreation.AttachDetachAndSubclass \
            --gtest_brief=1 >/dev/null 2>&1 </dev/null
        echo \$? >'$work/holder-second.status'
        until [ -e '$work/holder-second.end' ]; do sleep 0.2; done"
    holder_second=$started
    wait_for 90 "the second command to run" test -e "$work/holder-second.run"
    kill -"$signal" -- "-$(command_group "$holder_first")"
    wait_for 60 "the first command to return" ended "$holder_first"
    wait "$holder_first"
    same_process "$holder" "$holder_started" || fail "the desktop's holder ended with the first command's group"
    touch "$work/holder-second.go"
    wait_for 120 "the second command's program" test -s "$work/holder-second.status"
    [ "$(cat "$work/holder-second.status")" = 0 ] ||
        fail "the second command's program made no window (status $(cat "$work/holder-second.status"))"
    [ "$(desktop_processes "$run_mark=1")" = "$desktop" ] ||
        fail "the desktop process $desktop did not serve the second command: $(desktop_processes "$run_mark=1" | tr '\n' ' ')"
    touch "$work/holder-second.end"
    returned "$holder_second"
done
finish 0
