#!/usr/bin/env bash
# The first start of a new Wine prefix, ended as a user ends it at moments of the prefix's
# making, and the start after it. Each moment is made to happen, whatever Wine's speed: a
# stand-in for the command that the start runs then, first in PATH, holds it there until
# the test has sent its signal (tests/scripts/held_command.sh). A new prefix is made in the
# scripts' folder inside the prefix's folder and moved into place once made.
#  A. Ctrl+C (INT to the process group) just before wineboot begins the prefix;
#  B. a closed terminal (HUP) once Wine has made it, before its settings;
#  C. TERM while it is given its settings, in a folder of the user's with a file in it;
#  D. KILL of the whole command once Wine has made it, and again during its settings: the
#     next start says in a line that a start was killed then, and makes it anew;
#  E. KILL while the made prefix is moved into a folder of the user's, between two renames:
#     the next start finishes the move; and Ctrl+C there, and while the names to move are
#     listed: the command finishes it itself;
#     a registry of the user's put in the folder there is kept, the start refused saying so
#     (no move writes over a name), and once it is moved aside the next start moves in;
#  F. TERM while the prefix's desktop starts, once the prefix is in place;
#  G. two first starts, the second waiting for the first (it says so): Ctrl+C to the first
#     while it makes the prefix; the second makes it and runs its program.
#  H. Wine's making ended by a KILL that the start did not send, as Wine's server ends a
#     making's process (a stand-in for wineboot ends so): the start makes it again, and says
#     so; ended so twice, the start is refused in one true sentence, and nothing is left.
#  I. KILL to the command's scripts/wine-env alone while Wine makes the prefix: the command
#     gives its prompt back within seconds (what its watcher carries on for is the making,
#     which it ends at once), and the next start makes the prefix anew.
# An interrupted command gives its prompt back within a few seconds, quietly (it was asked
# to end what it started), ends all it started and leaves no file in the temporary folder:
# what it made is gone at once, the prefix's folder as it was before (not there, or the
# user's file alone). Only a killed command leaves its making, which the next start clears.
# Each next command runs a program that makes a window. Last, a font whose copy was cut
# short (the settings step ended before its end) is copied whole by the next start.
#
#   tests/scripts/wine_env_first_start.sh BUILD_DIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (Xvfb or xdotool missing; in CI, with CI set
# and not "false", that fails instead).
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build=$(cd "$1" && pwd -P)

. "$top/tests/scripts/common.sh"
begin_prefix_test 170 wpfx-first-start
state=$(prefix_scripts_dir "$WINEPREFIX")
making="$state/making"
work=$(mktemp -d)
# The commands' temporary folder, where Wine keeps its server's folder too.
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
use_stand_ins find
road=$("$top/scripts/with-i386" --road)
first=
second=
# A program that makes one window and ends.
window_program=(wine "$build/classlib_tests.exe" --gtest_filter=WindowCreation.AttachDetachAndSubclass
                --gtest_brief=1)

finish() {
    trap - EXIT
    [ -z "$first" ] || kill -TERM -- "-$first" 2>/dev/null || true
    [ -z "$first" ] || wait "$first" 2>/dev/null || true
    [ -z "$second" ] || kill -TERM "$second" 2>/dev/null || true
    [ -z "$second" ] || wait "$second" 2>/dev/null || true
    end_prefix_test "$1" "first starts ended at every moment: each next start ran its program" \
        "$work" "$WINEPREFIX"
}
trap 'finish 1' EXIT
trap 'exit 1' INT TERM HUP
fail() {
    echo "FAIL: $*"
    show_outputs
    echo "   the prefix's folder holds: $(cd "$WINEPREFIX" 2>/dev/null && ls -A | tr '\n' ' ')"
    finish 1
}

# The first command, in a session and process group of its own as a terminal runs it, with
# INT and QUIT back at their defaults (a shell leaves them ignored in what it starts in the
# background, where a terminal's Ctrl+C does end its command), on a road of its own.
start_first() {
    setsid env --default-signal=INT,QUIT bash -c '. "$1/tests/scripts/common.sh"; shift; own_road "$@"' \
        bash "$top" "$work/first.txt" "$top/scripts/wine-env" "${window_program[@]}" >/dev/null 2>&1 </dev/null \
        {hold_at_fd}>&- {hold_go_fd}>&- &
    first=$!
}
# Files left in the temporary folder, but Wine's server's folders.
temporary_left() { find "$TMPDIR" -mindepth 1 -maxdepth 1 ! -name 'wine-*' -printf '%f '; }
# The prefix's folder, as it is: its entries with the sums of its files (but the registry's,
# which Wine's server writes anew as it ends).
folder_now() {
    [ -e "$WINEPREFIX" ] || { echo "not there"; return 0; }
    (cd "$WINEPREFIX" && find . -printf '%p %y\n' | LC_ALL=C sort &&
        find . -type f ! -name '*.reg' -exec md5sum {} + | LC_ALL=C sort)
}
# interrupt SIGNAL [WHAT]: SIGNAL to the first command's process group, held at its moment;
# then it has to end within a few seconds, saying nothing of what it ended, and, unless
# another command of the prefix runs (second), to leave nothing running, no file in the
# temporary folder and the prefix's folder as it was (WHAT, when given, says what else it
# may say).
interrupt() {
    kill -"$1" -- "-$first"
    returns_promptly "$first"
    wait "$first"
    first=
    no_hold
    ! grep -q "ended what the command left running" "$work/first.txt" ||
        fail "the interrupted command named what it ended, as left behind"
    ! grep -v "${2:-^$}" "$work/first.txt" | grep -q 'wine-env:' ||
        fail "the interrupted command said: $(cat "$work/first.txt")"
    [ -n "$second" ] || after_interrupted
}
after_interrupted() {
    wait_for 60 "nothing of the interrupted command left" all_gone
    [ -z "$(temporary_left)" ] || fail "left in the temporary folder: $(temporary_left)"
    [ "$(folder_now)" = "$folder_before" ] ||
        fail "the prefix's folder is not as it was: $(cd "$WINEPREFIX" 2>/dev/null && ls -A | tr '\n' ' ')"
}
# killed: KILL to the first command's whole process group, held at its moment, as an
# out-of-memory killer or a kill -9 of the terminal's job ends it.
killed() {
    kill -KILL -- "-$first"
    wait "$first" 2>/dev/null
    first=
    no_hold
    # The killed scripts/with-i386 could not remove its own file: not the next start's.
    rm -f "$TMPDIR"/with-i386-ends.*
    # What the killed command's watcher says of what it ends goes where the command's output
    # went, as to the terminal the command ran in: not into the next command's.
    mv -f "$work/first.txt" "$work/killed.txt"
}
# next_start SAID: the next command runs the window program; SAID is a pattern (grep -E) of
# the line it must say once (that it makes the prefix anew), or nothing when it must say none.
next_start() {
    local status=0 said
    timeout $((300 * patience)) "$top/scripts/wine-env" "${window_program[@]}" \
        >"$work/next.txt" 2>&1 </dev/null {hold_at_fd}>&- {hold_go_fd}>&- || status=$?
    [ "$status" = 0 ] || fail "the next command's program ended with status $status"
    said=$(grep -c "^wine-env: " "$work/next.txt")
    if [ -n "$1" ]; then
        [ "$said" = 1 ] && grep -qxE -- "$1" "$work/next.txt" ||
            fail "the next command did not say once: $1"
    else
        [ "$said" = 0 ] || fail "the next command said: $(grep '^wine-env: ' "$work/next.txt")"
    fi
    [ ! -e "$making" ] || fail "the scripts' folder still holds a making"
    [ -f "$WINEPREFIX/system.reg" ] || fail "no prefix at $WINEPREFIX"
    wait_for 60 "nothing of the next command left" all_gone
    [ -z "$(temporary_left)" ] || fail "left in the temporary folder: $(temporary_left)"
}
# What a text says, as a pattern of grep -E.
literal() { sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$1"; }
anew() { echo "wine-env: an earlier first start of the Wine prefix $WINEPREFIX was killed $1: making it anew"; }
# A folder of the user's, with a file of theirs, as the prefix's folder.
users_folder() {
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    echo "mine" >"$WINEPREFIX/notes.txt"
    folder_before=$(folder_now)
}
no_folder() {
    rm -rf "$WINEPREFIX"
    folder_before=$(folder_now)
}
# The moments, each the first call of a command that matches.
wineboot_making=("wineboot -i" "*/.fig-scripts/making")
settings_making=("wine reg add *" "*/.fig-scripts/making")

step "A: Ctrl+C (INT) just before wineboot begins the prefix"
no_folder
hold_at before "${wineboot_making[@]}"
start_first
wait_held "wineboot to begin the prefix"
interrupt INT

step "B: a closed terminal (HUP) once Wine has made the prefix"
hold_at after "${wineboot_making[@]}"
start_first
wait_held "Wine to make the prefix"
[ -f "$making/drive_c/windows/system32/kernel32.dll" ] ||
    fail "held after Wine's making, the making has no libraries"
interrupt HUP

step "C: TERM while the prefix is given its settings, in a folder of the user's"
users_folder
hold_at before "${settings_making[@]}"
start_first
wait_held "the settings step"
interrupt TERM

step "D: KILL once Wine has made the prefix, and while it is given its settings"
hold_at after "${wineboot_making[@]}"
start_first
wait_held "Wine to make the prefix"
killed
[ -d "$making" ] || fail "a killed making was not left for the next start"
hold_at before "${settings_making[@]}"
# The next start clears the killed one's making, and is killed in its settings step.
start_first
wait_held "the settings step"
grep -qxF "$(anew "while Wine made it")" "$work/first.txt" ||
    fail "the start after a killed making did not say it makes the prefix anew: $(cat "$work/first.txt")"
killed
next_start "$(literal "$(anew "while its settings were written")")"
[ "$(cat "$WINEPREFIX/notes.txt")" = mine ] || fail "the user's file in the folder is gone"

step "E: KILL between two renames of the move into a folder of the user's"
users_folder
moving_registry=("mv -n -T -- */making/system.reg *")
hold_at before "${moving_registry[@]}"
start_first
wait_held "the registry's move"
killed
[ -f "$state/made" ] && [ -d "$WINEPREFIX/drive_c" ] && [ ! -e "$WINEPREFIX/system.reg" ] ||
    fail "the move was not cut short between two renames"
next_start ""
[ "$(cat "$WINEPREFIX/notes.txt")" = mine ] || fail "the user's file in the folder is gone"
[ ! -e "$state/made" ] || fail "the making is still marked as made"
# move_interrupted WHAT HOLD_AT...: Ctrl+C to a first start in a folder of the user's, held
# at a moment of its move (hold_at's words): the command finishes the move, says nothing,
# and ends; the next start runs.
move_interrupted() {
    local what=$1
    shift
    users_folder
    hold_at before "$@"
    start_first
    wait_held "$what"
    kill -INT -- "-$first"
    let_go
    returns_promptly "$first"
    wait "$first"
    first=
    no_hold
    [ -f "$WINEPREFIX/system.reg" ] && [ ! -e "$making" ] ||
        fail "the move interrupted at $what was not finished: $(cat "$work/first.txt")"
    ! grep -q 'wine-env:' "$work/first.txt" || fail "the command said: $(cat "$work/first.txt")"
    wait_for 60 "nothing of the interrupted command left" all_gone
    next_start ""
}
step "   Ctrl+C there: the command finishes the move, and ends"
move_interrupted "the registry's move" "${moving_registry[@]}"
step "   Ctrl+C while the names to move are listed: the command finishes the move, and ends"
# (The first such listing looks for names the folder holds already; the second is the move's.)
move_interrupted "the listing of the names to move" "find . -mindepth 1 -maxdepth 1 ! -name system.reg *" "*" 2
step "   a registry of the user's put in the folder just before the registry's move: kept"
users_folder
hold_at before "${moving_registry[@]}"
start_first
wait_held "the registry's move"
echo "my own" >"$WINEPREFIX/system.reg"
let_go
status=0
wait "$first" || status=$?
first=
no_hold
[ "$status" = 125 ] || fail "the start whose registry's name was taken ended with status $status"
grep -qxF "wine-env: the folder $WINEPREFIX was given a 'system.reg' of its own while the prefix made for it was moved in: that is kept, and the prefix's other parts wait in $making. Move the 'system.reg' of yours elsewhere and start again." \
    "$work/first.txt" || fail "the start whose registry's name was taken said: $(cat "$work/first.txt")"
[ "$(cat "$WINEPREFIX/system.reg")" = "my own" ] || fail "the user's system.reg was written over"
[ "$(cat "$WINEPREFIX/notes.txt")" = mine ] || fail "the user's file in the folder is gone"
wait_for 60 "nothing of the refused command left" all_gone
mv -T -- "$WINEPREFIX/system.reg" "$work/system.reg.mine"
next_start ""
[ "$(cat "$work/system.reg.mine")" = "my own" ] || fail "the user's system.reg moved aside changed"

step "F: TERM while the desktop starts, the prefix made"
folder_before=$(folder_now)
hold_at before "wine */.fig-scripts/desktop-holder.exe"
start_first
wait_held "the desktop's holder to start"
interrupt TERM
next_start ""

step "   a font copy cut short in the settings step: the next start copies it whole"
fonts="$WINEPREFIX/drive_c/windows/Fonts"
font=$(find /usr/share/wine/fonts -name '*.ttf' -size +4k -print -quit)
[ -n "$font" ] || fail "no font of Wine's to copy"
rm -f "$fonts/${font##*/}"
head -c 1000 "$font" >"$fonts/.${font##*/}.fig-copy"
rm -f "$WINEPREFIX/.fig-prefix-settings-2"
next_start "$(literal "wine-env: in the Wine prefix $WINEPREFIX, which these scripts did not make,").*: ${font##*/}"
cmp -s "$font" "$fonts/${font##*/}" || fail "the font cut short was not copied again"
[ -z "$(find "$fonts" -name '.*.fig-copy')" ] || fail "a copy cut short was left among the fonts"

step "G: two first starts; Ctrl+C (INT) to the one making the prefix, the other waiting"
no_folder
hold_at before "${wineboot_making[@]}"
start_first
wait_held "wineboot to begin the prefix"
own_road "$work/second.txt" "$top/scripts/wine-env" "${window_program[@]}" {hold_at_fd}>&- {hold_go_fd}>&- &
second=$!
wait_for 60 "the second command to say that it waits for the first" grep -q \
    "^wine-env: another command of the Wine prefix $WINEPREFIX is making it or starting its desktop: waiting for it\$" \
    "$work/second.txt"
interrupt INT
status=0
wait "$second" || status=$?
second=
[ "$status" = 0 ] || fail "the second command's program ended with status $status"
! grep -q "making it anew" "$work/second.txt" || fail "the second command found a making of the first"
[ -f "$WINEPREFIX/system.reg" ] || fail "the second command made no prefix"
wait_for 60 "nothing of the commands left" all_gone

step "H: the making ended by KILL that the start did not send, as Wine's server ends it: made again"
no_folder
hold_at killed "${wineboot_making[@]}"
killed_line="wine-env: the making of the Wine prefix $WINEPREFIX was ended by KILL, which this start did not send (Wine's making (wineboot -i) ended with status 137): making it again"
next_start "$(literal "$killed_line")"
no_hold
step "   ended so every time: refused in a true sentence, nothing left"
no_folder
hold_at killed "${wineboot_making[@]}" every
status=0
timeout $((300 * patience)) "$top/scripts/wine-env" "${window_program[@]}" \
    >"$work/killed-twice.txt" 2>&1 </dev/null {hold_at_fd}>&- {hold_go_fd}>&- || status=$?
no_hold
[ "$status" = 125 ] || fail "a making ended by KILL twice: status $status"
[ "$(grep '^wine-env: ' "$work/killed-twice.txt" | grep -v "^wine-env: Wine's last messages")" = "$killed_line"$'\n'"wine-env: could not make the Wine prefix $WINEPREFIX: Wine's making (wineboot -i) ended with status 137: the making was ended by KILL a second time, which this start did not send. Nothing of the making was left" ] ||
    fail "a making ended by KILL twice said: $(cat "$work/killed-twice.txt")"
! grep -q 'Killed' "$work/killed-twice.txt" || fail "a shell's own line was said: $(cat "$work/killed-twice.txt")"
after_interrupted

step "I: KILL to the command's scripts/wine-env alone while Wine makes the prefix"
# What the killed script's watcher carries on for is the making alone, the scripts' own: it
# ends at once, and the command gives its prompt back within seconds, saying so where
# scripts/with-i386 waits for it.
no_folder
hold_at before "${wineboot_making[@]}"
start_first
wait_held "wineboot to begin the prefix"
script=
for p in $(descendants "$first"); do
    tr '\0' ' ' 2>/dev/null <"/proc/$p/cmdline" | grep -q '^bash [^ ]*/scripts/wine-env ' && script=$p
done
[ -n "$script" ] || fail "no scripts/wine-env below the first command"
kill -KILL "$script"
returns_promptly "$first"
wait "$first"
first=
no_hold
[ "$road" = native ] || grep -q "^with-i386: the command ended on signal KILL" "$work/first.txt" ||
    fail "the command whose scripts/wine-env was killed said: $(cat "$work/first.txt")"
wait_for 60 "nothing of the killed command left" all_gone
mv -f "$work/first.txt" "$work/killed.txt"
next_start "$(literal "$(anew "while Wine made it")")"
finish 0
