#!/usr/bin/env bash
# scripts/wine-env never removes, nor advises removing, anything from a folder the user
# named in WINEPREFIX, and what it says of the prefix is true:
#  1. WINEPREFIX a symbolic link to a folder holding "my project/notes.txt" and
#     "settings.ini": a first start through the link, cut short (TERM to its process group)
#     while Wine makes the prefix, leaves the folder as it was; a start through the folder's
#     own path says that it makes the prefix anew, moves Wine's parts in beside the files
#     and runs the program; one through that path with a trailing '/' runs it too.
#  2. That prefix left unfinished without a mark (its kernel32.dll gone), with "thesis.txt"
#     put there: a start stops before Wine runs there (its registry unchanged), says to move
#     the folder aside, quoted so that its name ("it's my folder") reads right; that is run
#     as printed, and the next start makes a new prefix, everything in the folder moved aside.
#  3. A folder holding "thesis.txt" and a "drive_c/My Scans/contract.txt" of the user's: a
#     start makes nothing, names drive_c, and says to move the folder aside; run as printed,
#     the next start makes a new prefix, the contract in the folder moved aside.
#  4. A whole prefix carrying the mark of a making cut short (as an earlier version of these
#     scripts left it), with documents saved under drive_c since: the start keeps everything
#     but the mark and runs the program. The same prefix without kernel32.dll: it is moved
#     aside whole, the line says where, and a new prefix is made in its place.
#  5. A prefix made outside these scripts and used (a document under Public/Documents, a
#     tahoma.ttf the user installed): a start whose font copies fail (a full disk) leaves no
#     copy and no mark of settings done; the next keeps the document and the tahoma.ttf,
#     copies what the fonts' folder lacks, and says in a line which of Wine's settings it
#     changed.
#  6. A folder that Wine refuses (another user's), then a file put there: a start fails,
#     saying why, and puts nothing there.
#  7. A WINEPREFIX that is a link into a disk that is not mounted, and one that is a file:
#     a start refuses, saying so, and makes nothing.
#
#   tests/scripts/wine_env_user_files.sh BUILD_DIR
#
# Exit status: 0 passed, 1 failed.
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build=$(cd "$1" && pwd -P)

. "$top/tests/scripts/common.sh"
. "$top/scripts/process-tree"
patience=$(test_patience)
new_run_mark
# No display: the program is a console one, and no desktop is held for it.
unset DISPLAY
base="$build/wpfx-user-files"
folder="$base/it's my folder"
link="$base/link to it"
work=$(mktemp -d)
first=

finish() {
    trap - EXIT
    [ -z "$first" ] || kill -TERM -- "-$first" 2>/dev/null || true
    [ -z "$first" ] || wait "$first" 2>/dev/null || true
    end_prefix_test "$1" "the user's files stayed in every folder, and every message was true" "$work" "$base"
}
trap 'finish 1' EXIT
trap 'exit 1' INT TERM HUP
fail() {
    echo "FAIL: $*"
    show_outputs
    finish 1
}
step() { echo "-- $*"; }

# Every file under a folder with its contents' sum, but those of a Wine prefix's own parts
# (its registry, the server's name, its update stamp, C:\windows and C:\Program Files, and
# the scripts' own files): the user's files.
user_files() {
    (cd "$1" && find . \( -path ./drive_c/windows -o -path "./drive_c/Program Files" -o -path ./dosdevices \) -prune -o \
         -type f ! -path './*.reg' ! -name .update-timestamp ! -path ./wineserver ! -name '.fig-*' \
         -exec md5sum {} + | LC_ALL=C sort)
}
keeps_files() {
    [ "$(user_files "$1")" = "$2" ] ||
        fail "$3: the user's files are not as they were: $(user_files "$1" | tr '\n' ' ')"
}
# Every entry under a folder with the sums of its files: whether anything at all changed.
everything() { (cd "$1" && find . -printf '%p %y\n' | LC_ALL=C sort && find . -type f -exec md5sum {} + | LC_ALL=C sort); }
# start NAME PREFIX: a command with a console program, its output in NAME.txt and its
# status in started.
start() {
    started=0
    WINEPREFIX=$2 timeout $((300 * patience)) "$top/scripts/wine-env" wine cmd /c echo ran \
        >"$work/$1.txt" 2>&1 </dev/null || started=$?
    wait_for 60 "nothing of the command left ($1)" none_left "$(prefix_users_dir "$2")"
}
# Nothing of the test's commands runs, and no user is recorded in the folder of users
# USERS, where a start made one.
none_left() { [ ! -d "$1" ] && [ -z "$(processes_with "$run_mark=1")" ] || all_gone "$1"; }
ran() { tr -d '\r' <"$work/$1.txt" | grep -qx ran; }
said() { grep -q -- "$2" "$work/$1.txt"; }
runs() { [ "$started" = 0 ] && ran "$1" || fail "$2: the program did not run (status $started)"; }
# The entries of a folder, in one line.
entries() { (cd "$1" && LC_ALL=C ls -A | tr '\n' ' '); }
# What a start said to run: the command on a line of its own.
advice() { sed -n 's/^  \(mv -T -- .*\)$/\1/p' "$work/$1.txt"; }
# follow NAME FOLDER: runs what the start NAME said to run, which must move FOLDER aside
# whole; the folder it went to in aside.
follow() {
    local how words
    how=$(advice "$1")
    [ -n "$how" ] || fail "$1: the start said nothing to run: $(cat "$work/$1.txt")"
    eval "words=(${how#mv -T -- })"
    [ ${#words[@]} = 2 ] && [ "${words[0]}" = "$2" ] && [ ! -e "${words[1]}" ] ||
        fail "$1: what the start said to run does not move $2 aside: $how"
    aside=${words[1]}
    bash -c "$how" || fail "$1: what the start said to run failed: $how"
    [ ! -e "$2" ] || fail "$1: $2 is still there after: $how"
}
quoted_folder=$(printf "'%s'" "${folder//\'/\'\\\'\'}")

step "1. a link to a folder of the user's files: a first start through it, cut short"
rm -rf "$base"
mkdir -p "$folder/my project"
echo "notes" >"$folder/my project/notes.txt"
echo "size=3" >"$folder/settings.ini"
ln -s "$folder" "$link"
files=$(user_files "$folder")
before=$(everything "$folder")
WINEPREFIX=$link setsid env --default-signal=INT,QUIT "$top/scripts/wine-env" wine cmd /c echo ran \
    >"$work/cut.txt" 2>&1 </dev/null &
first=$!
being_made() { [ -d "$(prefix_scripts_dir "$folder")/making/drive_c" ]; }
until being_made; do
    ended "$first" && fail "the first start ended before Wine began the prefix"
    sleep 0.05
done
kill -TERM -- "-$first"
wait_for 60 "the cut start to return" ended "$first"
wait "$first"
first=
wait_for 60 "nothing of the cut start left" all_gone "$(prefix_users_dir "$folder")"
! said cut "ended what" || fail "the cut start named what it ended, as left behind: $(cat "$work/cut.txt")"
[ "$(everything "$folder")" = "$before" ] || fail "the start cut short changed the user's folder: $(entries "$folder")"
start again "$folder"
runs again "the start through the folder's path"
[ "$(grep -c "^wine-env: an earlier first start of the Wine prefix $folder was cut short while Wine made it: making it anew\$" "$work/again.txt")" = 1 ] ||
    fail "the start after the one cut short did not say once that it makes the prefix anew"
keeps_files "$folder" "$files" "the start through the folder's path"
[ "$(entries "$folder")" = ".fig-prefix-settings-2 .update-timestamp dosdevices drive_c my project settings.ini system.reg user.reg userdef.reg wineserver " ] ||
    fail "the folder holds: $(entries "$folder")"
start slash "$folder/"
runs slash "the start through the folder's path and '/'"
! said slash "wine-env:" || fail "the start through the folder's path and '/' said: $(cat "$work/slash.txt")"
keeps_files "$folder" "$files" "the start through the folder's path and '/'"
# A made prefix, to copy for what follows (without its server's name: a copy is another
# prefix, with a server of its own).
made="$base/made"
cp -a "$folder" "$made"
rm -rf "$made/my project" "$made/settings.ini" "$made/wineserver"

# refused_then_moved NAME FOLDER SAID: a start on FOLDER stops (status 1) with a line that
# matches SAID and changes nothing there; what it says to run, run as printed, moves the
# folder aside whole with the user's files (aside), and the next start makes a prefix in its
# place and runs the program.
refused_then_moved() {
    local files before
    files=$(user_files "$2")
    before=$(everything "$2")
    start "$1" "$2"
    [ "$started" = 1 ] || fail "$1: the command ended with status $started"
    said "$1" "$3" || fail "$1: the start did not say why it stopped"
    [ "$(everything "$2")" = "$before" ] || fail "$1: the start changed the folder (its registry?)"
    follow "$1" "$2"
    [ "$(user_files "$aside")" = "$files" ] || fail "$1: the folder moved aside does not hold the user's files"
    start "$1-anew" "$2"
    runs "$1-anew" "$1: the prefix made anew"
    [ "$(user_files "$2")" = "" ] || fail "$1: the new prefix holds: $(user_files "$2")"
}

step "2. the prefix left unfinished without a mark, beside the user's files"
echo "chapter 1" >"$folder/thesis.txt"
rm -f "$folder/drive_c/windows/system32/kernel32.dll"
unfinished_advice="mv -T -- $quoted_folder '$(sed "s/'/'\\\\''/g" <<<"$folder").unfinished'"
refused_then_moved unfinished "$folder" \
    "^wine-env: Wine cannot start in the prefix $folder: it lacks libraries that every Wine program loads .*Nothing in it was changed\. Move it aside, whole, with\$"
[ "$(advice unfinished)" = "$unfinished_advice" ] ||
    fail "the start did not say to move the folder aside, quoted: $(advice unfinished)"

step "3. a folder of the user's with a drive_c of its own"
scans="$base/my scans"
mkdir -p "$scans/drive_c/My Scans"
echo "signed" >"$scans/drive_c/My Scans/contract.txt"
echo "chapter 2" >"$scans/thesis.txt"
refused_then_moved scans "$scans" \
    "^wine-env: the folder $scans holds no Wine prefix, but it holds what Wine makes in one: 'drive_c'\. Nothing was made there\. .*Move it aside, whole, with\$"

step "4. a whole prefix marked as being made, with documents saved since"
marked="$base/marked"
cp -a "$made" "$marked"
: >"$marked/.fig-prefix-making"
mkdir -p "$marked/drive_c/my docs" "$marked/drive_c/users/Public/Documents"
echo "essay" >"$marked/drive_c/my docs/essay.txt"
echo "figure" >"$marked/drive_c/users/Public/Documents/figure.gsp"
files=$(user_files "$marked")
start marked "$marked"
runs marked "the whole marked prefix"
keeps_files "$marked" "$files" "the whole marked prefix"
[ ! -e "$marked/.fig-prefix-making" ] || fail "the mark stayed on a prefix where Wine starts"
! said marked "wine-env:" || fail "the start on the whole marked prefix said: $(cat "$work/marked.txt")"
step "   the same without kernel32.dll"
: >"$marked/.fig-prefix-making"
rm -f "$marked/drive_c/windows/system32/kernel32.dll"
before=$(everything "$marked")
start marked-unfinished "$marked"
runs marked-unfinished "the marked prefix Wine cannot start"
said marked-unfinished "^wine-env: the Wine prefix $marked was left unfinished by a start that was cut short while Wine made it: it was moved aside whole, with all it held, to $marked\.unfinished, and a new prefix is made in its place\$" ||
    fail "the start did not say where it moved the prefix"
[ "$(everything "$marked.unfinished")" = "$before" ] || fail "the prefix moved aside is not whole"
[ "$(user_files "$marked")" = "" ] || fail "the new prefix holds: $(user_files "$marked")"

step "5. a prefix made outside these scripts and used, with the user's own tahoma.ttf"
own="$base/own"
cp -a "$made" "$own"
rm -f "$own/.fig-prefix-settings-2"
mkdir -p "$own/drive_c/users/Public/Documents"
echo "report" >"$own/drive_c/users/Public/Documents/report.txt"
fonts="$own/drive_c/windows/Fonts"
printf 'the tahoma the user installed\n' >"$fonts/tahoma.ttf"
rm -f "$fonts/symbol.ttf"
tahoma=$(md5sum <"$fonts/tahoma.ttf")
files=$(user_files "$own")
step "   a font copy that fails (a full disk): no copy left, the settings tried again"
# A small file system over the fonts' folder, in a mount namespace of the command's own.
status=0
unshare --mount bash -c 'mount -t tmpfs -o size=300k tmpfs "$1" && shift && exec "$@"' bash "$fonts" \
    env WINEPREFIX="$own" timeout $((300 * patience)) "$top/scripts/wine-env" \
    bash -c 'wine cmd /c echo ran; ls -A "$1" >"$2"' bash "$fonts" "$work/full-fonts.list" \
    >"$work/full.txt" 2>&1 </dev/null || status=$?
wait_for 60 "nothing of the command left (full)" all_gone "$(prefix_users_dir "$own")"
[ "$status" = 0 ] && ran full || fail "a full disk: the program did not run (status $status)"
said full "^wine-env: could not copy Wine's font .* the prefix's settings are tried again at the next start" ||
    fail "a full disk: the start did not say that a font could not be copied"
! grep -q 'fig-copy' "$work/full-fonts.list" || fail "a full disk: a copy was left: $(cat "$work/full-fonts.list")"
[ ! -e "$own/.fig-prefix-settings-2" ] || fail "a full disk: the settings were marked as done"
start own "$own"
runs own "the user's own prefix"
keeps_files "$own" "$files" "the user's own prefix"
[ "$(md5sum <"$fonts/tahoma.ttf")" = "$tahoma" ] || fail "the user's tahoma.ttf was replaced"
cmp -s /usr/share/wine/fonts/symbol.ttf "$fonts/symbol.ttf" || fail "Wine's font missing there was not copied"
[ "$(grep -c "^wine-env: in the Wine prefix $own, which these scripts did not make, set Wine's settings for the program: .*Arial drawn by Liberation Sans.*Managed=N.*MenuFont.*Wine's fonts added to C:.windows.Fonts: symbol.ttf\$" "$work/own.txt")" = 1 ] ||
    fail "the start did not say in a line which settings it changed"
start own-again "$own"
! said own-again "wine-env:" || fail "the next start said: $(cat "$work/own-again.txt")"

step "6. a folder that Wine refuses, then a file put there"
refused="$base/another user's"
mkdir -p "$refused"
chown nobody "$refused" || fail "the folder cannot be given to another user here"
for round in empty notes; do
    start "refused-$round" "$refused"
    [ "$started" = 1 ] || fail "the refused folder ($round): the command ended with status $started"
    said "refused-$round" "^wine-env: could not make the Wine prefix $refused: the folder is not owned by you" ||
        fail "the refused folder ($round): the command did not say why it stopped"
    [ "$round" = notes ] || echo "mine" >"$refused/notes.txt"
done
[ "$(entries "$refused")" = "notes.txt " ] || fail "the refused folder holds: $(entries "$refused")"

step "7. a link into a disk that is not mounted, and a file"
disk="/tmp/fig-disk-not-mounted-$$"
[ ! -e "$disk" ] || fail "$disk is there"
ln -s "$disk/prefixes/wpfx" "$base/on the disk"
start missing "$base/on the disk"
[ "$started" = 1 ] && said missing "^wine-env: the folder that holds the Wine prefix $disk/prefixes/wpfx, $disk/prefixes/, is not there" ||
    fail "a link into a missing disk: status $started, and said: $(cat "$work/missing.txt")"
[ ! -e "$disk" ] || fail "a link into a missing disk: $disk was made"
echo "not a folder" >"$base/a file"
start file "$base/a file"
[ "$started" = 1 ] && said file "^wine-env: WINEPREFIX names $base/a file, which is not a folder" ||
    fail "a file: status $started, and said: $(cat "$work/file.txt")"
[ "$(cat "$base/a file")" = "not a folder" ] || fail "the file named as the prefix was changed"
finish 0
