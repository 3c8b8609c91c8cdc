#!/usr/bin/env bash
# The whole way to a Wine prefix, and what lies in it, as two ordinary users of one group and
# root leave them: scripts/wine-env starts only where no one but the user and root can change
# a folder on the way, or what the prefix holds; it makes what is the user's alone, whatever
# the user's mask or a folder's ACL; and from its checks to its command's end it acts only on
# what it checked.
#  a. A team folder others can write (777, and a group's setgid 2775), a folder on the way
#     whose ACL lets B write, and a folder of B's on the way in a shared sticky folder: a new
#     prefix there, and a made prefix of A's there, are refused, naming the folder, its owner
#     and who else can write it; nothing is made. Where getfacl is not installed, the folder
#     with an ACL is refused, saying so, and so is a prefix holding an entry with an ACL.
#  b. The moment between the checks and the making of the prefix's folder, held: a folder of
#     B's, and a link of B's to A's documents, put at the name then. The start checks again and
#     refuses; nothing is made in or through either.
#  c. A sticky folder whose default ACL lets the group write, and a sticky setgid folder of the
#     group, with A's mask 002: A's first start makes a prefix in which B can write nothing,
#     and the next start runs; a file A's program saves keeps A's mask. The same where the
#     group is A's own group.
#  d. A made prefix whose entries the group can write, one through an ACL: refused, naming
#     them; what the start says to run, run as printed by A, makes the next start run. One
#     with a folder whose default ACL lets B write what is made in it, and one holding a file
#     of B's: refused, the advice for the latter to move it aside.
#  e. Entries of the scripts' own folder planted as root (another user's lock, a link for the
#     folder of users, a folder the group can write, an ACL that lets B write a record, a
#     desktop's holder of B's, a record of B's naming a mark A's processes carry): each start
#     refused, naming the entry; nothing read, run or removed.
#  f. A record of A's own naming what is no mark of the scripts' (SHLVL): the start runs,
#     and A's process that carries SHLVL=1 runs on.
#  g. The desktop's holder made another user's between its build and its run (held): not run,
#     and said.
#  h. The prefix renamed aside while its command runs (held) and a folder of B's put at its
#     name, with records naming a process of A's: the end is done in the prefix renamed aside,
#     says so, touches nothing of B's folder and ends no process it names.
# b and h run on the host's own road into Wine, and, where the host runs 32-bit programs
# itself, on the emulated one too.
#
#   tests/scripts/wine_env_way.sh BUILD_DIR
#
# Runs as root, who makes the users and their group (removed at the end). Exit status: 0
# passed, 1 failed, 77 skipped (not root, no user can be made, setfacl or Xvfb missing; in
# CI, with CI set and not "false", that fails instead).
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"

build=$(cd "$1" && pwd -P)

. "$top/tests/scripts/common.sh"
[ "$(id -u)" = 0 ] || skip "two other users and their group are made and used by root only (run as root)"
need_tools setfacl getfacl
begin_prefix_test 240 wpfx-way
user_a=fig-way-a
user_b=fig-way-b
team=fig-way-team
made_group=
if ! getent group "$team" >/dev/null; then
    groupadd "$team" >/dev/null 2>&1 || skip "no group can be made here (groupadd)"
    made_group=1
fi
begin_users_test "$user_a" "$user_b" -- mkdir i686-w64-mingw32-gcc
usermod -a -G "$team" "$user_a"
usermod -a -G "$team" "$user_b"
first=
sleeper=

finish() {
    trap - EXIT
    [ -z "$sleeper" ] || kill "$sleeper" 2>/dev/null || true
    [ -z "$first" ] || kill -TERM "$first" 2>/dev/null || true
    [ -z "$first" ] || wait "$first" 2>/dev/null || true
    end_users_test
    [ -z "$made_group" ] || groupdel "$team" >/dev/null 2>&1 || true
    end_prefix_test "$1" "the whole way was checked, what was made was the user's alone, and the end acted on what was checked" "$work"
}
trap 'finish 1' EXIT
trap 'exit 1' INT TERM HUP
fail() {
    echo "FAIL: $*"
    show_outputs
    finish 1
}
step() { echo "-- $*"; }
# B as named in what a start says: inside scripts/with-i386's namespace, where only A's id is
# mapped, B is not known by name.
b_named="\($user_b\|a user not known in this \(user \)\?namespace\)"
as_b() { setpriv --reuid="$user_b" --regid="$user_b" --init-groups "$@"; }
as_a() { setpriv --reuid="$user_a" --regid="$user_a" --init-groups "$@"; }
# What B can write in the prefix PREFIX (access(2) says, counting groups and ACLs).
b_writes() { as_b find "$1" -writable -print 2>/dev/null | head -n 5; }
# A process of A's that carries SHLVL=1 (what a forged record names), in sleeper.
start_sleeper() {
    setpriv --reuid="$user_a" --regid="$user_a" --init-groups env -u "$run_mark" SHLVL=1 sleep 3600 &
    sleeper=$!
}

users_documents "$user_a"
step "a made prefix to copy (made once)"
prefix_to_give

step "a. team folders, an ACL on the way, a folder of B's on the way: refused"
mkdir -m 777 "$work/team 777"
chmod 777 "$work/team 777"
mkdir "$work/team 2775"
chgrp "$team" "$work/team 2775"
chmod 2775 "$work/team 2775"
mkdir -m 755 "$work/acl on the way"
setfacl -m "u:$user_b:rwx" "$work/acl on the way"
as_b /bin/mkdir -m 755 "$shared/b's folder"
chmod 755 "$shared/b's folder"
way_cases=(
    "$work/team 777|can be written by others (everyone; it belongs to root)"
    "$work/team 2775|can be written by others (the group $team ($user_b); it belongs to root)"
    "$work/acl on the way|can be written by others ($user_b, through the ACL; it belongs to root)"
    "$shared/b's folder|belongs to $user_b: they could put a folder or a link of theirs at the prefix's name"
)
for row in "${way_cases[@]}"; do
    folder=${row%%|*}
    words=${row#*|}
    [ "$folder" = "$shared/b's folder" ] || give "$user_a" "$folder/mine"
    before=$(looks "$folder")
    as "$user_a" way-new "$folder/new" wine cmd /c echo ran
    refused way-new "^wine-env: WINEPREFIX names $folder/new, and the folder $folder, on the way to it, $words"
    if [ -d "$folder/mine" ]; then
        as "$user_a" way-mine "$folder/mine" wine cmd /c echo ran
        refused way-mine "^wine-env: WINEPREFIX names $folder/mine, and the folder $folder, on the way to it, $words"
    fi
    [ "$(looks "$folder")" = "$before" ] || fail "a: something was made or changed in $folder"
done
! grep -q . "$calls" || fail "a: a Wine command was run: $(cat "$calls")"
step "   where getfacl is not installed, a folder with an ACL on the way cannot be judged: refused"
# Every command of the machine's but getfacl.
mkdir "$work/no getfacl"
for f in /usr/local/bin/* /usr/bin/* /usr/sbin/* /bin/* /sbin/*; do
    [ "${f##*/}" = getfacl ] || [ -e "$work/no getfacl/${f##*/}" ] || ln -s "$f" "$work/no getfacl/${f##*/}"
done
chmod 755 "$work/no getfacl"
folder="$work/acl on the way"
user_path="$work/no getfacl" as "$user_a" no-getfacl "$folder/new" wine cmd /c echo ran
refused no-getfacl "^wine-env: WINEPREFIX names $folder/new, and the folder $folder, on the way to it, has an ACL, which cannot be read here: getfacl, of the package acl, is not installed (scripts/setup installs it)\. Nothing was made\$"
# (One that lets B only read: it cannot be told from one that lets B write.)
prefix="$shared/acl inside"
give "$user_a" "$prefix"
setfacl -m "u:$user_b:r" "$prefix/drive_c/windows/system32/notepad.exe"
user_path="$work/no getfacl" as "$user_a" no-getfacl-inside "$prefix" wine cmd /c echo ran
refused no-getfacl-inside "^wine-env: the Wine prefix $prefix holds entries with an ACL, which cannot be read here: getfacl, of the package acl, is not installed (scripts/setup installs it): nothing was made there\$"

step "b. another user's folder, and their link, put at the name between the checks and the making"
# The roads into Wine a case runs on: the host's, and where the host runs 32-bit programs
# itself, the emulated one too (FIG_I386_EMULATE), where the start checks again inside the
# namespace of scripts/with-i386 (which maps A's id alone).
road=$("$top/scripts/with-i386" --road)
emulated_too=
if [ "$road" != native ]; then
    echo "SKIP: b and h on the emulated road as well: this host's own road into Wine is $road"
elif [ "$(FIG_I386_EMULATE=1 "$top/scripts/with-i386" --road 2>/dev/null)" != private ]; then
    echo "SKIP: b and h on the emulated road as well: this host runs 32-bit programs itself, and" \
         "the emulated road cannot be taken here ($(FIG_I386_EMULATE=1 "$top/scripts/with-i386" --check 2>&1 | tail -n 1))"
else
    emulated_too=1
fi
# (And, as root alone could, the folder made replaced by another user's before it is opened.)
for case in folder-0 link-0 replaced-0 ${emulated_too:+folder-1 link-1 replaced-1}; do
    how=${case%-*}
    prefix="$shared/new-$case"
    if [ "$how" = replaced ]; then
        hold_at after "mkdir -- $prefix"
    else
        hold_at before "mkdir -- $prefix"
    fi
    FIG_I386_EMULATE=${case#*-} as "$user_a" "moment-$case" "$prefix" wine cmd /c echo ran &
    first=$!
    wait_held "the making of the prefix's folder"
    if [ "$how" = folder ]; then
        as_b /bin/mkdir -m 777 "$prefix"
        said="^wine-env: could not use the Wine prefix $prefix: the folder belongs to $b_named"
    elif [ "$how" = link ]; then
        as_b ln -s "$docs" "$prefix"
        said="^wine-env: WINEPREFIX names $prefix, and the symbolic link $prefix on the way belongs to $b_named"
    else
        mv -T "$prefix" "$prefix.made"
        /bin/mkdir -m 777 "$prefix"
        chown "$user_b:" "$prefix"
        said="^wine-env: the folder of the Wine prefix $prefix was replaced while it was checked: nothing was made\. Start again\.\$"
    fi
    before=$(looks "$shared" "$docs")
    let_go
    wait "$first"
    started=$?
    first=
    no_hold
    refused "moment-$case" "$said"
    [ "$(looks "$shared" "$docs")" = "$before" ] || fail "b ($case): something was made in or through B's $how"
done
[ "$(looks "$docs")" = "$docs_before" ] || fail "b: A's documents changed"

step "c. a sticky folder with the group's default ACL, a sticky setgid folder of the group: mask 002"
mkdir "$work/acl sticky" "$work/team sticky"
chmod 1777 "$work/acl sticky"
setfacl -m "g:$team:rwx" "$work/acl sticky"
setfacl -d -m "g:$team:rwx" "$work/acl sticky"
chgrp "$team" "$work/team sticky"
chmod 3775 "$work/team sticky"
for folder in "$work/acl sticky" "$work/team sticky"; do
    prefix="$folder/prefix"
    user_mask=002 as "$user_a" made-002 "$prefix" \
        bash -c 'touch "$WINEPREFIX/drive_c/users/Public/saved.txt" && wine cmd /c echo ran'
    runs made-002
    [ -z "$(b_writes "$prefix")" ] || fail "c ($folder): B can write in A's new prefix: $(b_writes "$prefix")"
    [ "$(stat -c %a "$prefix/drive_c/users/Public/saved.txt")" = 664 ] ||
        fail "c ($folder): a file A's command saved did not keep A's mask 002"
    as "$user_a" again-002 "$prefix" wine cmd /c echo ran
    runs again-002
done
step "   mask 002 where A's own group is the group: what Wine makes for the scripts is A's alone"
prefix="$work/acl sticky/group's"
user_group=$team user_mask=002 as "$user_a" group-002 "$prefix" wine cmd /c echo ran
runs group-002
[ -z "$(b_writes "$prefix")" ] || fail "c: B can write in the prefix A made with the group as A's own: $(b_writes "$prefix")"
user_group=$team as "$user_a" group-again "$prefix" wine cmd /c echo ran
runs group-again

step "d. a made prefix whose entries the group can write, one through an ACL; one holding B's file"
prefix="$shared/open"
give "$user_a" "$prefix"
chgrp -R "$team" "$prefix"
chmod -R g+w "$prefix"
setfacl -m "u:$user_b:rwx" "$prefix/drive_c/windows"
as "$user_a" open "$prefix" wine cmd /c echo ran
refused open "^wine-env: others can write in the Wine prefix $prefix: .*($user_b, through the ACL" \
    "^wine-env: others can write in the Wine prefix $prefix: .*(the group $team ($user_b)).*; and [0-9]* more\. "
how=$(sed -n 's/^  \(setfacl -R -b -- .*\)$/\1/p' "$work/open.txt")
[ "$how" = "setfacl -R -b -- '$prefix' && chmod -R go-w -- '$prefix'" ] || fail "d: the start said to run: $how"
as_a bash -c "$how" || fail "d: what the start said to run failed: $how"
as "$user_a" open-again "$prefix" wine cmd /c echo ran
runs open-again
[ -z "$(b_writes "$prefix")" ] || fail "d: B can write in the prefix after the advice: $(b_writes "$prefix")"
prefix="$shared/default acl"
give "$user_a" "$prefix"
setfacl -d -m "u:$user_b:rwx" "$prefix/drive_c/windows/system32"
before=$(looks "$prefix")
as "$user_a" default-acl "$prefix" wine cmd /c echo ran
refused default-acl "^wine-env: others can write in the Wine prefix $prefix: $prefix/drive_c/windows/system32 (what is made in it: $user_b, through the ACL)\. "
[ "$(looks "$prefix")" = "$before" ] || fail "d: the prefix whose folder has a default ACL was changed"
prefix="$shared/owned"
give "$user_a" "$prefix"
chown "$user_b" "$prefix/drive_c/windows/system32/notepad.exe"
before=$(looks "$prefix")
as "$user_a" owned "$prefix" wine cmd /c echo ran
refused owned "^wine-env: others can write in the Wine prefix $prefix: $prefix/drive_c/windows/system32/notepad.exe (it belongs to $user_b)\. .*Move it aside, whole, with\$"
[ "$(looks "$prefix")" = "$before" ] || fail "d: the prefix holding B's file was changed"

step "e. entries of the scripts' folder planted as root: each refused, nothing read, run or removed"
prefix="$shared/planted"
state="$prefix/.fig-scripts"
give "$user_a" "$prefix"
as "$user_a" planted-first "$prefix" wine cmd /c echo ran
runs planted-first
start_sleeper
# plant NAME SAID SETUP UNDO: SETUP (run in the scripts' folder) plants an entry; the start is
# refused saying SAID, and nothing changes; UNDO takes the entry away again.
plant() {
    local name=$1 said=$2 before calls_before
    (cd "$state" && eval "$3")
    before=$(looks "$state" "$docs")
    calls_before=$(cat "$calls")
    as "$user_a" "plant-$name" "$prefix" wine cmd /c echo ran
    refused "plant-$name" "$said"
    [ "$(looks "$state" "$docs")" = "$before" ] || fail "e ($name): something was changed or removed"
    [ "$(cat "$calls")" = "$calls_before" ] || fail "e ($name): a Wine command was run: $(cat "$calls")"
    kill -0 "$sleeper" 2>/dev/null || fail "e ($name): a process of A's was ended"
    (cd "$state" && eval "$4")
}
plant lock "^wine-env: $state/users/lock, of the Wine prefix $prefix, belongs to $user_b: " \
    "chown -h $user_b users/lock" "chown -h $user_a users/lock"
plant link "^wine-env: $state/users, of the Wine prefix $prefix, is a symbolic link (of root's): " \
    'mv users users.real && ln -s "$docs" users' 'rm users && mv users.real users'
plant group "^wine-env: others can write in the Wine prefix $prefix: $state (the group $team ($user_b))" \
    "chgrp $team . && chmod g+w ." "chmod g-w . && chgrp $user_a ."
plant acl "^wine-env: others can write in the Wine prefix $prefix: $state/users/lock ($user_b, through the ACL)" \
    "setfacl -m u:$user_b:rw users/lock" "setfacl -b users/lock"
plant holder "^wine-env: $state/desktop-holder.exe, of the Wine prefix $prefix, belongs to $user_b: " \
    "cp '$work/made/drive_c/windows/system32/notepad.exe' desktop-holder.exe && chown $user_b desktop-holder.exe" \
    "rm desktop-holder.exe"
plant record "^wine-env: $state/users/gone.1.1, of the Wine prefix $prefix, belongs to $user_b: " \
    "echo '1 SHLVL 1 1' >users/gone.1.1 && chown $user_b users/gone.1.1" "rm users/gone.1.1"

step "f. a record of A's own that names no mark of the scripts' (SHLVL)"
(cd "$state" && echo '1 SHLVL 1 1' >users/gone.1.1 && chown "$user_a" users/gone.1.1 && chmod 600 users/gone.1.1)
as "$user_a" own-record "$prefix" wine cmd /c echo ran
runs own-record
kill -0 "$sleeper" 2>/dev/null || fail "f: A's process that carries SHLVL=1 was ended"
[ ! -e "$state/users/gone.1.1" ] || fail "f: the last user left the record"

step "g. the desktop's holder made B's between its build and its run"
prefix="$shared/holder"
give "$user_a" "$prefix"
hold_at after "i686-w64-mingw32-gcc *"
with_display=DISPLAY as "$user_a" holder "$prefix" wine cmd /c echo ran &
first=$!
wait_held "the desktop's holder to be built"
chown "$user_b" "$prefix/.fig-scripts/desktop-holder.exe.new"
let_go
wait "$first"
started=$?
first=
no_hold
runs holder
grep -q "^wine-env: the desktop's holder $prefix/.fig-scripts/desktop-holder.exe belongs to $b_named: not run" "$work/holder.txt" ||
    fail "g: the start did not say that it ran no holder: $(cat "$work/holder.txt")"
! grep -q '^wine .*desktop-holder\.exe' "$calls" || fail "g: a holder was run: $(grep '^wine .*desktop-holder' "$calls")"

step "h. the prefix renamed aside while its command runs, and a folder of B's put at its name"
# renamed ROAD: the case on the road into Wine that FIG_I386_EMULATE (ROAD) asks for.
renamed() {
    local prefix="$shared/renamed-$1" forged
    give "$user_a" "$prefix"
    hold_at before "wine cmd /c echo ran" "$prefix"
    FIG_I386_EMULATE=$1 as "$user_a" "renamed-$1" "$prefix" wine cmd /c echo ran &
    first=$!
    wait_held "A's command"
    # The mark of A's scripts/wine-env, which runs the command held (its parent), as the
    # command carries it: what only A's records hold, and B's forge here.
    mark=$(tr '\0' '\n' <"/proc/$held_pid/environ" |
               grep -o "^FIG_RUN_MARK_$(ps -o ppid= -p "$held_pid" | tr -d ' ')_[0-9]*")
    [ -n "$mark" ] || fail "h ($1): no mark of A's command found"
    mv -T "$prefix" "$prefix.aside"
    forged="$prefix/.fig-scripts/users"
    mkdir -p "$forged"
    # A user gone whose watcher, carrying on for it, is A's process.
    echo "1 $mark $sleeper $(process_started "$sleeper")" >"$forged/2147483640"
    printf '%s %s\n' "$sleeper" "$(process_started "$sleeper")" >"$forged/desktop"
    cp "$forged/desktop" "$forged/server"
    echo "$(process_started "$sleeper") FIG_RUN_MARK_1_1 1 1" >"$forged/$sleeper"
    : >"$forged/lock"
    : >"$prefix/.fig-scripts/folder-made"
    echo "B's" >"$prefix/gone.txt"
    chown -R "$user_b:" "$prefix"
    before=$(looks "$prefix")
    let_go
    wait_for 60 "A's command to end ($1)" ended "$first"
    wait "$first"
    first=
    no_hold
    grep -q "^wine-env: $prefix is no longer the folder of the Wine prefix this command started in" \
        "$work/renamed-$1.txt" || fail "h ($1): the end did not say that the prefix was moved: $(cat "$work/renamed-$1.txt")"
    [ "$(looks "$prefix")" = "$before" ] || fail "h ($1): B's folder at the prefix's name was changed"
    kill -0 "$sleeper" 2>/dev/null || fail "h ($1): a process of A's that B's records name was ended"
    wait_for 60 "nothing of A's command left, its users cleared ($1)" all_gone "$prefix.aside/.fig-scripts/users"
}
renamed 0
[ -z "$emulated_too" ] || renamed 1
finish 0
