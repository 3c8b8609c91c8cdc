#!/usr/bin/env bash
# How scripts/with-i386 tells the way 32-bit programs run here from the binfmt_misc entries
# that take i386 programs, and how scripts/setup reads apt's sources. It runs in a user and
# mount namespace of its own with a binfmt_misc of its own (Linux 6.7 or later): what it
# registers there, and the apt sources it mounts over /etc/apt, touch nothing outside.
# The interpreters registered are small scripts that say which qemu-i386 they are.
#
#   tests/scripts/with_i386_roads.sh
#
# Exit status: 0 passed, 1 failed, 77 skipped (no such namespace here, or no Wine; in CI,
# with CI set and not "false", that fails instead).
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"

. "$top/tests/scripts/common.sh"

if [ "${1:-}" != --inside ]; then
    [ -x /usr/lib/wine/wine ] || skip "Wine's 32-bit loader is not installed (scripts/setup)"
    unshare --user --map-root-user --mount \
        sh -c 'mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc' >/dev/null 2>&1 ||
        skip "no user namespace with a binfmt_misc of its own can be had here"
    # Without the road of a calling command, or emulation asked of it: this is about finding one.
    exec env -u FIG_I386_ROAD -u FIG_I386_EMULATE unshare --user --map-root-user --mount bash "$0" --inside
fi

binfmt=/proc/sys/fs/binfmt_misc
mount -t binfmt_misc binfmt_misc "$binfmt" || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
with_i386="$top/scripts/with-i386"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# not_here CASE WHY: a case that cannot run on this host says so, with the road it could not
# try; the test passes without it.
not_here_count=0
not_here() { echo "SKIP: $1 ($2)"; not_here_count=$((not_here_count + 1)); }

# Interpreters that answer --version as a qemu-i386 of the given version would.
fake_qemu() {
    printf '#!/bin/sh\necho "qemu-i386 version %s (test)"\n' "$2" >"$work/$1"
    chmod +x "$work/$1"
}
fake_qemu qemu-new 10.0.2
fake_qemu qemu-old 7.2.19
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
register() {  # register NAME INTERPRETER FLAGS
    printf '%s' ":$1:M::$magic:$mask:$2:$3" >"$binfmt/register"
}
clear_entries() {
    for f in "$binfmt"/*; do
        case ${f##*/} in register|status) ;; *) echo -1 >"$f" ;; esac
    done
}
# A PATH on which unshare fails: no private namespace can be had, as inside a chroot.
mkdir "$work/no-namespaces"
printf '#!/bin/sh\necho "unshare: Operation not permitted" >&2\nexit 1\n' >"$work/no-namespaces/unshare"
chmod +x "$work/no-namespaces/unshare"
confined() { PATH="$work/no-namespaces:$PATH" "$@"; }

# expect_road LABEL WANT [COMMAND PREFIX...]: --road prints WANT.
expect_road() {
    local label=$1 want=$2 got
    shift 2
    got=$("$@" "$with_i386" --road 2>/dev/null)
    [ "$got" = "$want" ] || fail "$label: --road says '$got', expected '$want'"
}
# expect_check LABEL STATUS PATTERN [COMMAND PREFIX...]: --check ends with STATUS and
# says something matching PATTERN (an extended regular expression).
expect_check() {
    local label=$1 want_status=$2 pattern=$3 out status=0
    shift 3
    out=$("$@" "$with_i386" --check 2>&1) || status=$?
    [ "$status" = "$want_status" ] || fail "$label: --check exit $status, expected $want_status: $out"
    grep -qE "$pattern" <<<"$out" || fail "$label: --check says '$out', expected /$pattern/"
    ! grep -q natively <<<"$out" || [ "$pattern" = natively ] || fail "$label: --check says natively: $out"
}

# An entry of anyone's with a recent qemu-i386: emulated through it, whether or not the
# loader starts (through it, it does).
register qemu-i386 "$work/qemu-new" F
expect_road "recent registration" global
expect_check "recent registration" 0 "emulated.*entry qemu-i386 .*qemu-new \(qemu-i386 10"
# The same entry switched off takes nothing.
echo 0 >"$binfmt/qemu-i386"
got=$("$with_i386" --road 2>/dev/null)
[ "$got" != global ] || fail "disabled registration: --road still says global"
clear_entries

# An old qemu-i386 is refused: where no namespace can be had, the command does not run and
# the message names the entry, its version and the version needed; otherwise the private
# namespace goes around it.
register qemu-i386 "$work/qemu-old" F
expect_road "old registration, no namespace" none confined
expect_check "old registration, no namespace" 1 \
    "entry qemu-i386 hands i386 programs to $work/qemu-old \(qemu-i386 7.*only qemu-i386 9 or later" confined
status=0
out=$(confined "$with_i386" touch "$work/ran" 2>&1) || status=$?
{ [ "$status" = 125 ] && [ ! -e "$work/ran" ]; } ||
    fail "old registration: a command ran or ended $status: $out"
got=$("$with_i386" --road 2>/dev/null)
if [ -x /usr/bin/qemu-i386 ]; then
    [ "$got" = private ] || fail "old registration with namespaces: --road says '$got', expected private"
    expect_check "old registration with namespaces" 0 "not used: .*qemu-old"
else
    not_here "an old registration gone around in a private namespace" "no qemu-i386 here: the emulated road"
fi
# A recent entry beside an old one is no better: which of them the kernel takes is not ours
# to know.
register qemu-new "$work/qemu-new" F
expect_road "old and recent registrations, no namespace" none confined
clear_entries

# The global road, where no namespace can be had: root registers the real qemu-i386 without
# the credentials flag, replacing an entry of ours that has it, and the entry stays for the
# next command, which finds the host emulated.
if [ -x /usr/bin/qemu-i386 ] && /usr/bin/qemu-i386 --version | grep -qE 'version (9|[1-9][0-9])\.'; then
    register fig-qemu-i386 /usr/bin/qemu-i386 OCF
    out=$(confined "$with_i386" sh -c 'echo "road $FIG_I386_ROAD"' 2>&1)
    grep -qx "road global" <<<"$out" || fail "global road: the command said '$out'"
    flags=$(sed -n 's/^flags: *//p' "$binfmt/fig-qemu-i386")
    [ -n "$flags" ] && [ "${flags/C/}" = "$flags" ] ||
        fail "global road: entry flags '$flags' (no C expected)"
    clear_entries
    # Only where the kernel runs no i386 program itself: elsewhere nothing is registered.
    if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
        out=$(confined "$with_i386" sh -c 'echo "road $FIG_I386_ROAD"' 2>&1)
        grep -q "registering /usr/bin/qemu-i386 .*binfmt_misc" <<<"$out" && grep -qx "road global" <<<"$out" ||
            fail "global road, first registration: '$out'"
        [ -e "$binfmt/fig-qemu-i386" ] || fail "global road: the entry was not left for later commands"
        expect_check "after the global road" 0 "emulated.*entry fig-qemu-i386" confined
        clear_entries
    else
        not_here "the first global registration" "this host runs 32-bit programs itself: the road of a host that runs none"
    fi
else
    not_here "the global road" "no qemu-i386 9 or later here: the emulated road"
fi

# Emulation asked for where the kernel runs the loader itself (no entry here): the private
# namespace when qemu-i386 is there, whose entry the kernel tries before its own loaders;
# never the machine's binfmt_misc, not even for root without namespaces; not asked, native.
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
    expect_road "loader runs" native
    # What FIG_I386_EMULATE asks, in any case of letters; a value that says neither is
    # refused, never taken as a yes.
    asked_road=none
    [ -x /usr/bin/qemu-i386 ] && /usr/bin/qemu-i386 --version | grep -qE 'version (9|[1-9][0-9])\.' &&
        asked_road=private
    while read -r value want; do
        [ "$value" != - ] || value=
        [ "$want" != asked ] || want=$asked_road
        expect_road "loader runs, FIG_I386_EMULATE='$value'" "$want" env FIG_I386_EMULATE="$value"
    done <<'VALUES'
1 asked
yes asked
On asked
TRUE asked
- native
0 native
no native
off native
FALSE native
VALUES
    for value in maybe 2; do
        status=0
        out=$(FIG_I386_EMULATE=$value "$with_i386" touch "$work/ran" 2>&1) || status=$?
        { [ "$status" = 2 ] && [ ! -e "$work/ran" ] && grep -q "FIG_I386_EMULATE=$value says neither" <<<"$out"; } ||
            fail "FIG_I386_EMULATE=$value: ended $status, ran or said: $out"
        rm -f "$work/ran"
    done
    expect_road "emulation asked, no namespace" none confined env FIG_I386_EMULATE=1
    expect_check "emulation asked, no namespace" 1 \
        "FIG_I386_EMULATE asks .*every 32-bit program of this machine" \
        confined env FIG_I386_EMULATE=1
    status=0
    out=$(confined env FIG_I386_EMULATE=1 "$with_i386" touch "$work/ran" 2>&1) || status=$?
    { [ "$status" = 125 ] && [ ! -e "$work/ran" ] && [ ! -e "$binfmt/fig-qemu-i386" ]; } ||
        fail "emulation asked, no namespace: ended $status, ran or registered: $out"
    if [ -x /usr/bin/qemu-i386 ] && /usr/bin/qemu-i386 --version | grep -qE 'version (9|[1-9][0-9])\.'; then
        expect_road "emulation asked" private env FIG_I386_EMULATE=1
        expect_check "emulation asked" 0 "emulated.*private namespace, as FIG_I386_EMULATE asks" \
            env FIG_I386_EMULATE=1
        # qemu-i386 answers QEMU_VERSION itself: the loader went to it, and nested calls
        # keep the road.
        out=$(FIG_I386_EMULATE=1 "$with_i386" sh -c \
                  'QEMU_VERSION=1 /usr/lib/wine/wine; "$1" --road' sh "$with_i386" 2>&1)
        grep -q "^qemu-i386 version" <<<"$out" && [ "$(tail -n 1 <<<"$out")" = private ] ||
            fail "emulation asked: the loader did not run through qemu-i386: $out"
        [ ! -e "$binfmt/fig-qemu-i386" ] || fail "emulation asked: registered outside its namespace"
        # What the command leaves running in its namespace ends with it, and is named.
        . "$top/scripts/process-tree"
        new_run_mark
        out=$(FIG_I386_EMULATE=1 "$with_i386" sh -c 'sleep 300 >/dev/null 2>&1 </dev/null & exit 0' 2>&1)
        left=$(processes_with "$run_mark=1")
        [ -z "$left" ] && grep -q "ended what the command left running" <<<"$out" ||
            fail "emulation asked: left running after the command: '$left'; said: $out"
        [ -z "$left" ] || kill $left
        unset "$run_mark"
    else
        expect_check "emulation asked, no qemu-i386" 1 "FIG_I386_EMULATE=1 scripts/setup" \
            env FIG_I386_EMULATE=1
    fi
else
    not_here "emulation asked where the kernel runs the loader itself" "this host runs no 32-bit programs: the native road"
fi

# A command that a signal ends on the private road (asked for, or the road of a host that
# runs no 32-bit programs): with-i386 says so in a line of its own, after what the command
# itself said, and bash's report of the killed job (the namespace's set-up lines) is not
# shown.
if [ "$(FIG_I386_EMULATE=1 "$with_i386" --road 2>/dev/null)" = private ]; then
    status=0
    out=$(FIG_I386_EMULATE=1 "$with_i386" sh -c 'echo "about to end" >&2; kill -KILL $$' 2>&1) || status=$?
    { [ "$status" = 137 ] && [ "$(head -n 1 <<<"$out")" = "about to end" ] &&
      grep -qx 'with-i386: the command ended on signal KILL: sh -c .*' <<<"$out" &&
      [ "$(grep -c . <<<"$out")" = 2 ]; } ||
        fail "a command killed on the private road: ended $status, said: $out"
else
    not_here "a command killed on the private road" "no private namespace with qemu-i386 9 or later here: the emulated road"
fi

# A command on the private road whose terminal is closed (HUP, and every write to it fails
# from then on): with-i386 still ends what the command left in its namespace, and leaves no
# file of its own in the temporary folder.
if [ "$(FIG_I386_EMULATE=1 "$with_i386" --road 2>/dev/null)" = private ]; then
    . "$top/scripts/process-tree"
    new_run_mark
    mkdir "$work/tmp"
    closed_terminal='
import os, pty, sys
pid, fd = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], [sys.argv[1], "sh", "-c",
             "sleep 300 >/dev/null 2>&1 </dev/null & echo started; sleep 300"])
said = b""
while b"started" not in said:
    said += os.read(fd, 100)
os.close(fd)
os.waitpid(pid, 0)'
    TMPDIR="$work/tmp" FIG_I386_EMULATE=1 python3 -c "$closed_terminal" "$with_i386" ||
        fail "a command whose terminal was closed could not be run"
    # Its end runs on in the background for a moment.
    for _ in $(seq 100); do
        [ -n "$(processes_with "$run_mark=1")" ] || [ -n "$(ls -A "$work/tmp")" ] || break
        sleep 0.1
    done
    left=$(processes_with "$run_mark=1")
    [ -z "$left" ] && [ -z "$(ls -A "$work/tmp")" ] ||
        fail "a closed terminal: left running '$left', in the temporary folder: $(ls -A "$work/tmp")"
    # shellcheck disable=SC2086
    [ -z "$left" ] || kill $left
    unset "$run_mark"
else
    not_here "a closed terminal on the private road" "no private namespace with qemu-i386 9 or later here: the emulated road"
fi

# scripts/setup reads apt's sources, not the comments in them, nor files apt does not read.
mkdir -p "$work/apt/sources.list.d"
mount --bind "$work/apt" /etc/apt || exit 1
while IFS='|' read -r file text want; do
    rm -f "$work/apt/sources.list" "$work/apt/sources.list.d/"*
    printf '%b\n' "$text" >"$work/apt/$file"
    got=yes
    "$top/scripts/setup" --backports-listed || got=no
    [ "$got" = "$want" ] || fail "backports in $file ('$text'): listed $got, expected $want"
done <<'CASES'
sources.list|# deb http://deb.debian.org/debian bookworm-backports main|no
sources.list|   #deb http://deb.debian.org/debian bookworm-backports main|no
sources.list|deb http://deb.debian.org/debian bookworm main\n#deb http://deb.debian.org/debian bookworm-backports main|no
sources.list|deb http://deb.debian.org/debian bookworm-backports main|yes
sources.list.d/b.list|deb [arch=amd64] http://deb.debian.org/debian bookworm-backports main contrib|yes
sources.list.d/b.list.disabled|deb http://deb.debian.org/debian bookworm-backports main|no
sources.list.d/b.sources|Types: deb\nURIs: http://deb.debian.org/debian\n# Suites: bookworm-backports\nSuites: bookworm|no
sources.list.d/b.sources|Types: deb\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-backports\nComponents: main|yes
CASES

# FIG_I386_EMULATE=1 scripts/setup where the kernel runs 32-bit programs itself installs
# qemu-user and wine64 (about 1 GiB) only where the private namespace can be had: elsewhere
# it stops first and says why. apt-get, dpkg and dpkg-query are stand-ins here that find
# every other package installed and note what apt-get is asked.
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
    mkdir "$work/packages"
    printf '#!/bin/sh\nfor p; do :; done\ncase $p in qemu-user|wine64) exit 1 ;; esac\necho "install ok installed"\n' \
        >"$work/packages/dpkg-query"
    printf '#!/bin/sh\n[ "$1" = --print-foreign-architectures ] && echo i386\nexit 0\n' >"$work/packages/dpkg"
    printf '#!/bin/sh\necho "$*" >>"%s"\n' "$work/apt-get.log" >"$work/packages/apt-get"
    chmod +x "$work/packages/"*
    for where in confined free; do
        rm -f "$work/apt-get.log" "$work/apt/sources.list" "$work/apt/sources.list.d/"*
        status=0
        if [ $where = confined ]; then
            out=$(PATH="$work/packages:$PATH" confined env FIG_I386_EMULATE=1 "$top/scripts/setup" 2>&1) || status=$?
            { [ "$status" = 1 ] && grep -q "no user namespace" <<<"$out" &&
              ! grep -qs qemu-user "$work/apt-get.log"; } ||
                fail "emulated setup, no namespace: ended $status, apt-get was asked" \
                     "'$(cat "$work/apt-get.log" 2>/dev/null)': $out"
        else
            out=$(PATH="$work/packages:$PATH" FIG_I386_EMULATE=1 "$top/scripts/setup" 2>&1) || status=$?
            grep -qs "install .*qemu-user" "$work/apt-get.log" ||
                fail "emulated setup: qemu-user not installed: $out"
        fi
    done
else
    not_here "emulation asked of scripts/setup where the kernel runs 32-bit programs" "this host runs none: the native road"
fi
umount /etc/apt

[ "$failures" = 0 ] || exit 1
if [ "$not_here_count" = 0 ]; then
    echo "with-i386 roads and apt sources: all cases passed"
else
    echo "with-i386 roads and apt sources: all cases passed but $not_here_count, which could not run here"
fi
