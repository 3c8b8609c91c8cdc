#!/usr/bin/env bash
# What scripts/run says in a line of its own when its program does not run to a good end,
# and that it ends with a failure then:
# - a program that is not there, or is no 32-bit Windows program: not started, and Wine is
#   not asked (it would end with 53, or with its start.exe's 1, the status of a program's
#   own failed start-up);
# - scripts/wine-env ending with 125 (it did not start its command, having said why), with
#   53 (Wine could not load the program) or with the program's own status;
# - scripts/wine-env killed: said as such, without bash's own report ("line 70: ... Killed");
#   the same for scripts/test's run and scripts/wine-ctest's command.
# The scripts run from a copy of the project's scripts in a folder of the test's own, with
# a stand-in for scripts/wine-env that ends as the case asks (killing itself for a signal),
# and a stand-in program: a file with the headers of a 32-bit Windows program.
#
#   tests/scripts/run_failures.sh
#
# Exit status: 0 passed, 1 failed.
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
