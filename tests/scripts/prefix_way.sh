#!/usr/bin/env bash
# The way to a Wine prefix as scripts/wine-env checks it before anything is made
# (scripts/prefix-way.c), tried by two ordinary users A and B, a team they share, a user C
# whose own group lists no member, and root, without Wine (a stand-in wineboot that makes no
# prefix ends each start that gets that far):
#  a. Folders on the way that others can write (all; a team; an ACL entry of B's, or of the
#     team, through the mask; a group whose member has it as their own group and that lists
#     none; a group that lists no one and is not A's own), a folder of B's, and a link of
#     B's: refused, naming who can write; nothing made. A's own folder that A's own group may
#     write, and an ACL entry that the mask takes write from, are taken.
#  b. What the prefix holds: an entry all may write, one the team may write through a
#     group entry of its ACL, a folder whose default ACL lets B write what is made in it, a
#     file of B's, a file of root's the team may write, entries of the scripts' own folder
#     that are B's, a link, or no file: refused, naming them, with advice that, followed as
#     printed, makes the next start go on; a prefix of about a thousand entries that A's own
#     group may write is taken in well under a second.
#  c. A new prefix in a sticky folder whose default ACL lets the team write, and in a sticky
#     setgid folder of the team: made with no ACL, not setgid, A's alone from the moment it
#     exists (B tries to write in it then, held); the command gets it held open.
#  d. Held moments: a folder, a link, a named pipe, a socket and a file of B's put at the
#     name just before the prefix's folder is made, and the folder made replaced by root
#     just after: each refused within seconds, nothing made in or through them. A link, a
#     folder and the prefix on the way replaced by root at the moment the walk holds them:
#     the walk goes on with what it held (it looks at nothing twice), and nothing is made in
#     what was put in their place.
#  e. A race: B renames a link to A's documents and a folder of B's in and out of the name
#     of A's prefix while A's first starts loop: nothing is made anywhere but the prefix's
#     own folder, and nothing but the scripts' own lines is said.
#
#   tests/scripts/prefix_way.sh [RACE_SECONDS]
#
# Runs as root, who makes the users and groups (removed at the end, and those an earlier run
# that was killed left). Exit status: 0 passed, 1 failed, 77 skipped (not root, no user can
# be made, setfacl missing; in CI, with CI set and not "false", that fails instead).
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
race_seconds=${1:-60}

. "$top/tests/scripts/common.sh"
[ "$(id -u)" = 0 ] || skip "other users and groups are made and used by root only (run as root)"
need_tools setfacl getfacl cc
. "$top/scripts/process-tree"
patience=$(test_patience)
new_run_mark
user_a=fig-pw-a
user_b=fig-pw-b
user_c=fig-pw-c
team=fig-pw-team
unlisted=fig-pw-unlisted
# C's own group, which lists no one.
shared_group=fig-pw-shared
begin_users_test "$user_a" "$user_b"
made_groups=()
for g in "$team" "$unlisted" "$shared_group"; do
    if ! getent group "$g" >/dev/null; then
        groupadd "$g" >/dev/null 2>&1 || skip "no group can be made here (groupadd)"
        made_groups+=("$g")
    fi
done
usermod -a -G "$team" "$user_a"
usermod -a -G "$team" "$user_b"
make_test_user "$user_c" -g "$shared_group" || skip "no user can be made here (useradd)"
first=
racer=

finish() {
    trap - EXIT
    [ -z "$racer" ] || kill "$racer" 2>/dev/null || true
    [ -z "$first" ] || kill -TERM "$first" 2>/dev/null || true
    [ -z "$first" ] || wait "$first" 2>/dev/null || true
    end_users_test
    for g in "${made_groups[@]}"; do groupdel "$g" >/dev/null 2>&1 || true; done
    end_prefix_test "$1" "every step was judged by what was held, and nothing was made but the user's own" "$work"
}
trap 'finish 1' EXIT
trap 'exit 1' INT TERM HUP
as_b() { setpriv --reuid="$user_b" --regid="$user_b" --init-groups "$@"; }
as_a() { setpriv --reuid="$user_a" --regid="$user_a" --init-groups "$@"; }
# What B can write in FOLDER (access(2) says, counting groups and ACLs).
b_writes() { as_b find "$1" -writable -print 2>/dev/null | head -n 5; }
# A Wine that makes no prefix: a start that gets that far ends there, and what it made goes.
mkdir -p "$work/no-wine"
printf '#!/bin/sh\necho "wineboot: the stand-in of the test makes no prefix" >&2\nexit 1\n' >"$work/no-wine/wineboot"
chmod 755 "$work/no-wine" "$work/no-wine/wineboot"
user_path="$work/no-wine:$PATH"
# The walk alone, as A, run from a build of the test's own: what it hands on is said.
cc -o "$work/way" "$top/scripts/prefix-way.c" || fail "scripts/prefix-way.c did not build"
chmod 755 "$work/way"
# walk NAME PREFIX: the walk of PREFIX as A; its command says what it was handed (the
# descriptor and id, the path, whether it was made, the folder held), its output in
# NAME.txt and its status in started.
walk() {
    started=0
    as_a env -u FIG_CHECKED_WAY HOME="$work/home-$user_a" TMPDIR="$work/home-$user_a/tmp" \
        timeout $((10 * patience)) "$work/way" "$2" -- sh -c \
        'echo "held $FIG_PREFIX_HELD"; echo "path $FIG_PREFIX_PATH"; echo "made ${FIG_PREFIX_MADE:-no}"
         readlink "/proc/self/fd/${FIG_PREFIX_HELD%% *}" | sed "s/^/at /"' \
        >"$work/$1.txt" 2>&1 </dev/null {hold_at_fd}>&- {hold_go_fd}>&- || started=$?
    return "$started"
}
said() { sed -n "s/^$2 //p" "$work/$1.txt"; }
# A stand-in for a prefix, made once: what the checks read (a prefix's folders and files),
# about a thousand entries, copied to PATH as A's by give.
mkdir -p "$work/made/drive_c/windows/system32" "$work/made/dosdevices"
for i in $(seq 1 30); do
    mkdir -p "$work/made/drive_c/windows/system32/folder$i"
    for j in $(seq 1 32); do : >"$work/made/drive_c/windows/system32/folder$i/file$j.dll"; done
done
: >"$work/made/drive_c/windows/system32/kernel32.dll"
: >"$work/made/drive_c/windows/system32/notepad.exe"
: >"$work/made/system.reg"
ln -s ../drive_c "$work/made/dosdevices/c:"
chmod -R go-w "$work/made"
users_documents "$user_a"
mkdir -p "$work/home-$user_a/tmp" "$work/home-$user_b"
chown -R "$user_a:" "$work/home-$user_a"
chown -R "$user_b:" "$work/home-$user_b"

step "a. folders on the way that others can write, another user's folder and link"
mkdir -m 755 "$work/ways"
mkdir -m 777 "$work/ways/all"
chmod 777 "$work/ways/all"
mkdir "$work/ways/team"
chgrp "$team" "$work/ways/team"
chmod 2775 "$work/ways/team"
mkdir -m 755 "$work/ways/acl user" "$work/ways/acl team" "$work/ways/acl masked"
setfacl -m "u:$user_b:rwx" "$work/ways/acl user"
setfacl -m "g:$team:rwx" "$work/ways/acl team"
setfacl -m "u:$user_b:rwx,m::rx" "$work/ways/acl masked"
mkdir "$work/ways/primary" "$work/ways/unlisted" "$work/ways/own group"
chown "$user_a:$shared_group" "$work/ways/primary"
chmod 775 "$work/ways/primary"
chgrp "$unlisted" "$work/ways/unlisted"
chmod 2775 "$work/ways/unlisted"
chown "$user_a:$user_a" "$work/ways/own group"
chmod 775 "$work/ways/own group"
as_b mkdir -m 755 "$shared/b's folder"
as_b ln -s "$docs" "$shared/b's link"
way="^wine-env: WINEPREFIX names"
way_cases=(
    "all|$way $work/ways/all/new, and the folder $work/ways/all, on the way to it, can be written by others (everyone; it belongs to root): they could put a folder or a link of theirs at the prefix's name"
    "team|$way $work/ways/team/new, and the folder $work/ways/team, on the way to it, can be written by others (the group $team ($user_b); it belongs to root)"
    "acl user|$way $work/ways/acl user/new, and the folder $work/ways/acl user, on the way to it, can be written by others ($user_b, through the ACL; it belongs to root)"
    "acl team|$way $work/ways/acl team/new, and the folder $work/ways/acl team, on the way to it, can be written by others (the group $team ($user_b), through the ACL; it belongs to root)"
    "primary|$way $work/ways/primary/new, and the folder $work/ways/primary, on the way to it, can be written by others (the group $shared_group ($user_c); it belongs to $user_a): .* close it with chmod go-w -- '$work/ways/primary'\. Nothing was made\$"
    "unlisted|$way $work/ways/unlisted/new, and the folder $work/ways/unlisted, on the way to it, can be written by others (the group $unlisted, which may hold others: only your own group, named as you, is taken for yours alone; it belongs to root)"
    "b's folder|$way $shared/b's folder/new, and the folder $shared/b's folder, on the way to it, belongs to $user_b: they could put a folder or a link of theirs at the prefix's name"
    "b's link|$way $shared/b's link/new, and the symbolic link $shared/b's link on the way belongs to $user_b, and another user's link is not followed"
)
for row in "${way_cases[@]}"; do
    name=${row%%|*}
    case $name in b\'s*) folder="$shared/$name" ;; *) folder="$work/ways/$name" ;; esac
    before=$(looks "$work/ways" "$shared" "$docs")
    as "$user_a" "way-$name" "$folder/new" true
    refused "way-$name" "${row#*|}"
    [ "$(looks "$work/ways" "$shared" "$docs")" = "$before" ] || fail "a ($name): something was made or changed"
done
for name in "acl masked" "own group"; do
    mkdir "$work/ways/$name/mine"
    chown "$user_a:" "$work/ways/$name/mine"
    walk "way-$name" "$work/ways/$name/mine" ||
        fail "a ($name): the way was not taken (status $started): $(cat "$work/way-$name.txt")"
done
! grep -q . "$calls" || fail "a: a Wine command was run: $(cat "$calls")"

step "b. what the prefix holds"
# inside NAME SETUP SAID...: SETUP (run as root in a copy of the made prefix of A's) makes
# an entry; the start is refused saying SAID, and changes nothing.
inside() {
    local name=$1 setup=$2 before
    shift 2
    prefix="$shared/inside-$name"
    give "$user_a" "$prefix"
    (cd "$prefix" && eval "$setup")
    before=$(looks "$prefix")
    as "$user_a" "inside-$name" "$prefix" true
    refused "inside-$name" "$@"
    [ "$(looks "$prefix")" = "$before" ] || fail "b ($name): the prefix was changed"
}
opened="^wine-env: others can write in the Wine prefix $shared/inside"
inside all "chmod o+w drive_c/windows/system32/kernel32.dll" \
    "$opened-all: $shared/inside-all/drive_c/windows/system32/kernel32.dll (everyone)\. .*run\$" \
    "^  chmod -R go-w -- '$shared/inside-all'\$"
inside group-acl "setfacl -m g:$team:rw drive_c/windows/system32/notepad.exe" \
    "$opened-group-acl: $shared/inside-group-acl/drive_c/windows/system32/notepad.exe (the group $team ($user_b), through the ACL)\. " \
    "^  setfacl -R -b -- '$shared/inside-group-acl' && chmod -R go-w -- '$shared/inside-group-acl'\$"
inside default-acl "setfacl -d -m u:$user_b:rwx drive_c/windows/system32" \
    "$opened-default-acl: $shared/inside-default-acl/drive_c/windows/system32 (what is made in it: $user_b, through the ACL)\. "
inside owned "chown $user_b drive_c/windows/system32/notepad.exe" \
    "$opened-owned: $shared/inside-owned/drive_c/windows/system32/notepad.exe (it belongs to $user_b)\. .*what is another user's you cannot take back\. Nothing in it was changed\. Move it aside, whole, with\$" \
    "^  mv -T -- '$shared/inside-owned' '$shared/inside-owned.others'\$"
inside roots "chown root:$team drive_c/windows/system32/notepad.exe && chmod g+w drive_c/windows/system32/notepad.exe" \
    "$opened-roots: $shared/inside-roots/drive_c/windows/system32/notepad.exe (the group $team ($user_b))\. .*what is root's in it you cannot change\. Nothing in it was changed\. Move it aside, whole, with\$"
state_said=", of the Wine prefix $shared/inside-state-"
mkdir_state="mkdir -p .fig-scripts/users && chown -R $user_a: .fig-scripts"
inside state-lock "$mkdir_state && : >.fig-scripts/users/lock && chown $user_b .fig-scripts/users/lock" \
    "^wine-env: $shared/inside-state-lock/.fig-scripts/users/lock${state_said}lock, belongs to $user_b: these scripts keep their own files there only where you alone can write"
inside state-link "mkdir -p .fig-scripts && chown $user_a: .fig-scripts && ln -s '$docs' .fig-scripts/users" \
    "^wine-env: $shared/inside-state-link/.fig-scripts/users${state_said}link, is a symbolic link (of root's): .* (mv -T -- '$shared/inside-state-link/.fig-scripts' '$shared/inside-state-link/.fig-scripts.aside')"
inside state-pipe "$mkdir_state && mkfifo .fig-scripts/users/lock && chown $user_a .fig-scripts/users/lock" \
    "^wine-env: $shared/inside-state-pipe/.fig-scripts/users/lock${state_said}pipe, is neither a folder nor a file: "
inside state-record "$mkdir_state && echo '1 SHLVL 1 1' >.fig-scripts/users/gone.1.1 && chown $user_b .fig-scripts/users/gone.1.1" \
    "^wine-env: $shared/inside-state-record/.fig-scripts/users/gone.1.1${state_said}record, belongs to $user_b: "
step "   the advice, followed as printed, lets the next start go on"
for name in all group-acl; do
    how=$(sed -n 's/^  \(\(setfacl\|chmod\) .*\)$/\1/p' "$work/inside-$name.txt")
    as_a bash -c "$how" || fail "b ($name): what the start said to run failed: $how"
    walk "advised-$name" "$shared/inside-$name"
    [ "$started" = 0 ] || fail "b ($name): after the advice: $(cat "$work/advised-$name.txt")"
done
how=$(sed -n 's/^  \(mv -T .*\)$/\1/p' "$work/inside-owned.txt")
as_a bash -c "$how" || fail "b (owned): what the start said to run failed: $how"
[ -d "$shared/inside-owned.others" ] && [ ! -e "$shared/inside-owned" ] || fail "b (owned): the prefix was not moved aside"
step "   about a thousand entries that A's own group may write"
prefix="$shared/own group"
give "$user_a" "$prefix"
chmod -R g+w "$prefix"
count=$(find "$prefix" ! -type l | wc -l)
from=$(date +%s%N)
walk own-group "$prefix"
took=$(( ($(date +%s%N) - from) / 1000000 ))
[ "$started" = 0 ] || fail "b: a prefix that A's own group may write was refused: $(cat "$work/own-group.txt")"
echo "   $count entries checked in $took ms"
chgrp -R "$team" "$prefix"
from=$(date +%s%N)
walk team-group "$prefix"
took=$(( ($(date +%s%N) - from) / 1000000 ))
[ "$started" = 125 ] && grep -q "; and $((count - 3)) more\. " "$work/team-group.txt" ||
    fail "b: a prefix that the team may write was taken, or not all was counted: $(cat "$work/team-group.txt")"
echo "   the same that the team may write refused in $took ms"

step "c. a new prefix in a sticky folder with the team's default ACL, and in a sticky setgid one"
mkdir "$work/acl sticky" "$work/team sticky"
chmod 1777 "$work/acl sticky"
setfacl -m "g:$team:rwx" "$work/acl sticky"
setfacl -d -m "g:$team:rwx,o::rwx" "$work/acl sticky"
chgrp "$team" "$work/team sticky"
chmod 3775 "$work/team sticky"
for folder in "$work/acl sticky" "$work/team sticky"; do
    prefix="$folder/new"
    # The moment after the folder is made, before its ACL goes: B tries to write in it.
    hold_at after "mkdir -- $prefix"
    walk made "$prefix" &
    first=$!
    wait_held "the prefix's folder to be made ($folder)"
    as_b mkdir "$prefix/b's" 2>/dev/null && fail "c ($folder): B made a folder in A's new prefix"
    as_b ln -s "$docs" "$prefix/.fig-scripts" 2>/dev/null && fail "c ($folder): B put a link in A's new prefix"
    let_go
    wait "$first"
    started=$?
    first=
    no_hold
    [ "$started" = 0 ] && [ "$(said made made)" = 1 ] && [ "$(said made path)" = "$prefix" ] &&
        [ "$(said made at)" = "$prefix" ] ||
        fail "c ($folder): the prefix was not handed on held: $(cat "$work/made.txt")"
    [[ $(said made held) =~ ^[0-9]+\ [0-9]+:[0-9]+$ ]] || fail "c ($folder): held as $(said made held)"
    [ -z "$(getfacl -s -p "$prefix" 2>/dev/null)" ] || fail "c ($folder): the new prefix has an ACL: $(getfacl -p "$prefix")"
    [ "$(stat -c %a "$prefix")" = 755 ] || fail "c ($folder): the new prefix has mode $(stat -c %a "$prefix")"
    [ "$(stat -c '%a %U' "$prefix/.fig-scripts" "$prefix/.fig-scripts/users" "$prefix/.fig-scripts/folder-made")" = \
      "700 $user_a"$'\n'"700 $user_a"$'\n'"600 $user_a" ] || fail "c ($folder): the scripts' folder is not A's alone"
    [ -z "$(b_writes "$prefix")" ] || fail "c ($folder): B can write in A's new prefix: $(b_writes "$prefix")"
    [ "$(ls -A "$prefix")" = .fig-scripts ] || fail "c ($folder): the new prefix holds $(ls -A "$prefix")"
done

step "d. held moments: what another user puts at the name just before its folder is made"
mkdir -p "$work/sockets"
# (%P stands for the prefix. A socket is made by the system's Python, which another user can
# run, whatever PATH finds first.)
system_python=$(PATH=/usr/bin:/bin command -v python3) || skip "python3 is not installed (scripts/setup installs it)"
# (Where Wine runs emulated the way is walked again inside scripts/with-i386's namespace, which
# maps A's id alone: there B is not known by name.)
b_named="\($user_b\|a user not known in this user namespace\)"
moment_cases=(
    "folder|as_b mkdir -m 777 %P|^wine-env: could not use the Wine prefix %P: the folder belongs to $b_named, not to you ($user_a)"
    "link|as_b ln -s '$docs' %P|$way %P, and the symbolic link %P on the way belongs to $b_named"
    "pipe|as_b mkfifo -m 666 %P|$way %P, which is not a folder (a named pipe): nothing was made\$"
    "socket|as_b $system_python -c 'import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' %P|$way %P, which is not a folder (a socket): nothing was made\$"
    "file|as_b touch %P|$way %P, which is not a folder (a file): nothing was made\$"
)
for row in "${moment_cases[@]}"; do
    IFS='|' read -r how put words <<<"$row"
    prefix="$shared/moment-$how"
    hold_at before "mkdir -- $prefix"
    as "$user_a" "moment-$how" "$prefix" true &
    first=$!
    wait_held "the making of the prefix's folder ($how)"
    eval "${put//%P/\"\$prefix\"}" || fail "d ($how): could not put B's $how there"
    before=$(looks "$shared" "$docs")
    let_go
    from=$SECONDS
    wait "$first"
    started=$?
    first=
    no_hold
    [ $((SECONDS - from)) -le $((5 * patience)) ] || fail "d ($how): the start took $((SECONDS - from)) s to end"
    refused "moment-$how" "${words//%P/$prefix}"
    [ "$(looks "$shared" "$docs")" = "$before" ] || fail "d ($how): something was made in or through B's $how"
done
step "   the folder made replaced by root just after its making"
prefix="$shared/moment-replaced"
hold_at after "mkdir -- $prefix"
as "$user_a" moment-replaced "$prefix" true &
first=$!
wait_held "the making of the prefix's folder (replaced)"
mv -T "$prefix" "$prefix.made"
mkdir -m 777 "$prefix"
chown "$user_b:" "$prefix"
before=$(looks "$prefix")
let_go
wait "$first"
started=$?
first=
no_hold
refused moment-replaced "^wine-env: the folder of the Wine prefix $prefix was replaced while it was checked: nothing was made\. Start again\.\$"
[ "$(looks "$prefix")" = "$before" ] || fail "d (replaced): something was made in B's folder"
step "   a link, a folder and the prefix replaced at the moment the walk holds them"
as_b mkdir -m 777 "$work/home-$user_b/b's"
chmod 755 "$work/home-$user_b"
b_before=$(looks "$work/home-$user_b")
# held_cases: the case|the step the walk holds|the prefix named|what root does then|the
# folder the walk must have gone on with
mine="$work/home-$user_a/held"
held_cases=(
    "link|$mine/link/mine/link|$mine/link/mine/link/new|ln -sfn '$work/home-$user_b/b'\''s' '$mine/link/mine/link'|$mine/link/mine/target/new"
    "folder|$mine/folder/mine|$mine/folder/mine/link/new|mv -T '$mine/folder/mine' '$mine/folder/mine.aside' && ln -s '$work/home-$user_b/b'\''s' '$mine/folder/mine'|$mine/folder/mine.aside/target/new"
    "prefix|$mine/prefix/held|$mine/prefix/held|mv -T '$mine/prefix/held' '$mine/prefix/held.aside' && mkdir '$mine/prefix/held'|$mine/prefix/held.aside"
)
for row in "${held_cases[@]}"; do
    IFS='|' read -r how held target change expected <<<"$row"
    # A folder of A's holding a folder with a target folder and a relative link to it, and a
    # made prefix.
    mkdir -p "$mine/$how/mine/target" "$mine/$how/prefix"
    ln -s target "$mine/$how/mine/link"
    give "$user_a" "$mine/$how/held"
    chown -R "$user_a:" "$work/home-$user_a"
    hold_at after "way $held"
    walk "held-$how" "$target" &
    first=$!
    wait_held "the walk to hold $held"
    eval "$change" || fail "d ($how): could not change $held"
    let_go
    wait "$first"
    first=
    no_hold
    [ "$(said "held-$how" at)" = "$expected" ] ||
        fail "d ($how): the walk did not go on with what it held: $(cat "$work/held-$how.txt")"
    [ "$(looks "$work/home-$user_b")" = "$b_before" ] || fail "d ($how): something was made in B's folder"
done

step "e. B races a link and a folder in and out of the name while A's first starts loop ($race_seconds s)"
prefix="$shared/raced"
before=$(looks "$docs" "$work/home-$user_b")
as_b bash -c '
    cd "$1" || exit 1
    ln -s "$2" link && mkdir -m 777 folder || exit 1
    while :; do
        for entry in link folder; do
            mv -T "$entry" raced 2>/dev/null && { sleep 0.012; mv -T raced "$entry" 2>/dev/null; }
            sleep 0.006
        done
    done' bash "$shared" "$docs" &
racer=$!
tries=0 made=0 until=$((SECONDS + race_seconds))
while [ $SECONDS -lt $until ]; do
    tries=$((tries + 1))
    as "$user_a" race "$prefix" true
    case $started in 125) ;; *) fail "e: a start ended with $started: $(cat "$work/race.txt")" ;; esac
    raw=$(tr -d '\r' <"$work/race.txt" | grep -v '^wine-env: \|^  \|^with-i386: ') &&
        fail "e: a start said a line of no script's own (try $tries): $raw"
    ! grep -q "could not make the Wine prefix $prefix" "$work/race.txt" || made=$((made + 1))
    [ ! -e "$prefix/.fig-scripts" ] || fail "e: a start left its scripts' folder"
done
kill "$racer" 2>/dev/null
wait "$racer" 2>/dev/null
racer=
[ "$(looks "$docs" "$work/home-$user_b")" = "$before" ] || fail "e: something was made in A's documents or B's home"
for entry in "$shared/folder" "$shared/raced"; do
    [ -L "$entry" ] || [ ! -d "$entry" ] || [ -z "$(ls -A "$entry")" ] ||
        fail "e: something was made in B's folder: $(ls -A "$entry")"
done
echo "   $tries first starts, $made of them made the prefix's folder (the stand-in made no prefix)"
finish 0
