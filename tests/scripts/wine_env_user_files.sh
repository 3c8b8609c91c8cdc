#!/usr/bin/env bash
# scripts/wine-env with a Wine prefix in a folder that holds the user's own files, which
# stay there whatever happens to the prefix, and every message about the prefix is true:
#  1. WINEPREFIX a symbolic link to a folder holding "my project/notes.txt" and
#     "settings.ini": a first start through the link, cut short (TERM to its process group)
#     while wineboot makes the prefix; then a start through the folder's own path, and one
#     through that path with a trailing '/'. Where a start says the prefix was left
#     unfinished, what it says to run is run.
#  2. That prefix left unfinished without the scripts' mark (its kernel32.dll gone), with a
#     "thesis.txt" put there too: a start stops, names what is not Wine's, and says to
#     remove only Wine's part, quoted so that the folder's name ("it's my folder") reads
#     right; that is run, and the next start makes the prefix anew there.
#  3. A folder that Wine refuses (another user's: "is not owned by you"), then a file put
#     there, and a start again: it fails again, for that reason and no other.
#  4. A prefix whose making was cut short, carrying the scripts' mark, where the user has
#     put a file since: the start removes nothing, names that file and stops.
#
#   tests/scripts/wine_env_user_files.sh BUILD_DIR
#
# Exit status: 0 passed, 1 failed.
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build=$(cd "$1" && pwd)

. "$top/tests/scripts/common.sh"
. "$top/scripts/process-tree"
patience=$(test_patience)
new_run_mark
# No display: the program is a console one, and no desktop is held for it.
unset DISPLAY
base="$build/wpfx-user-files"
folder="$base/it's my folder"
# The folder as a shell reads it back in single quotes.
quoted=$(printf '%s' "$folder" | sed "s/'/'\\\\''/g")
link="$base/link to it"
work=$(mktemp -d)
first=

finish() {
    trap - EXIT
    [ -z "$first" ] || kill -TERM -- "-$first" 2>/dev/null || true
    [ -z "$first" ] || wait "$first" 2>/dev/null || true
    end_prefix_test "$1" "the user's files stayed in every prefix, and every message was true" "$work" "$base"
}
trap 'finish 1' EXIT
trap 'exit 1' INT TERM HUP
fail() {
    echo "FAIL: $*"
    show_outputs
    finish 1
}
step() { echo "-- $*"; }

# The user's files in a folder (a listing with their contents' sums), and whether they
# are all there as they were.
user_files() {
    (cd "$1" && find . \( -name drive_c -o -name dosdevices -o -name .fig-users \) -prune -o \
         -type f ! -name '*.reg' ! -name .update-timestamp ! -name wineserver ! -name '.fig-*' \
         -exec md5sum {} + | sort)
}
keeps_files() {
    [ "$(user_files "$1")" = "$2" ] ||
        fail "$3: the user's files are not as they were: $(user_files "$1" | tr '\n' ' ')"
}
# start NAME PREFIX: a command with a console program, its output in NAME.txt and its
# status in started.
start() {
    started=0
    WINEPREFIX=$2 timeout $((300 * patience)) "$top/scripts/wine-env" wine cmd /c echo ran \
        >"$work/$1.txt" 2>&1 </dev/null || started=$?
    wait_for 60 "nothing of the command left ($1)" all_gone "$(prefix_users_dir "$(realpath -m "$2")")"
}
ran() { tr -d '\r' <"$work/$1.txt" | grep -qx ran; }
said() { grep -q "$2" "$work/$1.txt"; }
# The entries of a folder, in one line.
entries() { (cd "$1" && LC_ALL=C ls -A | tr '\n' ' '); }
# What the start said to run: the command on a line of its own, or the one in parentheses.
advice() {
    sed -n -e 's/^  \((cd .*)\)$/\1/p' -e 's/.* (\(rm -rf .*\)) and start again: it is then made anew.*/\1/p' \
        "$work/$1.txt"
}
# A start made of Wine's part only: the message that names nothing else.
no_unfinished_claim() {
    ! said "$1" "ended while Wine made it" || fail "$1: a start named a making cut short: $(cat "$work/$1.txt")"
}

step "1. a link to a folder of the user's files: a first start through it, cut short"
rm -rf "$base"
mkdir -p "$folder/my project"
echo "notes" >"$folder/my project/notes.txt"
echo "size=3" >"$folder/settings.ini"
ln -s "$folder" "$link"
files=$(user_files "$folder")
WINEPREFIX=$link setsid env --default-signal=INT,QUIT "$top/scripts/wine-env" wine cmd /c echo ran \
    >"$work/cut.txt" 2>&1 </dev/null &
first=$!
being_made() { [ -d "$folder/drive_c" ] && [ ! -f "$folder/system.reg" ]; }
until being_made; do
    ended "$first" && fail "the first start ended before wineboot began the prefix"
    sleep 0.05
done
kill -TERM -- "-$first"
wait_for 60 "the cut start to return" ended "$first"
wait "$first"
first=
wait_for 60 "nothing of the cut start left" all_gone "$(prefix_users_dir "$folder")"
! said cut "ended what" || fail "the cut start named what it ended, as left behind: $(cat "$work/cut.txt")"
keeps_files "$folder" "$files" "the start through the link, cut short"
[ ! -e "$folder/.fig-prefix-making" ] || fail "a folder of the user's files was marked to be emptied"
for path in "$folder" "$folder/"; do
    step "   started again through $path"
    start again "$path"
    keeps_files "$folder" "$files" "the start through $path"
    no_unfinished_claim again
    if [ "$started" != 0 ]; then
        # Left unfinished: the start says so, and what to remove is Wine's part alone.
        said again "^wine-env: Wine cannot start in the prefix $folder: " ||
            fail "the start through $path ended $started without saying why"
        how=$(advice again)
        [ -n "$how" ] && ! grep -qF "rm -rf '$quoted'" <<<"$how" ||
            fail "the start through $path did not say to remove Wine's part only: $(cat "$work/again.txt")"
        bash -c "$how" || fail "what the start said to run failed: $how"
        keeps_files "$folder" "$files" "what the start through $path said to run"
        start again "$path"
    fi
    [ "$started" = 0 ] && ran again || fail "the program did not run through $path (status $started)"
    keeps_files "$folder" "$files" "the start through $path"
done

step "2. the prefix left unfinished without the mark, beside the user's files"
echo "chapter 1" >"$folder/thesis.txt"
files=$(user_files "$folder")
rm -f "$folder/drive_c/windows/system32/kernel32.dll"
start unfinished "$folder"
[ "$started" = 1 ] || fail "on the unfinished prefix the command ended with status $started"
said unfinished "^wine-env: Wine cannot start in the prefix $folder: .* It also holds what Wine did not make: 'my project' 'settings.ini' 'thesis.txt'\. Remove only Wine's part of it, with\$" && said unfinished "^and start again: it is then made anew" &&
    [ "$(advice unfinished)" = "(cd '$quoted' && rm -rf '.fig-prefix-settings-2' '.update-timestamp' 'dosdevices' 'drive_c' 'system.reg' 'user.reg' 'userdef.reg' 'wineserver')" ] ||
    fail "the start did not say to remove Wine's part only"
no_unfinished_claim unfinished
keeps_files "$folder" "$files" "the start on the unfinished prefix"
bash -c "$(advice unfinished)" || fail "what the start said to run failed: $(advice unfinished)"
[ "$(entries "$folder")" = ".fig-users my project settings.ini thesis.txt " ] ||
    fail "what the start said to run left: $(entries "$folder")"
start remade "$folder"
[ "$started" = 0 ] && ran remade || fail "the program did not run in the prefix made anew (status $started)"
keeps_files "$folder" "$files" "the prefix made anew"

step "3. a folder that Wine refuses, then a file put there"
refused="$base/another user's"
mkdir -p "$refused"
chown nobody "$refused" || fail "the folder cannot be given to another user here"
for round in empty notes; do
    start "refused-$round" "$refused"
    [ "$started" = 1 ] || fail "the refused folder ($round): the command ended with status $started"
    said "refused-$round" "is not owned by you" && said "refused-$round" "^wine-env: could not make the Wine prefix $refused\$" ||
        fail "the refused folder ($round): the command did not say why it stopped"
    no_unfinished_claim "refused-$round"
    [ ! -e "$refused/.fig-prefix-making" ] || fail "the refused folder ($round) is marked as being made"
    [ "$round" = notes ] || echo "mine" >"$refused/notes.txt"
done
[ "$(cat "$refused/notes.txt" 2>/dev/null)" = mine ] || fail "the file put in the refused folder is gone"
[ "$(entries "$refused")" = ".fig-users notes.txt " ] ||
    fail "the refused folder holds: $(entries "$refused")"

step "4. a making cut short, and a file put there since"
marked="$base/marked"
mkdir -p "$marked"
# As a start cut short leaves it: what Wine had made by then, and the scripts' mark.
(cd "$folder" && cp -a drive_c dosdevices system.reg user.reg userdef.reg .update-timestamp "$marked/")
: >"$marked/.fig-prefix-making"
echo "later" >"$marked/later notes.txt"
listing() { (cd "$marked" && find . -path ./.fig-users -prune -o -print | sort | md5sum); }
before=$(listing)
start marked "$marked"
[ "$started" = 1 ] || fail "the marked prefix with the user's file: the command ended with status $started"
said marked "^wine-env: the Wine prefix $marked was left unfinished by a start that was ended while Wine made it, and it now holds what Wine did not make: 'later notes.txt'\. Nothing was removed" ||
    fail "the start did not name what it would not remove"
[ "$(listing)" = "$before" ] || fail "the marked prefix with the user's file was changed"
finish 0
