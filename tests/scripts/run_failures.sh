#!/usr/bin/env bash
# What scripts/run says in a line of its own when its program does not run to a good end,
# and that it ends with a failure then:
# - a program that is not there, or is no 32-bit Windows program: not started, and Wine is
#   not asked (it would end with 53, or with its start.exe's 1, the status of a program's
#   own failed start-up);
# - scripts/wine-env ending with 125 (it did not start its command, having said why), with
#   53 (Wine could not load the program) or with the program's own status;
# - scripts/wine-env killed: said as such, without bash's own report ("line 70: ... Killed");
#   the same for scripts/test's run and scripts/wine-ctest's command;
# - a step of the run's own before Wine that fails (a path it cannot make whole, a file of
#   the session without a display it cannot make, xauth, the build): said, Wine not asked;
# - the build folder that cannot be had: in a checkout the user cannot write (as another
#   user), or with something else in the way (a file, a link to nothing, a FIFO at the
#   build's lock), or on a disk that is full or read-only (a tmpfs of the test's own, as
#   root): said truly, nothing of the project changed, and the advice to move aside works.
# The scripts run from a copy of the project's scripts in a folder of the test's own, with
# a stand-in for scripts/wine-env that ends as the case asks (killing itself for a signal),
# and a stand-in program: a file with the headers of a 32-bit Windows program.
#
#   tests/scripts/run_failures.sh
#
# Exit status: 0 passed, 1 failed (a case that cannot run here says that it skipped).
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"

work=$(mktemp -d)
# (A disk of the test's own may be mounted in it.)
trap 'umount "$work/disk" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

project="$work/project"
mkdir -p "$project/scripts" "$work/bin" "$work/built" "$work/none" "$work/text" "$work/library"
cp "$top/scripts/run" "$top/scripts/test" "$top/scripts/wine-ctest" "$top/scripts/process-tree" \
   "$top/scripts/private-xvfb" "$project/scripts/"
# The stand-in notes that it ran, says what it is asked to say, and ends as asked: with a
# status, or by a signal to itself.
cat >"$project/scripts/wine-env" <<'EOF'
#!/bin/sh
echo "wine-env $*" >>"$FIG_TEST_LOG"
[ -z "${FIG_TEST_SAY:-}" ] || echo "$FIG_TEST_SAY" >&2
case $FIG_TEST_END in
[0-9]*) exit "$FIG_TEST_END" ;;
*) kill -s "$FIG_TEST_END" $$ ;;
esac
EOF
chmod +x "$project/scripts/wine-env"
# The headers of a 32-bit Windows program: MZ, the PE header at 64, machine i386 (14c), and
# characteristics CHARACTERISTICS (two bytes, octal escapes; 0x0102 a program, 0x2102 a DLL).
windows_file() {
    { printf 'MZ'; head -c 58 /dev/zero; printf '\100\0\0\0PE\0\0\114\001'; head -c 16 /dev/zero
      printf "$2"; } >"$1"
}
windows_file "$work/built/figmantle.exe" '\002\001'
windows_file "$work/library/figmantle.exe" '\002\041'
echo "not a program" >"$work/text/figmantle.exe"
log="$work/wine-env.log"
export FIG_TEST_LOG=$log

# what | the folder of the program | how the stand-in ends | the status wanted | the line
# of scripts/run's own wanted (the only one)
while IFS='|' read -r what built end want line; do
    : >"$log"
    status=0
    out=$(env -u FIG_TEST_SAY DISPLAY=:none FIG_RUN_BUILT="$work/$built" FIG_TEST_END="$end" \
              timeout 60 "$project/scripts/run" 2>&1 </dev/null) || status=$?
    [ "$status" = "$want" ] || fail "$what: scripts/run ended $status, not $want: $out"
    [ "$(grep '^run: ' <<<"$out")" = "$line" ] || fail "$what: scripts/run said \"$out\", not \"$line\""
    ! grep -q 'Killed' <<<"$out" || fail "$what: bash's own report: $out"
    case $what in
    *"not started by run") [ ! -s "$log" ] || fail "$what: scripts/wine-env was called: $(cat "$log")" ;;
    *) grep -qx "wine-env wine $work/$built/figmantle.exe" "$log" || fail "$what: scripts/wine-env: $(cat "$log")" ;;
    esac
done <<CASES
no program, not started by run|none|0|1|run: there is no $work/none/figmantle.exe: figmantle was not started
a text file, not started by run|text|0|1|run: $work/text/figmantle.exe is not a 32-bit Windows program (or cannot be read): figmantle was not started
a library, not started by run|library|0|1|run: $work/library/figmantle.exe is not a 32-bit Windows program (or cannot be read): figmantle was not started
scripts/wine-env not starting the program|built|125|125|run: figmantle was not started (why is said above)
Wine not loading the program|built|53|53|run: Wine could not load figmantle (status 53: the program, or a DLL it needs, was not found; Wine's message is above)
the program ending with status 3|built|3|3|run: figmantle failed (status 3)
scripts/wine-env killed|built|KILL|137|run: scripts/wine-env ended on signal KILL (status 137)
scripts/wine-env ended by SEGV|built|SEGV|139|run: scripts/wine-env ended on signal SEGV (status 139)
CASES
# What scripts/wine-env says before it ends with 125 stays, before the run's line.
out=$(DISPLAY=:none FIG_RUN_BUILT="$work/built" FIG_TEST_END=125 FIG_TEST_SAY="wine-env: refused" \
          timeout 60 "$project/scripts/run" 2>&1 </dev/null)
[ "$out" = "wine-env: refused
run: figmantle was not started (why is said above)" ] || fail "scripts/wine-env's own reason: $out"

# A step of the run's own before Wine that fails: said in a line of its own, not as the
# program's failure, nor in the shell's raw line; Wine is not asked, and the run's files in
# the temporary folder go. (Where the user stood is gone: bash itself says so as it starts.)
# Without a display the tools of that road are stand-ins, xauth one that fails.
mkdir -p "$work/x-bin" "$work/tmp"
for tool in Xvfb x11vnc websockify; do
    printf '#!/bin/sh\nexit 1\n' >"$work/x-bin/$tool"
done
printf '#!/bin/sh\necho "xauth: unable to write authority file $3" >&2\nexit 1\n' >"$work/x-bin/xauth"
chmod +x "$work/x-bin/"*
# what | where the run starts (removed first when gone) | its environment | the line wanted
# (a pattern)
while IFS='|' read -r what from environment line; do
    : >"$log"
    read -ra words <<<"$environment"
    status=0
    mkdir -p "$work/$from"
    out=$(cd "$work/$from" && { [ "$from" != gone ] || rmdir "$work/gone"; } &&
          env -u DISPLAY PATH="$work/x-bin:$PATH" FIG_RUN_BUILT="$work/built" FIG_TEST_END=0 "${words[@]}" \
              timeout 60 "$project/scripts/run" 2>&1 </dev/null) || status=$?
    [ "$status" = 1 ] || fail "$what: scripts/run ended $status: $out"
    [[ $(grep '^run: ' <<<"$out") == $line ]] && ! grep -qE 'line [0-9]+:' <<<"$out" ||
        fail "$what: scripts/run said: $out"
    [ ! -s "$log" ] || fail "$what: scripts/wine-env was called: $(cat "$log")"
    [ -z "$(ls -A "$work/tmp")" ] || fail "$what: left in the temporary folder: $(ls -A "$work/tmp")"
done <<CASES
a relative FIG_RUN_BUILT, where the user stood removed|gone|FIG_RUN_BUILT=built|run: cannot find the folder FIG_RUN_BUILT names, built: the folder you stand in, $work/gone, is no longer there
no display, TMPDIR not there|.|TMPDIR=$work/no-tmp|run: could not make a file for the X server's access cookie in $work/no-tmp (TMPDIR): No such file or directory
no display, xauth failing|.|TMPDIR=$work/tmp|run: xauth could not add this run's access cookie to $work/tmp/fig-run-xauth.??????: unable to write authority file $work/tmp/fig-run-xauth.??????
CASES

# scripts/test's run killed: a stand-in for CMake, its first command after the checks and
# the setup (stand-ins that pass), kills the run that called it.
for stand_in in setup check-includes check-names check-waits; do
    printf '#!/bin/sh\nexit 0\n' >"$project/scripts/$stand_in"
    chmod +x "$project/scripts/$stand_in"
done
printf '#!/bin/sh\nkill -KILL "$PPID"\n' >"$work/bin/cmake"
chmod +x "$work/bin/cmake"
status=0
out=$(PATH="$work/bin:$PATH" timeout 60 env -u FIG_TEST_RUN "$project/scripts/test" 2>&1 </dev/null) || status=$?
[ "$status" = 137 ] || fail "scripts/test's run killed: ended $status: $out"
grep -qx "test: the test run ended on signal KILL (status 137)" <<<"$out" && ! grep -q 'Killed' <<<"$out" ||
    fail "scripts/test's run killed: said: $out"

# A checkout whose build folder the user cannot write in (root's, run by another user): said,
# with the ways out, before anything is built (the stand-in CMake would kill the run). Root
# may write anywhere, so as root the run is nobody's.
mkdir -p "$project/build/win32"
chmod 555 "$project/build/win32"
user=()
if [ "$(id -u)" = 0 ]; then
    chmod 711 "$work"
    user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
status=0
out=$(PATH="$work/bin:$PATH" DISPLAY=:none timeout 60 "${user[@]}" "$project/scripts/run" 2>&1 </dev/null) ||
    status=$?
[ "$status" = 1 ] && [ "$out" = "run: you ($("${user[@]}" id -un)) cannot write $project/build/win32, which belongs to $(id -un), so the program cannot be built there. Build it in a clone of your own (git clone $project), or run one built already with FIG_RUN_BUILT=DIR" ] ||
    fail "a build folder the user cannot write in: ended $status: $out"
chmod 755 "$project/build/win32"
# Its lock's file another's (and not the user's to write), in a build folder they can write.
[ "$(id -u)" != 0 ] || chmod 777 "$project/build/win32"
: >"$project/build/win32/.fig-run-lock"
chmod 444 "$project/build/win32/.fig-run-lock"
status=0
out=$(PATH="$work/bin:$PATH" DISPLAY=:none timeout 60 "${user[@]}" "$project/scripts/run" 2>&1 </dev/null) ||
    status=$?
[ "$status" = 1 ] && [ "$out" = "run: you ($("${user[@]}" id -un)) cannot write $project/build/win32/.fig-run-lock, which belongs to $(id -un), so the program cannot be built there. Build it in a clone of your own (git clone $project), or run one built already with FIG_RUN_BUILT=DIR" ] ||
    fail "a build lock the user cannot write: ended $status: $out"
rm -f "$project/build/win32/.fig-run-lock"
chmod 755 "$project/build/win32"
rm -rf "$project/build"
# A file at build, in a checkout the user cannot write in: named, and the way out is a clone
# (the user cannot move it aside).
echo kept >"$project/build"
chmod 555 "$project"
status=0
out=$(PATH="$work/bin:$PATH" DISPLAY=:none timeout 60 "${user[@]}" "$project/scripts/run" 2>&1 </dev/null) ||
    status=$?
[ "$status" = 1 ] && [ "$out" = "run: $project/build is not a folder but a file, so the program cannot be built in $project/build/win32: build it in a clone of your own (git clone $project), or run one built already with FIG_RUN_BUILT=DIR" ] ||
    fail "a file at build in a checkout the user cannot write in: ended $status: $out"
[ "$(cat "$project/build")" = kept ] || fail "a file at build in a checkout the user cannot write in: changed"
chmod 755 "$project"
rm -f "$project/build"

# What stands in the way of the build folder, and a disk that takes nothing more: said truly,
# with nothing of the user's changed, and nothing built. The stand-in CMake notes that it
# ran and fails, as a failed build does: that, too, is said.
mkdir -p "$work/build-bin"
cat >"$work/build-bin/cmake" <<'EOF2'
#!/bin/sh
echo "cmake $*" >>"$FIG_TEST_LOG"
exit 4
EOF2
chmod +x "$work/build-bin/cmake"
# The folders and files of the project, with their contents: whether anything changed.
project_looks() {
    (cd "$1" && find . -path ./scripts -prune -o -printf '%p %y %s %l\n' | LC_ALL=C sort &&
        find . -path ./scripts -prune -o -type f -exec md5sum {} + | LC_ALL=C sort)
}
# build_refused WHAT PROJECT LINE: the run in PROJECT ends 1, saying LINE alone, before
# CMake, having changed nothing there.
build_refused() {
    local what=$1 at=$2 line=$3 before status=0
    : >"$log"
    before=$(project_looks "$at")
    out=$(PATH="$work/build-bin:$PATH" DISPLAY=:none timeout 20 "$at/scripts/run" 2>&1 </dev/null) ||
        status=$?
    [ "$status" = 1 ] && [ "$out" = "$line" ] || fail "$what: ended $status, saying: $out"
    [ ! -s "$log" ] || fail "$what: CMake ran: $(cat "$log")"
    [ "$(project_looks "$at")" = "$before" ] || fail "$what: the project changed: $(project_looks "$at")"
}
# The advice, followed as printed, moves the entry aside whole, and the next run builds.
# what | what stands there (a command run in the project) | the line wanted
while IFS='|' read -r what fixture line; do
    rm -rf "$project/build" "$project/build.aside"
    (cd "$project" && eval "$fixture")
    build_refused "$what" "$project" "$line"
    move=${line#*(mv -T -- }
    move=${move%%)*}
    entry=$(stat -c '%F %s' -- "${move% *}")
    eval "mv -T -- $move"
    [ "$(stat -c '%F %s' -- "${move#* }")" = "$entry" ] || fail "$what: the entry moved aside: $(ls -la "${move#* }")"
    : >"$log"
    PATH="$work/build-bin:$PATH" DISPLAY=:none timeout 20 "$project/scripts/run" >/dev/null 2>&1 </dev/null
    grep -q "^cmake " "$log" || fail "$what: the advice followed, the run did not build"
done <<CASES
build a file|echo kept >build|run: $project/build is not a folder but a file, so the program cannot be built in $project/build/win32: move it aside (mv -T -- $project/build $project/build.aside), or run one built already with FIG_RUN_BUILT=DIR
build/win32 a link to nothing, build.aside taken|mkdir build build.aside && ln -s ../none build/win32|run: $project/build/win32 is not a folder but a link to ../none, which leads nowhere, so the program cannot be built in $project/build/win32: move it aside (mv -T -- $project/build/win32 $project/build/win32.aside), or run one built already with FIG_RUN_BUILT=DIR
the build's lock a FIFO, which opened would wait|mkdir -p build/win32 && mkfifo build/win32/.fig-run-lock|run: $project/build/win32/.fig-run-lock is not a file but a FIFO, so the program cannot be built in $project/build/win32: move it aside (mv -T -- $project/build/win32/.fig-run-lock $project/build/win32/.fig-run-lock.aside), or run one built already with FIG_RUN_BUILT=DIR
CASES
rm -rf "$project/build" "$project/build.aside"
# A disk of the test's own (a small tmpfs, as root), holding a copy of the project: full (its
# inodes taken, so that not even a folder can be made), or read-only.
disk="$work/disk"
mkdir -p "$disk"
if [ "$(id -u)" != 0 ]; then
    echo "SKIP: a full or read-only disk: only root can mount one"
elif ! mount -t tmpfs -o size=1m,nr_inodes=64 tmpfs "$disk" 2>/dev/null; then
    echo "SKIP: a full or read-only disk: no tmpfs can be mounted here"
else
    umount "$disk"
    # what | the build folder there first (yes or no) | the disk: full or ro | the line wanted
    while IFS='|' read -r what folder state line; do
        mount -t tmpfs -o size=1m,nr_inodes=64 tmpfs "$disk"
        mkdir -p "$disk/project/scripts"
        cp -a "$project/scripts/." "$disk/project/scripts/"
        [ "$folder" = no ] || mkdir -p "$disk/project/build/win32"
        if [ "$state" = full ]; then
            mkdir "$disk/filler"
            n=0
            while : 2>/dev/null >"$disk/filler/$n"; do n=$((n + 1)); done
        else
            mount -o remount,ro "$disk"
        fi
        build_refused "$what" "$disk/project" "$line"
        umount "$disk"
    done <<CASES
a full disk|no|full|run: could not make the build folder $disk/project/build/win32: No space left on device
a full disk, the build folder there|yes|full|run: could not make the build's lock $disk/project/build/win32/.fig-run-lock: No space left on device
a read-only disk, the build folder there|yes|ro|run: could not write in the build folder $disk/project/build/win32: Read-only file system
CASES
fi
# The build that fails.
: >"$log"
status=0
out=$(PATH="$work/build-bin:$PATH" DISPLAY=:none timeout 20 "$project/scripts/run" 2>&1 </dev/null) || status=$?
[ "$status" = 4 ] && [ "$out" = "run: the build of figmantle in build/win32 failed (status 4): figmantle was not started" ] ||
    fail "a failed build: ended $status, saying: $out"
rm -rf "$project/build"

# scripts/wine-ctest's scripts/wine-env killed: on its own X server, as it runs its tests.
if command -v Xvfb >/dev/null; then
    mkdir -p "$work/tests"
    : >"$work/tests/CTestTestfile.cmake"
    status=0
    out=$(env -u DISPLAY BUILD_DIR="$work/tests" FIG_TEST_END=KILL \
              timeout 120 "$project/scripts/wine-ctest" 2>&1 </dev/null) || status=$?
    [ "$status" = 137 ] || fail "scripts/wine-ctest's command killed: ended $status: $out"
    grep -qx "wine-ctest: scripts/wine-env ended on signal KILL (status 137)" <<<"$out" &&
        ! grep -q 'Killed' <<<"$out" || fail "scripts/wine-ctest's command killed: said: $out"
else
    echo "SKIP: scripts/wine-ctest's command killed: Xvfb is not installed (scripts/setup installs it)"
fi

[ "$failures" = 0 ] || exit 1
echo "scripts/run, scripts/test and scripts/wine-ctest say in a line of their own how their command ended"
