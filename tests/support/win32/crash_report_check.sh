#!/usr/bin/env bash
# A Windows test program that faults leaves a report on stderr: the exception code, the
# address, the module and the offset within it, and the callers found on the stack; and
# addr2line, given the program's symbols kept beside it, turns the fault's address into
# the faulting line and one of the callers into the line that called it. The program
# itself carries no symbols. Run under scripts/wine-env (CTest does so in the Windows run).
#
#   crash_report_check.sh SOURCE PROGRAM...
set -uo pipefail
source=$1
shift
addr2line=i686-w64-mingw32-addr2line
objdump=i686-w64-mingw32-objdump
failed=0
fail() {
    echo "FAIL ($name $test): $*"
    failed=1
}
# The line of the source that ends with the comment "// TEXT".
line_of() { grep -n "// $1\$" "$source" | cut -d: -f1; }
# The file:line addr2line gives for an address.
line_at() { "$addr2line" -e "$1" "$2" | sed 's/ (discriminator [0-9]*)//' | sed 's|.*/||'; }

for program in "$@"; do
    name=$(basename "$program")
    test=symbols
    if "$objdump" -h "$program" | grep -q '\.debug_'; then
        fail "the program carries its symbols"
    fi
    [ -s "$program.debug" ] || fail "no symbols beside the program ($program.debug)"
    "$objdump" -h "$program" | grep -q '\.gnu_debuglink' || fail "the program does not name its symbols' file"

    # Where Wine runs under qemu-i386 a memory fault comes as an illegal instruction with
    # no address; the report's instruction bytes then say it was a defined one.
    for test in NullRead Trap; do
        what="null read"
        [ "$test" = Trap ] && what=trap
        report=$(timeout 600 wine "$program" --gtest_also_run_disabled_tests \
                     --gtest_filter="DeliberateFault.DISABLED_$test" 2>&1 >/dev/null | tr -d '\r')
        status=${PIPESTATUS[0]}
        echo "== $name, $test (exit status $status):"
        printf '%s\n' "$report"
        [ "$status" != 0 ] || fail "the program ended with status 0"
        case "$test|$(grep -m1 '^crash: ' <<<"$report")" in
        "NullRead|crash: exception 0xC0000005 (access violation)"*)
            grep -q '^  reading address 0x00000000$' <<<"$report" || fail "no null address read" ;;
        "NullRead|crash: exception 0xC000001D (illegal instruction)"*)
            grep -q '^  instruction bytes: 8B .*(a defined instruction: where Wine runs under qemu-i386, a memory fault)$' \
                <<<"$report" || fail "an illegal instruction, but not the read's bytes" ;;
        "Trap|crash: exception 0xC000001D (illegal instruction)"*)
            grep -q '^  instruction bytes: 0F 0B .*(an undefined instruction: a trap' <<<"$report" ||
                fail "no trap's bytes" ;;
        *) fail "no report of the fault" ;;
        esac
        at=$(grep -m1 '^  at ' <<<"$report")
        # "  at ADDRESS in MODULE+OFFSET (addr2line LINK-ADDRESS)"
        if [[ ! $at =~ ^\ \ at\ 0x[0-9A-F]{8}\ in\ ([^+]+)\+(0x[0-9A-F]{8})\ \(addr2line\ (0x[0-9A-F]{8})\)$ ]]; then
            fail "no address, module and offset: '$at'"
            continue
        fi
        module=${BASH_REMATCH[1]} link=${BASH_REMATCH[3]}
        [ "$module" = "$name" ] || fail "the fault is placed in $module, not in $name"
        want="deliberate_fault.cpp:$(line_of "fault: $what")"
        got=$(line_at "$program.debug" "$link")
        [ "$got" = "$want" ] || fail "addr2line gives $got for the fault, not $want"
        want="deliberate_fault.cpp:$(line_of "caller: $what")"
        callers=$(grep -E "^    0x[0-9A-F]{8} in $name\+" <<<"$report" | sed -E 's/.*\(addr2line (0x[0-9A-F]+)\)$/\1/')
        found=
        for caller in $callers; do
            [ "$(line_at "$program.debug" "$caller")" = "$want" ] && found=1
        done
        [ -n "$found" ] || fail "no caller on the stack leads to $want"
        grep -q "^  lines: $addr2line -f -i -e $name.debug $link" <<<"$report" ||
            fail "no addr2line command for the fault"
    done
done
[ "$failed" = 0 ] && echo "crash reports name the fault and lead to its lines"
exit "$failed"
