#!/usr/bin/env bash
# Two ordinary users and root on one machine, with prefixes in a shared sticky folder (as
# /tmp is): nothing one of them made is read, run or followed by another's start, and no
# start blocks another's, nor makes anything where it refuses.
#  a. B has made a folder under the name of A's prefix: A's start is refused, naming B, and
#     makes nothing.
#  b. B has made a link under that name, to a folder of A's: A's start does not follow it.
#  c. B has made, beside A's prefix, what an earlier version of these scripts kept there
#     (.NAME.fig-scripts, open to all): a desktop's holder of B's, a folder of users holding
#     a record that names a mark A's processes carry (SHLVL) and a lock B holds, and a
#     "making" that is a link to a folder of A's. A's start with a display, on A's prefix,
#     runs its program at once: it runs no program of B's (every Wine command it calls is
#     noted), ends no process of A's, removes nothing of A's, and changes nothing of B's.
#  d. Root's start on A's prefix, on a prefix of A's that an earlier version left marked
#     and unfinished, and on a new folder in a folder of A's (a prefix A could not remove):
#     refused, naming A, nothing made in the shared folder or in them, nothing moved.
#  e. A's and B's prefixes side by side: while A's start holds its prefix's lock (it starts
#     Wine's services, held there), B's start runs its program to its end.
#
#   tests/scripts/wine_env_other_users.sh BUILD_DIR
#
# Runs as root, who makes the two users with useradd (removed at the end). Exit status: 0
# passed, 1 failed, 77 skipped (not root, or no user can be made, or Xvfb missing; in CI,
# with CI set and not "false", that fails instead).
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"

build=$(cd "$1" && pwd -P)

. "$top/tests/scripts/common.sh"
[ "$(id -u)" = 0 ] || skip "two other users are made and used by root only (run as root)"
begin_prefix_test 230 wpfx-other-users
user_a=fig-other-a
user_b=fig-other-b
begin_users_test "$user_a" "$user_b"
# A's start holds its desktop.
with_display=1
first=

finish() {
    trap - EXIT
    [ -z "${holder_b:-}" ] || kill "$holder_b" 2>/dev/null || true
    [ -z "${sleeper:-}" ] || kill "$sleeper" 2>/dev/null || true
    [ -z "$first" ] || kill -TERM "$first" 2>/dev/null || true
    [ -z "$first" ] || wait "$first" 2>/dev/null || true
    end_users_test
    end_prefix_test "$1" "other users' names and links were never followed, run or removed, and no start blocked another" "$work"
}
trap 'finish 1' EXIT
trap 'exit 1' INT TERM HUP

users_documents "$user_a"
a_docs=$docs_before
step "a made prefix for each user (made once, copied)"
prefix_to_give

step "a. a folder of B's under the name of A's prefix"
su_b() { setpriv --reuid="$user_b" --regid="$user_b" --init-groups "$@"; }
su_b mkdir -m 777 "$shared/pfx-a"
before=$(looks "$shared")
as "$user_a" taken "$shared/pfx-a" wine cmd /c echo ran
refused taken "^wine-env: could not use the Wine prefix $shared/pfx-a: the folder belongs to $user_b, not to you ($user_a)"
[ "$(looks "$shared")" = "$before" ] || fail "a: something was made or changed in the shared folder"

step "b. a link of B's under that name, to a folder of A's"
su_b ln -s "$docs" "$shared/link-a"
before=$(looks "$shared")
as "$user_a" link "$shared/link-a" wine cmd /c echo ran
refused link "^wine-env: WINEPREFIX names $shared/link-a, and the symbolic link $shared/link-a on the way belongs to $user_b"
[ "$(looks "$shared")" = "$before" ] && [ "$(looks "$docs")" = "$a_docs" ] ||
    fail "b: something was made or changed in the shared folder or A's"

step "c. what B made beside A's prefix, as an earlier version kept there"
give "$user_a" "$shared/pfx"
beside="$shared/.pfx.fig-scripts"
su_b mkdir -m 777 "$beside" "$beside/users"
su_b cp "$work/made/drive_c/windows/system32/notepad.exe" "$beside/desktop-holder.exe"
su_b touch -d '+1 day' "$beside/desktop-holder.exe"
su_b bash -c 'echo "1 SHLVL 1 1" >"$1/users/gone.1.1"; : >"$1/users/lock"; chmod 666 "$1/users/lock"; ln -s "$2" "$1/making"' \
    bash "$beside" "$docs"
# B holds the lock of that folder of users; a process of A's carries the mark named.
setpriv --reuid="$user_b" --regid="$user_b" --init-groups flock --no-fork "$beside/users/lock" sleep 3600 &
holder_b=$!
setpriv --reuid="$user_a" --regid="$user_a" --init-groups env SHLVL=1 sleep 3600 &
sleeper=$!
before=$(looks "$beside")
as "$user_a" beside "$shared/pfx" wine cmd /c echo ran
runs beside
! grep -q "$beside" "$calls" || fail "c: a program of B's was run: $(grep "$beside" "$calls")"
grep -q "^wine /proc/self/fd/[0-9]*/\.fig-scripts/desktop-holder\.exe\$" "$calls" || fail "c: A's start held its desktop with no holder of its own"
kill -0 "$sleeper" 2>/dev/null || fail "c: a process of A's that carries the mark B named was ended"
[ "$(looks "$docs")" = "$a_docs" ] || fail "c: A's files were changed: $(ls -A "$docs")"
[ "$(looks "$beside")" = "$before" ] || fail "c: B's folder was changed"
kill "$holder_b" "$sleeper" 2>/dev/null
wait "$holder_b" "$sleeper" 2>/dev/null
holder_b=
sleeper=

step "d. root's start on A's prefix, on one of A's an earlier version left unfinished, and in a folder of A's"
give "$user_a" "$shared/marked-a"
: >"$shared/marked-a/.fig-prefix-making"
rm -f "$shared/marked-a/drive_c/windows/system32/kernel32.dll"
chown -h "$user_a:" "$shared/marked-a/.fig-prefix-making"
before=$(looks "$shared" -maxdepth 1; looks "$shared/pfx/.fig-scripts" "$shared/marked-a" -maxdepth 1)
as root root-on-a "$shared/pfx" wine cmd /c echo ran
refused root-on-a "^wine-env: could not use the Wine prefix $shared/pfx: the folder belongs to $user_a, not to you (root)"
as root root-on-marked "$shared/marked-a" wine cmd /c echo ran
refused root-on-marked "^wine-env: could not use the Wine prefix $shared/marked-a: the folder belongs to $user_a, not to you (root)"
[ "$(looks "$shared" -maxdepth 1; looks "$shared/pfx/.fig-scripts" "$shared/marked-a" -maxdepth 1)" = "$before" ] ||
    fail "d: root's start made or moved something"
# A new folder in a folder of A's: root's prefix there would be one A could not remove.
mkdir "$shared/a-folder"
chown "$user_a:" "$shared/a-folder"
as root root-in-a "$shared/a-folder/new" wine cmd /c echo ran
refused root-in-a "^wine-env: WINEPREFIX names $shared/a-folder/new, and the folder $shared/a-folder, on the way to it, belongs to $user_a"
[ -z "$(ls -A "$shared/a-folder")" ] || fail "d: root's start made in A's folder: $(ls -A "$shared/a-folder")"

step "e. A's and B's prefixes side by side: B's start runs while A's holds its lock"
give "$user_b" "$shared/pfx-b"
hold_at before wineboot "$shared/pfx"
as "$user_a" side-a "$shared/pfx" wine cmd /c echo ran &
first=$!
wait_held "A's start to start Wine's services"
as "$user_b" side-b "$shared/pfx-b" wine cmd /c echo ran
runs side-b
let_go
started=0
wait "$first" || started=$?
first=
no_hold
runs side-a
finish 0
