#!/usr/bin/env bash
# scripts/run ends with the program's status, and with a failure whenever the program could
# not be started: in a prefix that scripts/wine-env refuses (a folder of another user's,
# which Wine does not take), when the program is not there, and when it cannot start (on a
# display that no X server holds, where no window can be made: figmantle and figlate as
# built in BUILD_DIR end with their start-up's failure, which the run names). The other
# program is a small one built here that ends with status 3. The run starts each as built
# (FIG_RUN_BUILT), on this test's X server unless the case names another display. Last, as
# root: an ordinary user, in a checkout they cannot write, runs that program as built,
# WINEPREFIX unset: it starts, in a prefix made in their own data folder.
#
#   tests/scripts/run_status.sh BUILD_DIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (Xvfb, xdotool or MinGW-w64 missing; in CI,
# with CI set and not "false", that fails instead).
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build=$(cd "$1" && pwd)

. "$top/tests/scripts/common.sh"
command -v i686-w64-mingw32-gcc >/dev/null || skip "MinGW-w64 is not installed (scripts/setup installs it)"
begin_prefix_test 190 wpfx-run-status
work=$(mktemp -d)
refused="$work/another user's"

finish() {
    end_prefix_test "$1" "scripts/run ended with the program's status, and failed where none was started" "$work"
}
trap 'finish 1' EXIT
trap 'exit 1' INT TERM HUP
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$work/built" "$work/none" "$refused"
printf 'int main(void) { return 3; }\n' >"$work/three.c"
i686-w64-mingw32-gcc -o "$work/built/figmantle.exe" "$work/three.c" || { fail "the program could not be built"; finish 1; }
chown nobody "$refused" || { fail "the folder cannot be given to another user here"; finish 1; }

# A display number that no X server of this machine holds (as scripts/private-xvfb looks).
n=700
while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] ||
      grep -q "@/tmp/.X11-unix/X${n}\$" /proc/net/unix 2>/dev/null; do
    n=$((n + 1))
done
unheld=":$n"

# what|the program|the display (the test's when empty)|the prefix|the folder of the program|
# the status wanted (a failure: any but 0)|what the run says
while IFS='|' read -r what program display prefix built want says; do
    status=0
    out=$(DISPLAY=${display:-$DISPLAY} PROGRAM=$program WINEPREFIX=$prefix FIG_RUN_BUILT=$built \
              timeout $((300 * patience)) "$top/scripts/run" 2>&1 </dev/null) || status=$?
    case $want in
    failure) [ "$status" != 0 ] && [ "$status" != 124 ] || fail "$what: scripts/run ended $status: $out" ;;
    *) [ "$status" = "$want" ] || fail "$what: scripts/run ended $status, not $want: $out" ;;
    esac
    [ -z "$says" ] || grep -q "$says" <<<"$out" || fail "$what: scripts/run did not say \"$says\": $out"
done <<CASES
a prefix refused|figmantle||$refused|$work/built|125|^run: figmantle was not started
the program ending with status 3|figmantle||$WINEPREFIX|$work/built|3|^run: figmantle failed (status 3)
no program|figmantle||$WINEPREFIX|$work/none|failure|^run: there is no $work/none/figmantle.exe: figmantle was not started
figmantle on a display that no X server holds|figmantle|$unheld|$WINEPREFIX|$build|1|^run: figmantle failed (status 1)
figlate on a display that no X server holds|figlate|$unheld|$WINEPREFIX|$build|1|^run: figlate failed (status 1)
CASES

# An ordinary user who cannot write the checkout runs a program built already, WINEPREFIX
# unset: the prefix is made in their own data folder, and the program starts.
if [ "$(id -u)" != 0 ]; then
    echo "SKIP: a run by another user in a checkout they cannot write: a user is made by root only"
elif ! make_test_user fig-run-status; then
    fail "no user can be made here (useradd)"
else
    checkout="$work/checkout"
    home="$work/home"
    mkdir -p "$checkout" "$home/tmp"
    cp -a "$top/scripts" "$checkout/"
    chmod -R a+rX "$checkout" "$work/built"
    chmod 711 "$work"
    chown -R fig-run-status: "$home"
    status=0
    out=$(setpriv --reuid=fig-run-status --regid=fig-run-status --init-groups \
              env -u WINEPREFIX -u XDG_DATA_HOME -u FIG_I386_ROAD -u FIG_I386_ENDS -u FIG_CHECKED_WAY \
              HOME="$home" TMPDIR="$home/tmp" USER=fig-run-status FIG_RUN_BUILT="$work/built" \
              timeout $((300 * patience)) "$checkout/scripts/run" 2>&1 </dev/null) || status=$?
    [ "$status" = 3 ] && grep -q "^run: figmantle failed (status 3)" <<<"$out" ||
        fail "another user's run of a program built already ended $status: $out"
    [ -f "$home/.local/share/figmantle/wpfx/system.reg" ] ||
        fail "another user's run made no prefix in their data folder: $(ls -A "$home/.local/share/figmantle" 2>&1)"
    [ ! -e "$checkout/build" ] || fail "another user's run made $checkout/build"
    end_users_test
fi
[ "$failures" = 0 ] || finish 1
finish 0
