#!/usr/bin/env bash
# A Wine prefix as two ordinary users of one group and root leave it, with Wine running:
# what scripts/wine-env makes is the user's alone, whatever the user's mask or a folder's ACL;
# a start whose prefix others can write is refused, and the advice it gives, followed, leads
# to a start that runs; and from its checks to its command's end, the command and its end
# use only the prefix the start checked and held. (What the way and the prefix's entries may
# be, and the moments of a start's checks, are tried without Wine: prefix_way.sh.)
#  a. A sticky folder whose default ACL lets the group write, and a sticky setgid folder of
#     the group, with A's mask 002: A's first start makes a prefix in which B can write
#     nothing, and the next start runs; a file A's command saves itself keeps A's mask, one a
#     Windows program saves (made by Wine's server) is made without write for group and
#     others. The same where the group is A's own group.
#  b. A made prefix whose entries the group can write, one through an ACL: refused, naming
#     them; what the start says to run, run as printed by A, makes the next start run.
#  c. A record of A's own naming what is no mark of the scripts' (SHLVL): the start runs,
#     and A's process that carries SHLVL=1 runs on.
#  d. The desktop's holder made another user's between its build and its run (held): not run,
#     and said.
#  e. The prefix renamed aside while its command runs (held) and a folder of B's put at its
#     name, with records naming a process of A's: the end is done in the prefix renamed
#     aside, says so, touches nothing of B's folder and ends no process it names.
#  f. The prefix renamed aside while a Windows program of its command runs, and a folder of
#     B's put at its name whose C: drive is a folder of B's: the program reads nothing of
#     B's and writes nothing there; what it saves goes to the prefix renamed aside.
#  g. Two commands of A's in one prefix, renamed aside with nothing put at its name: the
#     first ends while the second's program waits to start; the second's program then runs on
#     the server the first left running, and once it has ended nothing is left.
# e and f run on the host's own road into Wine, and, where the host runs 32-bit programs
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
# (One an earlier run left is taken over.)
made_group=1
getent group "$team" >/dev/null || groupadd "$team" >/dev/null 2>&1 || skip "no group can be made here (groupadd)"
begin_users_test "$user_a" "$user_b" -- i686-w64-mingw32-gcc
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

step "a. a sticky folder with the group's default ACL, a sticky setgid folder of the group: mask 002"
mkdir "$work/acl sticky" "$work/team sticky"
chmod 1777 "$work/acl sticky"
setfacl -m "g:$team:rwx" "$work/acl sticky"
setfacl -d -m "g:$team:rwx" "$work/acl sticky"
chgrp "$team" "$work/team sticky"
chmod 3775 "$work/team sticky"
for folder in "$work/acl sticky" "$work/team sticky"; do
    prefix="$folder/prefix"
    user_mask=002 as "$user_a" made-002 "$prefix" bash -c '
        touch "$WINEPREFIX/drive_c/users/Public/saved.txt" &&
            wine cmd /c "echo saved>C:\users\Public\windows.txt" && wine cmd /c echo ran'
    runs made-002
    [ -z "$(b_writes "$prefix")" ] || fail "a ($folder): B can write in A's new prefix: $(b_writes "$prefix")"
    [ "$(stat -c %a "$prefix/drive_c/users/Public/saved.txt")" = 664 ] ||
        fail "a ($folder): a file A's command saved did not keep A's mask 002"
    # (Wine's server makes what a Windows program saves, with the mask of what Wine makes.)
    [ "$(stat -c %a "$prefix/drive_c/users/Public/windows.txt")" = 644 ] ||
        fail "a ($folder): a file a Windows program saved has mode $(stat -c %a "$prefix/drive_c/users/Public/windows.txt")"
    as "$user_a" again-002 "$prefix" wine cmd /c echo ran
    runs again-002
done
step "   mask 002 where A's own group is the group: what Wine makes for the scripts is A's alone"
prefix="$work/acl sticky/group's"
user_group=$team user_mask=002 as "$user_a" group-002 "$prefix" wine cmd /c echo ran
runs group-002
[ -z "$(b_writes "$prefix")" ] || fail "a: B can write in the prefix A made with the group as A's own: $(b_writes "$prefix")"
user_group=$team as "$user_a" group-again "$prefix" wine cmd /c echo ran
runs group-again

step "b. a made prefix whose entries the group can write, one through an ACL"
prefix="$shared/open"
give "$user_a" "$prefix"
chgrp -R "$team" "$prefix"
chmod -R g+w "$prefix"
setfacl -m "u:$user_b:rwx" "$prefix/drive_c/windows"
as "$user_a" open "$prefix" wine cmd /c echo ran
refused open "^wine-env: others can write in the Wine prefix $prefix: .*($user_b, through the ACL" \
    "^wine-env: others can write in the Wine prefix $prefix: .*(the group $team ($user_b)).*; and [0-9]* more\. "
how=$(sed -n 's/^  \(setfacl -R -b -- .*\)$/\1/p' "$work/open.txt")
[ "$how" = "setfacl -R -b -- '$prefix' && chmod -R go-w -- '$prefix'" ] || fail "b: the start said to run: $how"
as_a bash -c "$how" || fail "b: what the start said to run failed: $how"
as "$user_a" open-again "$prefix" wine cmd /c echo ran
runs open-again
[ -z "$(b_writes "$prefix")" ] || fail "b: B can write in the prefix after the advice: $(b_writes "$prefix")"
step "c. a record of A's own that names no mark of the scripts' (SHLVL)"
prefix="$shared/planted"
state="$prefix/.fig-scripts"
give "$user_a" "$prefix"
as "$user_a" planted-first "$prefix" wine cmd /c echo ran
runs planted-first
start_sleeper
(cd "$state" && echo '1 SHLVL 1 1' >users/gone.1.1 && chown "$user_a" users/gone.1.1 && chmod 600 users/gone.1.1)
as "$user_a" own-record "$prefix" wine cmd /c echo ran
runs own-record
kill -0 "$sleeper" 2>/dev/null || fail "c: A's process that carries SHLVL=1 was ended"
[ ! -e "$state/users/gone.1.1" ] || fail "c: the last user left the record"

step "d. the desktop's holder made B's between its build and its run"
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
    fail "d: the start did not say that it ran no holder: $(cat "$work/holder.txt")"
! grep -q '^wine .*desktop-holder\.exe' "$calls" || fail "d: a holder was run: $(grep '^wine .*desktop-holder' "$calls")"

step "e. the prefix renamed aside while its command runs, and a folder of B's put at its name"
# The roads into Wine a case runs on: the host's, and where the host runs 32-bit programs
# itself, the emulated one too (FIG_I386_EMULATE), where the command runs in the namespace of
# scripts/with-i386, into which the prefix's folder held is handed.
road=$("$top/scripts/with-i386" --road)
emulated_too=
if [ "$road" != native ]; then
    echo "SKIP: e and f on the emulated road as well: this host's own road into Wine is $road"
elif [ "$(FIG_I386_EMULATE=1 "$top/scripts/with-i386" --road 2>/dev/null)" != private ]; then
    echo "SKIP: e and f on the emulated road as well: this host runs 32-bit programs itself, and" \
         "the emulated road cannot be taken here ($(FIG_I386_EMULATE=1 "$top/scripts/with-i386" --check 2>&1 | tail -n 1))"
else
    emulated_too=1
fi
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
    [ -n "$mark" ] || fail "e ($1): no mark of A's command found"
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
        "$work/renamed-$1.txt" || fail "e ($1): the end did not say that the prefix was moved: $(cat "$work/renamed-$1.txt")"
    [ "$(looks "$prefix")" = "$before" ] || fail "e ($1): B's folder at the prefix's name was changed"
    kill -0 "$sleeper" 2>/dev/null || fail "e ($1): a process of A's that B's records name was ended"
    wait_for 60 "nothing of A's command left, its users cleared ($1)" all_gone "$prefix.aside/.fig-scripts/users"
}
renamed 0
[ -z "$emulated_too" ] || renamed 1

step "f. the prefix renamed aside while a Windows program runs, B's folder at its name with B's C: drive"
theirs="$work/home-$user_b/theirs"
mkdir -p "$theirs"
echo "B's secret" >"$theirs/marker.txt"
chown -R "$user_b:" "$work/home-$user_b"
chmod 755 "$work/home-$user_b" "$theirs"
# renamed_drive ROAD: the case on the road into Wine that FIG_I386_EMULATE (ROAD) asks for.
renamed_drive() {
    local prefix="$shared/drive-$1" before
    give "$user_a" "$prefix"
    echo "A's own" >"$prefix/drive_c/marker.txt"
    chown "$user_a:" "$prefix/drive_c/marker.txt"
    hold_at before "wine cmd /c type*" "$prefix"
    FIG_I386_EMULATE=$1 as "$user_a" "drive-$1" "$prefix" \
        wine cmd /c 'type C:\marker.txt & echo saved>C:\saved.txt' &
    first=$!
    wait_held "A's program"
    mv -T "$prefix" "$prefix.aside"
    as_b mkdir -p "$prefix/dosdevices"
    as_b ln -s "$theirs" "$prefix/dosdevices/c:"
    before=$(looks "$theirs" "$prefix")
    let_go
    wait "$first"
    started=$?
    first=
    no_hold
    [ "$started" = 0 ] || fail "f ($1): A's program ended with $started: $(cat "$work/drive-$1.txt")"
    tr -d '\r' <"$work/drive-$1.txt" | grep -qx "A's own" && ! grep -q "B's secret" "$work/drive-$1.txt" ||
        fail "f ($1): A's program did not read its own drive C: $(cat "$work/drive-$1.txt")"
    [ "$(looks "$theirs" "$prefix")" = "$before" ] || fail "f ($1): something was written in B's folder"
    [ -f "$prefix.aside/drive_c/saved.txt" ] || fail "f ($1): what A's program saved is not in A's prefix"
    wait_for 60 "nothing of A's command left ($1)" all_gone "$prefix.aside/.fig-scripts/users"
}
renamed_drive 0
[ -z "$emulated_too" ] || renamed_drive 1

step "g. two commands of A's in one prefix, renamed aside with nothing put at its name: the first ends"
# The first ends while the second's program waits to start (held): the second's program then
# runs on the prefix's server, which the first's end left running, and once it has ended
# nothing of either is left.
prefix="$shared/two"
give "$user_a" "$prefix"
mkfifo -m 666 "$work/first-go"
as "$user_a" first-of-two "$prefix" bash -c 'wine cmd /c echo first && read -r _ <"$1"' bash "$work/first-go" &
first_of_two=$!
wait_for 120 "the first command's program" grep -q '^first' "$work/first-of-two.txt"
hold_at before "wine cmd /c echo second" "$prefix"
as "$user_a" second-of-two "$prefix" wine cmd /c echo second &
first=$!
wait_held "the second command's program"
mv -T "$prefix" "$prefix.aside"
echo go >"$work/first-go"
wait "$first_of_two"
started=$?
[ "$started" = 0 ] || fail "g: the first command ended with $started: $(cat "$work/first-of-two.txt")"
[ -n "$(wine_processes_in "$prefix.aside")" ] || fail "g: the first command's end ended the prefix's Wine, which the second uses"
let_go
wait "$first"
started=$?
first=
no_hold
[ "$started" = 0 ] && tr -d '\r' <"$work/second-of-two.txt" | grep -qx second ||
    fail "g: the second command's program did not run: $(cat "$work/second-of-two.txt")"
wait_for 60 "nothing of either command left" all_gone "$prefix.aside/.fig-scripts/users"
finish 0
