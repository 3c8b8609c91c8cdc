#!/usr/bin/env bash
# scripts/wine-env never removes, nor advises removing, anything from a folder the user
# named in WINEPREFIX; it keeps its own files only in its folder inside the prefix, which
# only the user can write, makes nothing where it refuses, and what it says is true:
#  1. WINEPREFIX a symbolic link to a folder holding "my project/notes.txt" and
#     "settings.ini": a first start through the link, cut short (TERM to its process group)
#     once Wine has made the prefix, leaves the folder exactly as it was; a start through the
#     folder's own path moves Wine's parts in beside the files and runs the program; one
#     through that path with a trailing '/' runs it too, saying nothing.
#  2. That prefix left unfinished without a mark (its kernel32.dll gone), with "thesis.txt"
#     put there: a start stops (125) before Wine runs there (its registry unchanged), says to
#     move the folder aside, quoted so that its name ("it's my folder") reads right; that is
#     run as printed, and the next start makes a new prefix, everything moved aside with it.
#  3. A folder holding "thesis.txt" and a "drive_c/My Scans/contract.txt" of the user's: a
#     start makes nothing, names drive_c, and says to move the folder aside; run as printed,
#     the next start makes a new prefix.
#  4. What earlier versions of these scripts left: a whole prefix carrying the mark of a
#     making cut short, with documents saved under drive_c since, and their folder of users
#     and desktop's holder in it: the start keeps everything but those and the mark, and runs
#     the program. The same without kernel32.dll: moved aside whole, the line says where, and
#     a new prefix is made. Their folder beside a prefix holding a prefix half made: removed,
#     saying so; one holding a made prefix whose move was cut short: moved in.
#  5. A prefix made outside these scripts and used (a document under Public/Documents, a
#     tahoma.ttf the user installed, Arial drawn by a font the user chose): a start whose font
#     copies fail (a full disk) leaves no copy and no mark of settings done; one cut short
#     (TERM) in its settings, a font added; the next keeps the document, the tahoma.ttf and
#     the user's Arial, and says in a line what it changed (the window manager's Managed=Y
#     that it writes, the font the start cut short added). One a 64-bit Wine made (its
#     registry's #arch=win64): refused, nothing in it changed.
#  6. A folder of another user's, a file, a link into a disk that is not mounted, a link
#     loop, /, and a path holding a double quote or a newline (where plain Wine makes a
#     prefix but runs nothing): a start refuses, saying why, and makes nothing; a relative
#     WINEPREFIX is taken from where the user stands.
#  7. A small disk: a first start in a folder on it, and on a prefix's folder that is a
#     mount point, fails saying that the disk has too little room, and leaves the disk as it
#     was; on a mount point large enough, the prefix is made within its file system.
# With --as-user, run as root, the test runs again as an ordinary user made for it
# (tests/scripts/common.sh: run_as_user), where root passes every permission check; then
# also:
#  8. a folder of the user's in a folder that only root can write, named as WINEPREFIX=~
#     (the user's home): a first start makes the prefix there; a new folder in root's folder
#     is refused, as Wine would refuse it.
#
#   tests/scripts/wine_env_user_files.sh BUILD_DIR [--as-user]
#
# Exit status: 0 passed, 1 failed, 77 skipped (no user can be made; in CI, with CI set and
# not "false", that fails instead).
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"

. "$top/tests/scripts/common.sh"
. "$top/scripts/process-tree"
work=$(mktemp -d)
as_user=
if [ "${2:-}" = --as-user ]; then
    if [ "$(id -u)" = 0 ]; then
        # A folder that only root can write, with the user's home in it.
        rooms="$work/only root writes here"
        mkdir -p "$rooms/home"
        chmod 755 "$rooms"
        status=0
        AS_USER_OWNS="$rooms/home" run_as_user fig-user-files "$0" "$1" --as-user "$rooms" || status=$?
        rm -rf "$work"
        exit "$status"
    fi
    as_user=1
    rooms=${3:-}
fi
patience=$(test_patience)
new_run_mark
# No display: the program is a console one, and no desktop is held for it.
unset DISPLAY
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
use_stand_ins
base="$work/prefixes"
mkdir -p "$base"
folder="$base/it's my folder"
link="$base/link to it"
first=

finish() {
    trap - EXIT
    [ -z "$first" ] || kill -TERM -- "-$first" 2>/dev/null || true
    [ -z "$first" ] || wait "$first" 2>/dev/null || true
    end_prefix_test "$1" "the user's files stayed in every folder, and every message was true${as_user:+ (as $(id -un))}" "$work"
}
trap 'finish 1' EXIT
trap 'exit 1' INT TERM HUP
fail() {
    echo "FAIL${as_user:+ (as $(id -un))}: $*"
    show_outputs
    finish 1
}

# Every file under a folder with its contents' sum, but those of a Wine prefix's own parts
# (its registry, the server's name, its update stamp, C:\windows and C:\Program Files, and
# the scripts' own files): the user's files.
user_files() {
    (cd "$1" && find . \( -path ./drive_c/windows -o -path "./drive_c/Program Files" -o -path ./dosdevices \
                        -o -path ./.fig-scripts -o -path ./.fig-users \) -prune -o \
         -type f ! -path './*.reg' ! -name .update-timestamp ! -path ./wineserver ! -name '.fig-*' \
         -exec md5sum {} + | LC_ALL=C sort)
}
keeps_files() {
    [ "$(user_files "$1")" = "$2" ] ||
        fail "$3: the user's files are not as they were: $(user_files "$1" | tr '\n' ' ')"
}
# Every entry under a folder with the sums of its files: whether anything at all changed.
everything() { (cd "$1" && find . -printf '%p %y %m\n' | LC_ALL=C sort && find . -type f -exec md5sum {} + | LC_ALL=C sort); }
# start NAME PREFIX [COMMAND...]: a command (a console program unless given) through
# scripts/wine-env, its output in NAME.txt and its status in started.
start() {
    local name=$1 prefix=$2
    shift 2
    [ $# -gt 0 ] || set -- wine cmd /c echo ran
    started=0
    WINEPREFIX=$prefix timeout $((300 * patience)) "$top/scripts/wine-env" "$@" \
        >"$work/$name.txt" 2>&1 </dev/null {hold_at_fd}>&- {hold_go_fd}>&- || started=$?
    wait_for 60 "nothing of the command left ($name)" none_left
}
# Nothing of the test's commands runs.
none_left() { [ -z "$(processes_with "$run_mark=1")" ]; }
ran() { tr -d '\r' <"$work/$1.txt" | grep -qx ran; }
said() { grep -q -- "$2" "$work/$1.txt"; }
runs() { [ "$started" = 0 ] && ran "$1" || fail "$2: the program did not run (status $started)"; }
# refused NAME WHAT SAID: the start NAME stopped without starting its command (125), saying
# a line that matches SAID.
refused() {
    [ "$started" = 125 ] && said "$1" "$3" ||
        fail "$2: status $started, and said: $(cat "$work/$1.txt")"
}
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
# The first command cut short, in a session and process group of its own as a terminal runs
# it: cut_short NAME PREFIX SIGNAL WHAT, held at its call (hold_at) and then sent SIGNAL.
cut_short() {
    WINEPREFIX=$2 setsid env --default-signal=INT,QUIT "$top/scripts/wine-env" wine cmd /c echo ran \
        >"$work/$1.txt" 2>&1 </dev/null {hold_at_fd}>&- {hold_go_fd}>&- &
    first=$!
    wait_held "$4"
    kill -"$3" -- "-$first"
    wait_for 60 "the cut start to return" ended "$first"
    wait "$first"
    first=
    no_hold
    wait_for 60 "nothing of the cut start left" none_left
    ! said "$1" "wine-env:" || fail "the start cut short said: $(cat "$work/$1.txt")"
}
quoted_folder=$(printf "'%s'" "${folder//\'/\'\\\'\'}")

step "1. a link to a folder of the user's files: a first start through it, cut short"
mkdir -p "$folder/my project"
echo "notes" >"$folder/my project/notes.txt"
echo "size=3" >"$folder/settings.ini"
ln -s "$folder" "$link"
files=$(user_files "$folder")
before=$(everything "$folder")
hold_at after "wineboot -i" "*/.fig-scripts/making"
cut_short cut "$link" TERM "Wine to make the prefix"
[ "$(everything "$folder")" = "$before" ] || fail "the start cut short changed the user's folder: $(entries "$folder")"
start again "$folder"
runs again "the start through the folder's path"
! said again "wine-env:" || fail "the start after the one cut short said: $(cat "$work/again.txt")"
keeps_files "$folder" "$files" "the start through the folder's path"
[ "$(entries "$folder")" = ".fig-prefix-settings-2 .fig-scripts .update-timestamp dosdevices drive_c my project settings.ini system.reg user.reg userdef.reg wineserver " ] ||
    fail "the folder holds: $(entries "$folder")"
[ "$(stat -c %a "$folder/.fig-scripts")" = 700 ] || fail "the scripts' folder can be read by others"
start slash "$folder/"
runs slash "the start through the folder's path and '/'"
! said slash "wine-env:" || fail "the start through the folder's path and '/' said: $(cat "$work/slash.txt")"
keeps_files "$folder" "$files" "the start through the folder's path and '/'"
# A made prefix, to copy for what follows (without its server's name: a copy is another
# prefix, with a server of its own; and without the scripts' folder).
made="$base/made"
cp -a "$folder" "$made"
rm -rf "$made/my project" "$made/settings.ini" "$made/wineserver" "$made/.fig-scripts"

# refused_then_moved NAME FOLDER SAID: a start on FOLDER stops with a line that matches SAID
# and changes nothing there; what it says to run, run as printed, moves the folder aside
# whole with the user's files (aside), and the next start makes a prefix in its place and
# runs the program.
refused_then_moved() {
    local files before
    files=$(user_files "$2")
    before=$(everything "$2")
    start "$1" "$2"
    refused "$1" "$1" "$3"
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

step "4. what earlier versions left: a whole prefix marked as being made, their files in it"
marked="$base/marked"
cp -a "$made" "$marked"
: >"$marked/.fig-prefix-making"
mkdir -p "$marked/drive_c/my docs" "$marked/drive_c/users/Public/Documents" "$marked/.fig-users"
echo "essay" >"$marked/drive_c/my docs/essay.txt"
echo "figure" >"$marked/drive_c/users/Public/Documents/figure.gsp"
: >"$marked/.fig-users/lock"
echo "1 FIG_RUN_MARK_1_1 1 1" >"$marked/.fig-users/99999"
echo "an earlier holder" >"$marked/.fig-desktop-holder.exe"
files=$(user_files "$marked")
start marked "$marked"
runs marked "the whole marked prefix"
keeps_files "$marked" "$files" "the whole marked prefix"
[ ! -e "$marked/.fig-prefix-making" ] || fail "the mark stayed on a prefix where Wine starts"
[ ! -e "$marked/.fig-users" ] && [ ! -e "$marked/.fig-desktop-holder.exe" ] ||
    fail "what an earlier version kept in the prefix stayed: $(entries "$marked")"
! said marked "wine-env:" || fail "the start on the whole marked prefix said: $(cat "$work/marked.txt")"
step "   the same without kernel32.dll"
rm -rf "$marked/.fig-scripts"
: >"$marked/.fig-prefix-making"
rm -f "$marked/drive_c/windows/system32/kernel32.dll"
before=$(everything "$marked")
start marked-unfinished "$marked"
runs marked-unfinished "the marked prefix Wine cannot start"
said marked-unfinished "^wine-env: the Wine prefix $marked was left unfinished by a start that was cut short while Wine made it: it was moved aside whole, with all it held, to $marked\.unfinished, and a new prefix is made in its place\$" ||
    fail "the start did not say where it moved the prefix"
[ "$(everything "$marked.unfinished")" = "$before" ] || fail "the prefix moved aside is not whole"
[ "$(user_files "$marked")" = "" ] || fail "the new prefix holds: $(user_files "$marked")"
step "   their folder beside a prefix: a prefix half made there, and one made whose move was cut short"
cp -a "$made" "$base/half"
beside="$base/.half.fig-scripts"
mkdir -p "$beside/making/drive_c/windows" "$beside/users"
: >"$beside/users/lock"
cp -a "$made/drive_c/windows/Fonts" "$beside/making/drive_c/windows/"
start half "$base/half"
runs half "the prefix beside a half making of an earlier version's"
[ ! -e "$beside" ] || fail "the earlier version's folder beside the prefix stayed: $(entries "$beside")"
said half "^wine-env: removed a Wine prefix that an earlier version of these scripts left half made in $beside\$" ||
    fail "the start did not say that it removed the half making: $(cat "$work/half.txt")"
moved="$base/moved in"
beside="$base/.moved in.fig-scripts"
mkdir -p "$moved" "$beside/users"
echo "mine" >"$moved/notes.txt"
cp -a "$made" "$beside/making"
: >"$beside/made"
mv "$beside/making/drive_c" "$moved/"
start moved "$moved"
runs moved "the prefix whose move an earlier version cut short"
[ ! -e "$beside" ] && [ -f "$moved/system.reg" ] && [ "$(cat "$moved/notes.txt")" = mine ] ||
    fail "the move an earlier version cut short was not finished: $(entries "$moved")"
! said moved "wine-env:" || fail "the start that finished the move said: $(cat "$work/moved.txt")"

step "5. a prefix made outside these scripts and used, with the user's own tahoma.ttf and Arial"
own="$base/own"
cp -a "$made" "$own"
rm -f "$own/.fig-prefix-settings-2"
mkdir -p "$own/drive_c/users/Public/Documents"
echo "report" >"$own/drive_c/users/Public/Documents/report.txt"
fonts="$own/drive_c/windows/Fonts"
printf 'the tahoma the user installed\n' >"$fonts/tahoma.ttf"
rm -f "$fonts/symbol.ttf" "$fonts/wingding.ttf"
tahoma=$(md5sum <"$fonts/tahoma.ttf")
# (The prefix copied was made by these scripts: its Arial is theirs, and now the user's.)
sed -i 's/^"Arial"="Liberation Sans"$/"Arial"="DejaVu Sans"/' "$own/user.reg"
grep -q '^"Arial"="DejaVu Sans"' "$own/user.reg" || fail "no Arial to give the user's own font"
files=$(user_files "$own")
step "   a font copy that fails (a full disk): no copy left, the settings tried again"
# A small file system over the fonts' folder, in a mount namespace of the command's own (as
# an ordinary user, in a user namespace of its own too), whose root only its owner may write
# (one that all may write, as a new one is, is refused in a prefix).
ns=(unshare --mount)
if [ "$(id -u)" != 0 ]; then
    ns=(unshare --user --map-root-user --mount)
    # In a user namespace of its own, where only the user's id is mapped, root's folders on
    # the way cannot be told from another user's: scripts/wine-env takes there what a start
    # outside checked on the same way, as a start nested in a command of these scripts does
    # (a command's environment carries it).
    FIG_CHECKED_WAY=$(WINEPREFIX="$made" timeout $((300 * patience)) "$top/scripts/wine-env" \
                          printenv FIG_CHECKED_WAY 2>"$work/checked.txt" </dev/null {hold_at_fd}>&- {hold_go_fd}>&-) ||
        fail "no start outside a user namespace checked the way: $(cat "$work/checked.txt")"
    export FIG_CHECKED_WAY
fi
status=0
"${ns[@]}" bash -c 'mount -t tmpfs -o size=300k,mode=755 tmpfs "$1" && shift && exec "$@"' bash "$fonts" \
    env WINEPREFIX="$own" timeout $((300 * patience)) "$top/scripts/wine-env" \
    bash -c 'wine cmd /c echo ran; ls -A "$1" >"$2"' bash "$fonts" "$work/full-fonts.list" \
    >"$work/full.txt" 2>&1 </dev/null {hold_at_fd}>&- {hold_go_fd}>&- || status=$?
wait_for 60 "nothing of the command left (full)" none_left
[ "$status" = 0 ] && ran full || fail "a full disk: the program did not run (status $status)"
said full "^wine-env: could not copy Wine's font .* the prefix's settings are tried again at the next start" ||
    fail "a full disk: the start did not say that a font could not be copied"
! grep -q 'fig-copy' "$work/full-fonts.list" || fail "a full disk: a copy was left: $(cat "$work/full-fonts.list")"
[ ! -e "$own/.fig-prefix-settings-2" ] || fail "a full disk: the settings were marked as done"
step "   a start cut short in the settings step, once it has added a font"
hold_at before "wine reg add *" "$own"
cut_short own-cut "$own" TERM "the settings step"
[ -f "$fonts/symbol.ttf" ] || fail "the start cut short added no font"
[ ! -e "$own/.fig-prefix-settings-2" ] || fail "the start cut short marked the settings as done"
FIG_WINE_MANAGED=Y start own "$own"
runs own "the user's own prefix"
keeps_files "$own" "$files" "the user's own prefix"
[ "$(md5sum <"$fonts/tahoma.ttf")" = "$tahoma" ] || fail "the user's tahoma.ttf was replaced"
cmp -s /usr/share/wine/fonts/wingding.ttf "$fonts/wingding.ttf" || fail "Wine's font missing there was not copied"
grep -q '^"Arial"="DejaVu Sans"' "$own/user.reg" || fail "the user's Arial was replaced"
[ "$(grep -c "^wine-env: in the Wine prefix $own, which these scripts did not make, set Wine's settings for the program: Arial left drawn by DejaVu Sans, as the prefix had it .*managed by the window manager .*Managed=Y.*MenuFont.*Wine's fonts added to C:.windows.Fonts: .*symbol.ttf.* wingding.ttf\$" "$work/own.txt")" = 1 ] ||
    fail "the start did not say in a line which settings it changed: $(cat "$work/own.txt")"
start own-again "$own"
! said own-again "wine-env:" || fail "the next start said: $(cat "$work/own-again.txt")"

step "   a prefix a 64-bit Wine made (plain wineboot where wine64 is installed): refused, nothing changed"
cp -a "$made" "$base/sixty-four"
sed -i 's/^#arch=win32$/#arch=win64/' "$base/sixty-four/system.reg"
grep -qx '#arch=win64' "$base/sixty-four/system.reg" || fail "the copy's registry names no architecture"
before=$(find "$base/sixty-four" -printf '%p %s %T@\n' | LC_ALL=C sort)
start sixty-four "$base/sixty-four"
refused sixty-four "a 64-bit prefix" \
    "^wine-env: the Wine prefix $base/sixty-four is a 64-bit one (a 64-bit Wine made it: its registry says #arch=win64), and these scripts run the 32-bit program in a 32-bit prefix, which Wine does not start there\. Nothing in it was changed\."
[ "$(find "$base/sixty-four" -printf '%p %s %T@\n' | LC_ALL=C sort)" = "$before" ] ||
    fail "a 64-bit prefix: something in it changed"

step "6. another user's folder, a file, a link into a missing disk, a loop, /, a quote, a newline: refused"
# nothing_made NAME PREFIX WHAT SAID: a start on PREFIX refused, saying SAID, and the folder
# that holds the prefix's path, and the prefix's folder where there is one, as they were.
nothing_made() {
    local holder before
    holder=$(realpath -m -- "$2")
    holder=${holder%/*}
    holder=${holder:-/}
    looks() { find "$holder" "$2" -maxdepth 1 -printf '%p %y %m\n' 2>/dev/null | LC_ALL=C sort; }
    before=$(looks "$@")
    start "$1" "$2"
    refused "$1" "$3" "$4"
    [ "$(looks "$@")" = "$before" ] || fail "$3: something was made in $holder or $2"
}
if [ "$(id -u)" = 0 ]; then
    others="$base/another user's"
    mkdir -p "$others"
    chown nobody "$others"
    owner=nobody
else
    # A folder of root's that the user cannot write in.
    others=/usr/share/wine
    owner=root
fi
nothing_made refused "$others" "another user's folder" \
    "^wine-env: could not use the Wine prefix $others: the folder belongs to $owner, not to you ($(id -un)), and Wine takes a prefix only in a folder of its user's own\. Nothing was made there\$"
[ "$others" != "$base/another user's" ] || [ -z "$(entries "$others")" ] || fail "another user's folder holds: $(entries "$others")"
disk="/tmp/fig-disk-not-mounted-$$"
[ ! -e "$disk" ] || fail "$disk is there"
ln -s "$disk/prefixes/wpfx" "$base/on the disk"
nothing_made missing "$base/on the disk" "a link into a missing disk" \
    "^wine-env: the folder that holds the Wine prefix $disk/prefixes/wpfx, $disk/prefixes/, is not there: there is nothing at $disk, on the way the symbolic link $base/on the disk leads\. Nothing was made\. Name in WINEPREFIX a folder whose way is there, or make that way first\$"
[ ! -e "$disk" ] || fail "a link into a missing disk: $disk was made"
nothing_made typo "$base/Documnets/wpfx" "a mistyped folder on the way" \
    "^wine-env: the folder that holds the Wine prefix $base/Documnets/wpfx, $base/Documnets/, is not there: there is nothing at $base/Documnets\. Nothing"
echo "not a folder" >"$base/a file"
nothing_made file "$base/a file" "a file" "^wine-env: WINEPREFIX names $base/a file, which is not a folder"
[ "$(cat "$base/a file")" = "not a folder" ] || fail "the file named as the prefix was changed"
ln -s "loop b" "$base/loop a"
ln -s "loop a" "$base/loop b"
nothing_made loop "$base/loop a" "a link loop" "^wine-env: WINEPREFIX names $base/loop a, and it leads round a loop of symbolic links"
start root /
refused root "/" "^wine-env: WINEPREFIX names /, the root of the file system: a Wine prefix needs a folder of its own"
# Where plain Wine makes a prefix and then runs nothing in it ("could not load kernel32.dll").
nothing_made quote "$base/say \"hi\"" "a path holding a double quote" \
    "^wine-env: WINEPREFIX names '$base/say \"hi\"', whose path holds '\"': Wine starts no program in a prefix whose path holds any of \" \* < > ? | \\\\ or a control character, as no Windows name may\. Nothing was made\$"
nothing_made newline "$base/two"$'\n'"lines" "a path holding a newline" \
    "^wine-env: WINEPREFIX names [$]'$base/two\\\\nlines', whose path holds a newline: Wine starts no program"
step "   a path holding DEL, which Wine takes, is no control character that stops a start"
cp -a "$made" "$base/rub"$'\177'"out"
start del "$base/rub"$'\177'"out"
runs del "a path holding DEL"
step "   a relative WINEPREFIX is taken from where the user stands"
cd "$base" || fail "no folder $base"
start relative made/
cd "$work" || fail "no folder $work"
runs relative "the relative prefix"
[ -d "$made/.fig-scripts" ] || fail "the relative prefix was not the folder named from where the user stands"

step "7. a small disk: a first start on it, and on a prefix that is a mount point"
# disk_case NAME HOW PREFIX: a first start, in a mount namespace of its own (as an ordinary
# user, in a user namespace of its own too), where HOW mounts a file system of 150 MB
# (one too small for a prefix); it must say so, and leave the disk's files and use as
# they were.
disk_case() {
    local status=0
    "${ns[@]}" bash -c '
        mount -t tmpfs -o "size=$1,mode=755" tmpfs "$2" || exit 90
        mounted=$2 out=$3
        used() { df -Pk "$1" | awk "NR == 2 { print \$3 }"; }
        { ls -A "$mounted"; used "$mounted"; } >"$out.before"
        shift 3
        "$@"
        status=$?
        { ls -A "$mounted"; used "$mounted"; } >"$out.after"
        exit "$status"' bash "$2" "$3" "$work/$1" \
        env WINEPREFIX="$4" timeout $((300 * patience)) "$top/scripts/wine-env" \
        wine cmd /c echo ran >"$work/$1.txt" 2>&1 </dev/null {hold_at_fd}>&- {hold_go_fd}>&- || status=$?
    wait_for 60 "nothing of the command left ($1)" none_left
    started=$status
}
mkdir -p "$base/small disk" "$base/mounted" "$base/full disk"
disk_case small 150m "$base/small disk" "$base/small disk/prefix"
refused small "a first start on a small disk" \
    "^wine-env: could not make the Wine prefix $base/small disk/prefix: its disk has too little room: .* a new Wine prefix needs about 600 MB\. Nothing of the making was left\$"
cmp -s "$work/small.before" "$work/small.after" || fail "the small disk is not as it was: $(cat "$work/small.after")"
# Wine's last words, kept where the full disk left room for them: the server's, which it says
# last as it ends, whole.
sed -n "/^wine-env: Wine's last messages while it made the prefix:\$/,/^wine-env: could not make/p" "$work/small.txt" |
    grep -q "^  wineserver: could not save registry branch to [a-z]*\.reg : No space left on device\$" ||
    fail "a first start on a small disk did not quote Wine's last messages whole: $(cat "$work/small.txt")"
disk_case mounted 150m "$base/mounted" "$base/mounted"
refused mounted "a prefix that is a small mount point" \
    "^wine-env: could not make the Wine prefix $base/mounted: its disk has too little room: "
cmp -s "$work/mounted.before" "$work/mounted.after" || fail "the mount point is not as it was: $(cat "$work/mounted.after")"
disk_case big 800m "$base/mounted" "$base/mounted"
runs big "a prefix that is a mount point large enough"
grep -qx system.reg "$work/big.after" || fail "no prefix was made in the mount point: $(cat "$work/big.after")"
step "   a made prefix whose disk is full at a later start"
# The parts of a made prefix that a start looks at, and the scripts' folder a start left, on
# a small file system that a file then fills.
status=0
"${ns[@]}" bash -c '
    mount -t tmpfs -o size=20m,mode=755 tmpfs "$1" || exit 90
    disk=$1 prefix=$1/prefix made=$2 out=$3
    shift 3
    mkdir -p "$prefix/drive_c/windows/system32" "$prefix/.fig-scripts/users" &&
        chmod 700 "$prefix/.fig-scripts" "$prefix/.fig-scripts/users" &&
        cp "$made"/*.reg "$prefix/" && cp "$made/drive_c/windows/system32/kernel32.dll" "$prefix/drive_c/windows/system32/" &&
        : >"$prefix/.fig-scripts/users/lock" && chmod 600 "$prefix/.fig-scripts/users/lock" || exit 91
    head -c 30M /dev/zero >"$disk/filler" 2>/dev/null
    "$@"
    status=$?
    ls -A "$prefix/.fig-scripts/users" >"$out.after"
    exit "$status"' bash "$base/full disk" "$made" "$work/full-later" \
    env WINEPREFIX="$base/full disk/prefix" timeout $((300 * patience)) "$top/scripts/wine-env" \
    wine cmd /c echo ran >"$work/full-later.txt" 2>&1 </dev/null {hold_at_fd}>&- {hold_go_fd}>&- || status=$?
wait_for 60 "nothing of the command left (full-later)" none_left
started=$status
refused full-later "a later start on a full disk" \
    "^wine-env: could not note this command among the users of the Wine prefix $base/full disk/prefix (its disk is full: 0 MB free): nothing was started\. Make room on its disk and start again\.\$"
[ "$(wc -l <"$work/full-later.txt")" = 1 ] || fail "a later start on a full disk said more than one line: $(cat "$work/full-later.txt")"
[ "$(cat "$work/full-later.after")" = lock ] || fail "a later start on a full disk left: $(cat "$work/full-later.after")"

if [ -n "$as_user" ] && [ -n "$rooms" ]; then
    step "8. WINEPREFIX=~, the user's home in a folder that only root can write"
    # The user's home, made for it by root (the test as root made it).
    [ ! -w "$rooms" ] && [ -O "$rooms/home" ] || fail "the folders of root's were not made for the test"
    HOME="$rooms/home" start home "$rooms/home"
    runs home "a prefix in the user's home"
    [ -f "$rooms/home/system.reg" ] && [ -z "$(entries "$rooms" | sed 's/^home $//')" ] ||
        fail "the prefix was not made in the home, or something beside it: $(entries "$rooms")"
    nothing_made rooms "$rooms/new" "a new folder in root's folder" \
        "^wine-env: could not make the folder of the Wine prefix $rooms/new: you ($(id -un)) cannot write in $rooms"
fi
finish 0
