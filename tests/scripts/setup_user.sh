#!/usr/bin/env bash
# scripts/setup run by an ordinary user changes nothing of the machine's: where something is
# missing (a package asked for or the build's own, dpkg's i386 architecture, the emulator
# that a host without 32-bit programs needs) it names it, says that installing it needs
# root, gives the command that does, and fails, without calling apt-get or dpkg
# --add-architecture; where nothing is missing it passes. Root's setup still installs.
# Stand-ins first in PATH: dpkg-query finds every package but those of the case, dpkg
# lists the foreign architectures of the case and notes --add-architecture, apt-get notes
# that it ran. The scripts run from a copy in a folder the user can read (the checkout may
# sit in /root); as root the user is made with useradd and the cases run through runuser.
#
#   tests/scripts/setup_user.sh
#
# Exit status: 0 passed, 1 failed, 77 skipped (as root, useradd or runuser missing; in CI,
# with CI set and not "false", that fails instead).
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"

. "$top/tests/scripts/common.sh"
user=$(id -un)
made_user=
if [ "$(id -u)" = 0 ]; then
    need_tools useradd userdel runuser
    user=fig-setup-test
    if ! id "$user" >/dev/null 2>&1; then
        useradd --no-create-home --shell /bin/sh "$user" || { echo "FAIL: useradd $user"; exit 1; }
        made_user=1
    fi
fi

work=$(mktemp -d)
chmod 755 "$work"
finish() {
    rm -rf "$work"
    [ -z "$made_user" ] || userdel "$user" 2>/dev/null
}
trap finish EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$work/project/scripts" "$work/bin"
cp "$top/scripts/setup" "$top/scripts/with-i386" "$top/scripts/process-tree" "$work/project/scripts/"
setup="$work/project/scripts/setup"
log="$work/calls.log"
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
# dpkg-query -W -f=FORMAT PACKAGE
for missing in $FIG_TEST_MISSING; do
    [ "$missing" != "$3" ] || exit 1
done
case $2 in
*Version*) echo 1:10.0.2 ;;
*) printf 'install ok installed' ;;
esac
EOF
cat >"$work/bin/dpkg" <<'EOF'
#!/bin/sh
case $1 in
--print-foreign-architectures) [ -z "$FIG_TEST_ARCHS" ] || echo "$FIG_TEST_ARCHS" ;;
--add-architecture) echo "dpkg $*" >>"$FIG_TEST_LOG" ;;
*) exec /usr/bin/dpkg "$@" ;;
esac
EOF
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $*" >>"$FIG_TEST_LOG"
EOF
chmod 755 "$work/bin/"* "$work/project/scripts/"*

# The command, as the user (from the test's folder).
as_user() {
    if [ "$(id -u)" = 0 ]; then
        (cd "$work" && runuser -u "$user" -- "$@")
    else
        (cd "$work" && "$@")
    fi
}
# Runs scripts/setup with ARGS as WHO (user or root), the stand-ins first in PATH; the
# packages MISSING look missing and the foreign architectures are ARCHS. Sets status and
# out (its output).
setup_as() {
    local who=$1 missing=$2 archs=$3 run=as_user
    shift 3
    : >"$log"
    chmod 666 "$log"
    [ "$who" = user ] || run=
    status=0
    out=$($run env PATH="$work/bin:$PATH" FIG_TEST_MISSING="$missing" FIG_TEST_ARCHS="$archs" \
              FIG_TEST_LOG="$log" timeout 300 bash "$setup" "$@" 2>&1 </dev/null) || status=$?
}
# How the user's 32-bit programs run (a host that runs none itself takes the emulator), and
# whether they run, which a setup with nothing missing checks last.
road=$(as_user "$work/project/scripts/with-i386" --road 2>/dev/null) || road=none
runs_32bit=
[ -x /usr/lib/wine/wine ] && as_user "$work/project/scripts/with-i386" --check >/dev/null 2>&1 && runs_32bit=1

# The command given for root carries the road the user asked for (FIG_I386_EMULATE), as
# scripts/test run with it hands it to this test.
emulate_words=${FIG_I386_EMULATE:+env FIG_I386_EMULATE=$(printf '%q' "$FIG_I386_EMULATE") }
# what | the packages that look missing | the foreign architectures | the arguments | the
# lines the user is told (| between them; none when nothing missing)
while IFS='|' read -r what missing archs args told; do
    case $what in
    *emulator*) [ "$road" != native ] && [ -n "$runs_32bit" ] ||
        { echo "SKIP: $what: this host runs 32-bit programs itself, or not yet"; continue; } ;;
    esac
    read -ra words <<<"$args"
    setup_as user "$missing" "$archs" "${words[@]}"
    IFS='|' read -ra lines <<<"$told"
    why=
    [ ! -s "$log" ] || why="it changed the machine ($(cat "$log"))"
    [ -n "$why" ] || [ "$status" = 1 ] || why="it ended $status"
    for line in "${lines[@]}"; do
        [ -n "$why" ] || grep -qxF "setup: missing: $line" <<<"$out" || why="\"$line\" not named"
    done
    [ -n "$why" ] || [ "$(grep -c '^setup: missing: ' <<<"$out")" = "${#lines[@]}" ] || why="more named"
    [ -n "$why" ] ||
        grep -qxE "setup: installing what is missing needs root: (sudo|as root, run) ${emulate_words}$work/project/scripts/setup${args:+ $args}" <<<"$out" ||
        why="no command given for root"
    [ -z "$why" ] || fail "$what: the user's setup: $why: $out"
done <<'CASES'
a package asked and one of the build's|x11vnc xvfb|i386|x11vnc novnc websockify xauth|the packages xvfb x11vnc
dpkg's i386 architecture|wine32:i386 libcups2:i386||xauth|the i386 architecture in dpkg (for wine32:i386 and libcups2:i386)|the packages wine32:i386 libcups2:i386
the emulator of a host that runs no 32-bit programs|qemu-user|i386||qemu-user 9 or later, from Debian's bookworm-backports suite
CASES

if [ -n "$runs_32bit" ]; then
    setup_as user "" i386 x11vnc
    [ "$status" = 0 ] && [ ! -s "$log" ] ||
        fail "nothing missing: the user's setup ended $status, having called: $(cat "$log"): $out"
else
    echo "SKIP: nothing missing: 32-bit programs do not run here yet (scripts/with-i386 --check)"
fi
if [ "$(id -u)" = 0 ] && [ -n "$runs_32bit" ]; then
    setup_as root x11vnc "" x11vnc
    grep -qx "dpkg --add-architecture i386" "$log" &&
        grep -qx "apt-get install -y -qq --no-install-recommends x11vnc" "$log" ||
        fail "root's setup did not install: $(cat "$log"): $out"
else
    echo "SKIP: root's setup: not run as root, or 32-bit programs do not run here yet"
fi

[ "$failures" = 0 ] || exit 1
echo "an ordinary user's scripts/setup names what is missing and the command for root, and changes nothing"
