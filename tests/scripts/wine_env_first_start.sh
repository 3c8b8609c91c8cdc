#!/usr/bin/env bash
# The first start of a new Wine prefix, ended as a user ends it (Ctrl+C, a closed terminal,
# TERM to its process group) at moments of the prefix's making, and the start after it. A
# new prefix is made in the scripts' folder beside it and moved into place once made:
#  A. while wineboot makes the prefix, before any window (TERM);
#  B. while Wine's window saying that the configuration is being updated shows (INT);
#  C. just after the prefix's registry file appears (HUP);
#  D. while the prefix is given its settings, once Wine has made it (TERM);
#  E. a move into place cut short (as left by a start ended between two of its renames, into
#     a folder of the user's);
#  F. while the prefix's desktop starts, once the prefix is in place (TERM);
#  G. two first starts, the second waiting for the first, which makes the prefix: a Ctrl+C
#     (INT) to the first while wineboot makes it.
# Each time the interrupted command gives its prompt back within a few seconds, quietly (it
# was asked to end what it started), and ends all it started, leaving no file of its own in
# the temporary folder and nothing at the prefix's path (the user's folder as it was); the
# next command runs a program that makes a window, and where a making was cut short says so
# in one line. After F a font whose copy was cut short (the settings step ended before its
# end) is copied whole by the next start.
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
making="$(prefix_scripts_dir "$WINEPREFIX")/making"
work=$(mktemp -d)
# The commands' temporary folder, where Wine keeps its server's folder too.
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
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
    echo "   the prefix holds: $(cd "$WINEPREFIX" 2>/dev/null && ls -A | tr '\n' ' ')"
    finish 1
}
step() { echo "-- $*"; }

# The first command, in a session and process group of its own as a terminal runs it, with
# INT and QUIT back at their defaults (a shell leaves them ignored in what it starts in the
# background, where a terminal's Ctrl+C does end its command), on a road of its own.
start_first() {
    setsid env --default-signal=INT,QUIT bash -c '. "$1/tests/scripts/common.sh"; shift; own_road "$@"' \
        bash "$top" "$work/first.txt" "$top/scripts/wine-env" "${window_program[@]}" >/dev/null 2>&1 </dev/null &
    first=$!
}
# Files left in the temporary folder, but Wine's server's folders.
temporary_left() { find "$TMPDIR" -mindepth 1 -maxdepth 1 ! -name 'wine-*' -printf '%f '; }
# interrupt SIGNAL WHAT CONDITION...: once CONDITION holds, SIGNAL to the first command's
# process group; then it has to end within a few seconds, saying nothing of what it ended,
# and, unless another command of the prefix runs (second), to leave nothing running and no
# file in the temporary folder.
interrupt() {
    local signal=$1 what=$2
    shift 2
    until "$@"; do
        ended "$first" && fail "the first command ended before $what"
        sleep 0.05
    done
    kill -"$signal" -- "-$first"
    returns_promptly "$first"
    wait "$first"
    first=
    ! grep -q "ended what the command left running" "$work/first.txt" ||
        fail "the interrupted command named what it ended, as left behind"
    [ -n "$second" ] || after_interrupted
}
after_interrupted() {
    wait_for 60 "nothing of the interrupted command left" all_gone
    [ -z "$(temporary_left)" ] || fail "left in the temporary folder: $(temporary_left)"
}
# next_start UNFINISHED: the next command runs the window program; UNFINISHED (yes or no)
# tells whether it must say that it makes the prefix anew.
next_start() {
    local status=0
    timeout $((300 * patience)) "$top/scripts/wine-env" "${window_program[@]}" \
        >"$work/next.txt" 2>&1 </dev/null || status=$?
    [ "$status" = 0 ] || fail "the next command's program ended with status $status"
    local said
    said=$(grep -c "^wine-env: an earlier first start of the Wine prefix $WINEPREFIX was cut short while Wine made it: making it anew\$" "$work/next.txt")
    case $1 in
    yes) [ "$said" = 1 ] || fail "the next command did not say once that it makes the prefix anew" ;;
    no) [ "$said" = 0 ] || fail "the next command made a made prefix again" ;;
    esac
    [ ! -e "$making" ] || fail "the scripts' folder still holds a making"
    [ -f "$WINEPREFIX/system.reg" ] || fail "no prefix at $WINEPREFIX"
    wait_for 60 "nothing of the next command left" all_gone
    [ -z "$(temporary_left)" ] || fail "left in the temporary folder: $(temporary_left)"
}
# Nothing is at the prefix's path while it is made aside.
nothing_in_place() { [ ! -e "$WINEPREFIX" ] || fail "a start cut short left at $WINEPREFIX: $(cd "$WINEPREFIX" && ls -A | tr '\n' ' ')"; }
update_window() { xdotool search --name '^Wine$' >/dev/null 2>&1; }
being_made() { [ -d "$making/drive_c" ] && [ ! -f "$making/system.reg" ] && ! update_window; }
registry_written() { [ -f "$making/system.reg" ]; }
being_set() { compgen -G "$making/drive_c/windows/Fonts/*.tt[f]" >/dev/null; }
# Whether the desktop could already take windows when the signal came is noted.
desktop_started() {
    [ -f "$users/desktop" ] || return 1
    ! grep -q '^ready' "$users/desktop.out" 2>/dev/null || ready_already=1
}

step "A: TERM while wineboot makes the prefix"
rm -rf "$WINEPREFIX"
start_first
interrupt TERM "wineboot began the prefix" being_made
nothing_in_place
next_start yes
# A made prefix, kept for E (without its server's name: a copy is another prefix).
cp -a "$WINEPREFIX" "$work/made"
rm -f "$work/made/wineserver"

step "B: Ctrl+C (INT) while Wine's update window shows"
rm -rf "$WINEPREFIX"
start_first
interrupt INT "Wine's update window showed" update_window
nothing_in_place
next_start yes

step "C: a closed terminal (HUP) just after the registry appears"
rm -rf "$WINEPREFIX"
start_first
interrupt HUP "the registry appeared" registry_written
nothing_in_place
next_start yes

step "D: TERM while the prefix is given its settings"
rm -rf "$WINEPREFIX"
start_first
interrupt TERM "the settings step began" being_set
# The prefix is moved into place only once made whole: the signal may come after that.
if [ -e "$WINEPREFIX" ]; then next_start no; else next_start yes; fi

step "E: a move into a folder of the user's cut short between two renames"
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
echo "mine" >"$WINEPREFIX/notes.txt"
mv "$work/made" "$making"
: >"$(prefix_scripts_dir "$WINEPREFIX")/made"
mv "$making/drive_c" "$making/dosdevices" "$WINEPREFIX/"
next_start no
[ "$(cat "$WINEPREFIX/notes.txt")" = mine ] || fail "the user's file in the folder is gone"
[ ! -e "$(prefix_scripts_dir "$WINEPREFIX")/made" ] || fail "the making is still marked as made"

step "F: TERM while the desktop starts, the prefix made"
ready_already=
start_first
interrupt TERM "the desktop's holder started" desktop_started
[ -z "$ready_already" ] || echo "   (the desktop could take windows already when the signal came)"
next_start no

step "   a font copy cut short in the settings step: the next start copies it whole"
fonts="$WINEPREFIX/drive_c/windows/Fonts"
font=$(find /usr/share/wine/fonts -name '*.ttf' -size +4k -print -quit)
[ -n "$font" ] || fail "no font of Wine's to copy"
rm -f "$fonts/${font##*/}"
head -c 1000 "$font" >"$fonts/.${font##*/}.fig-copy"
rm -f "$WINEPREFIX/.fig-prefix-settings-2"
next_start no
cmp -s "$font" "$fonts/${font##*/}" || fail "the font cut short was not copied again"
[ -z "$(find "$fonts" -name '.*.fig-copy')" ] || fail "a copy cut short was left among the fonts"

step "G: two first starts; Ctrl+C (INT) to the one making the prefix, the other waiting"
rm -rf "$WINEPREFIX"
start_first
registered() { compgen -G "$users/[0-9]*" >/dev/null; }
wait_for 60 "the first command to register" registered
own_road "$work/second.txt" "$top/scripts/wine-env" "${window_program[@]}" &
second=$!
wait_for 60 "the second command to wait for the first" waiting_at_lock 1
interrupt INT "wineboot began the prefix" being_made
status=0
wait "$second" || status=$?
second=
[ "$status" = 0 ] || fail "the second command's program ended with status $status"
[ "$(grep -c '^wine-env: an earlier first start of the Wine prefix .* was cut short while Wine made it: making it anew$' "$work/second.txt")" = 1 ] ||
    fail "the second command did not say once that it makes the prefix anew"
after_interrupted
finish 0
