#!/usr/bin/env bash
# The first start of a new Wine prefix, ended as a user ends it (Ctrl+C, a closed terminal,
# TERM to its process group) at moments of the prefix's making, and the start after it:
#  A. while wineboot makes the prefix, before any window (TERM);
#  B. while Wine's window saying that the configuration is being updated shows (INT);
#  C. just after the prefix's registry file appears (HUP);
#  D. while the prefix's desktop starts, once the prefix is made (TERM);
#  E. two first starts, the second waiting for the first, which makes the prefix: a Ctrl+C
#     (INT) to the first while wineboot makes it.
# Each time the interrupted command gives its prompt back within a few seconds, quietly (it
# was asked to end what it started), and ends all it started, leaving no file of its own in
# the temporary folder; and the next command runs a program that makes a window; where the
# prefix was left unfinished that command says, in one line, that it makes it again. After B
# the unfinished prefix is also shown to a command as an earlier version of the scripts left
# it, without their mark: that command says what to do and stops at once, and removes
# nothing. After D a font whose copy was cut short (the settings step ended before its end)
# is copied whole by the next start.
#
#   tests/scripts/wine_env_first_start.sh BUILD_DIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (Xvfb or xdotool missing; in CI, with CI set
# and not "false", that fails instead).
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build=$(cd "$1" && pwd)

. "$top/tests/scripts/common.sh"
begin_prefix_test 170 wpfx-first-start
making="$WINEPREFIX/.fig-prefix-making"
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
# tells whether it must say that it makes the prefix again.
next_start() {
    local status=0
    timeout $((300 * patience)) "$top/scripts/wine-env" "${window_program[@]}" \
        >"$work/next.txt" 2>&1 </dev/null || status=$?
    [ "$status" = 0 ] || fail "the next command's program ended with status $status"
    local said
    said=$(grep -c '^wine-env: the Wine prefix .* was left unfinished' "$work/next.txt")
    case $1 in
    yes) [ "$said" = 1 ] || fail "the next command did not say once that it makes the prefix again" ;;
    no) [ "$said" = 0 ] || fail "the next command made a made prefix again" ;;
    esac
    [ ! -e "$making" ] || fail "the prefix is still marked as being made"
    wait_for 60 "nothing of the next command left" all_gone
    [ -z "$(temporary_left)" ] || fail "left in the temporary folder: $(temporary_left)"
}
update_window() { xdotool search --name '^Wine$' >/dev/null 2>&1; }
being_made() {
    [ -d "$WINEPREFIX/drive_c" ] && [ -e "$making" ] && [ ! -f "$WINEPREFIX/system.reg" ] && ! update_window
}
registry_written() { [ -f "$WINEPREFIX/system.reg" ]; }
# Whether the desktop could already take windows when the signal came is noted.
desktop_started() {
    [ -f "$users/desktop" ] || return 1
    ! grep -q '^ready' "$users/desktop.out" 2>/dev/null || ready_already=1
}

step "A: TERM while wineboot makes the prefix"
rm -rf "$WINEPREFIX"
start_first
interrupt TERM "wineboot began the prefix" being_made
[ -e "$making" ] || fail "an unfinished prefix without the mark"
next_start yes

step "B: Ctrl+C (INT) while Wine's update window shows"
rm -rf "$WINEPREFIX"
start_first
interrupt INT "Wine's update window showed" update_window
[ -e "$making" ] || fail "an unfinished prefix without the mark"
# As an earlier version of the scripts left it, without their mark, and as the first
# programs found it, without kernel32.dll: the command stops at once, says what to do,
# and removes nothing. (Wine itself adds to the prefix as its loader starts: the user's
# profile folders, the serial ports' links.)
[ -f "$WINEPREFIX/system.reg" ] || fail "the interrupted start left no registry"
mv "$making" "$work/mark"
rm -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll"
listing() { (cd "$WINEPREFIX" && find . -path ./.fig-users -prune -o -print | LC_ALL=C sort); }
before=$(listing)
status=0
timeout $((60 * patience)) "$top/scripts/wine-env" "${window_program[@]}" >"$work/unmarked.txt" 2>&1 </dev/null ||
    status=$?
[ "$status" = 1 ] || fail "on an unmarked unfinished prefix the command ended with status $status"
prefix=$(realpath "$WINEPREFIX")
grep -q "^wine-env: Wine cannot start in the prefix $prefix: .*Remove it (rm -rf '$prefix')" \
    "$work/unmarked.txt" || fail "the command did not say what to do with the unfinished prefix"
gone=$(LC_ALL=C comm -23 <(echo "$before") <(listing) | head -n 5)
[ -z "$gone" ] || fail "from the unmarked prefix were removed: $gone"
wait_for 60 "nothing of that command left" all_gone
mv "$work/mark" "$making"
next_start yes

step "C: a closed terminal (HUP) just after the registry appears"
rm -rf "$WINEPREFIX"
start_first
interrupt HUP "the registry appeared" registry_written
# The mark goes as soon as the server has ended: the signal may come before or after that.
if [ -e "$making" ]; then next_start yes; else next_start no; fi

step "D: TERM while the desktop starts, the prefix made"
ready_already=
start_first
interrupt TERM "the desktop's holder started" desktop_started
[ -z "$ready_already" ] || echo "   (the desktop could take windows already when the signal came)"
next_start no

step "   a font copy cut short in the settings step: the next start copies it whole"
fonts="$WINEPREFIX/drive_c/windows/Fonts"
font=$(find /usr/share/wine/fonts -name '*.ttf' -size +4k -print -quit)
[ -n "$font" ] || fail "no font of Wine's to copy"
head -c 1000 "$font" >"$fonts/${font##*/}"
rm -f "$WINEPREFIX/.fig-prefix-settings-2"
next_start no
cmp -s "$font" "$fonts/${font##*/}" || fail "the font cut short was not copied again"

step "E: two first starts; Ctrl+C (INT) to the one making the prefix, the other waiting"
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
[ "$(grep -c '^wine-env: the Wine prefix .* was left unfinished' "$work/second.txt")" = 1 ] ||
    fail "the second command did not say once that it makes the prefix again"
after_interrupted
finish 0
