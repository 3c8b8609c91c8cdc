#!/usr/bin/env bash
# scripts/check-waits refuses the waits whose condition is worked out once, naming each by
# its line and the expansion made once, and lets through those that ask at each look; the
# scenarios themselves pass it, and a file it cannot read fails it.
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# A wait on each line, or on lines joined by a backslash; each line's own expansion made
# once is named in the second table, in the same order.
cat >"$work/once.sh" <<'CASES'
wait_for 10 "the circle lit" test "$(ask lit)" = "$circle"
wait_for 10 "done rows" [ "$(rows_with_highlight 2)" -ge 1 ]
wait_for_or_not 5 test "$count" = 3 || fail "three"
wait_for 10 "the sheet" eval "[ $(ask sheet) != none ]"
wait_for 10 "a row; a step" \
    test "`ask rows`" -ge 1
wait_for 10 "the faded picture gone" is_white "$(colour_at "$x" "$y")"
wait_for 10 "the sheet" eval [ $(ask sheet) != none ]
wait_for 10 "the sheet" bash -c "[ $(ask sheet) != none ]"
wait_for_or_not 10 sh -ec "test \$(ask count) = $count"
wait_for 30 "the newest file" test -f "$(newest_file)"
wait_for 10 "three" eval "[ \"\$(ask count)\" = $count ]"
wait_for 10 "a new alert" has_alerts $(($(alert_count) + 1))
wait_for 10 "the handle" dark_at `corner_point "$cap"`
wait_for 10 "Undo" item_text_is "$(menu_id "$(ask row)")" "&Undo"
wait_for 10 "the page" eval '[ "$(ask page)" = '"$page"' ]'
wait_for 10 "the page" eval $'[ "$(ask page)" != \'\' ] && [ "$(ask page)" = '"$page"' ]'
wait_for 10 "three" eval '[ "$count" = 3 ]'
wait_for_or_not 10 bash -c '[ "$1" = 3 ]' _ "$count"
wait_for 10 "x" eval '[ -e "$file" ] &&' '[ "$answer" = 1 ]'
wait_for 10 "x" sh -c '[ -e "$0" ] && [ "$1" = 3 ]' "$file" "$count"
count=$(ask count) wait_for 10 "three" count_is_three
wait_for 10 "three" command test "$count" = 3
wait_for 10 "three" /usr/bin/[ "$count" = 3 ]
wait_for 10 "three" timeout 5 bash -c 'test "$1" -eq "$((3))"' _ "$count"
wait_for 30 "the saved file" test "$file" = -s
wait_for 30 "the backup" test -s "${file%$ext}.bak"
wait_for 10 "the circle lit" lit_is "${circle:-$(ask circle)}"
for name in a b; do touch "$work/$name.yrn"; done; wait_for 30 "a saved" test -s "$work/$name.yrn"
for name in $(ask names); do wait_for 30 "$name saved" test -s "$work/$name.yrn"; done
for name in a b; do name=$(ask count); wait_for 10 "three" test "$name" = 3 -a -e "$work/lock"; done
for name in a b; do for i in 1 2; do wait_for 10 "three" test "$name" = 3 -a -e "$work/lock"; name=$(ask count); done; done
for name in a b; do while [ -e "$work/more" ]; do wait_for 10 "three" eval '[ -e "$work/lock" ] &&' '[ "$name" = 3 ]'; (( name = $(ask count) )); done; done
for n in 1 2; do (( ++n, n *= $(ask scale) )); wait_for 10 "scaled" test "$n" = 3 -a -e "$work/lock"; done
CASES
cat >"$work/once-named.txt" <<'NAMED'
a test that asks no file
a test that asks no file
a test that asks no file
$(ask sheet) is made once
a test that asks no file
$(colour_at "$x" "$y") is made once
$(ask sheet) is made once
$(ask sheet) is made once
$count is made once
$(newest_file) is made once
$count is made once
$(alert_count) is made once
`corner_point "$cap"` is made once
$(ask row) is made once
$page is made once
$page is made once
words evaluated at each look that ask nothing (no answer, file test or command)
words evaluated at each look that ask nothing (no answer, file test or command)
$answer is made once
$count is made once
$(ask count) is made once
a test that asks no file
a test that asks no file
words evaluated at each look that ask nothing (no answer, file test or command)
a test that asks no file
$ext is made once
$(ask circle) is made once
$name is made once
$name is made once
$name is made once
$name is made once
$name is made once
$n is made once
NAMED
# A loop's variable that its body sets from an answer, over several lines: each wait named
# by its line.
cat >"$work/loops.sh" <<'CASES'
for name in a b; do
    read -r name <"$work/count"
    wait_for 10 "three" test "$name" = 3 -a -e "$work/lock"
done
for name in a b; do
    printf -v name '%s' "$(ask count)"
    wait_for 10 "three" bash -c '[ -e "$0" ] && [ "$1" = 3 ]' "$work/lock" "$name"
done
CASES
cat >"$work/each.sh" <<'CASES'
wait_for 10 "the circle lit" lit_is "$circle"
wait_for 10 "the sheet" eval '[ "$(ask sheet)" != none ]'
wait_for 10 "the sheet" eval "[ \$(ask sheet) != none ]"
wait_for 30 "the file on disk" test -s "$work/kite.yrn"
wait_for 30 "the file on disk" [ -s "$file" ]
wait_for 10 "Undo All" item_text_is "$(menu_id 23)" "&Undo All"$'\t'"Shift+Ctrl+Z"
wait_for_or_not 10 rim_shown $((x + 1)) $((y + 1)) 255,0,0 || fail "no rim"
wait_for 10 "the faded picture gone" at_sketch_point white_at "$x" "$y"
wait_for 30 "the program to end" bash -c "! kill -0 $program_pid 2>/dev/null"
wait_for 10 "the desktop of $1" grep -q '^ready' "$said"
wait_for 10 "the handle: $(ask bounds "$cap")" handle_dark || fail "no handle: $(ask bounds "$cap")"
wait_for 10 "the sheet" eval $'[ \'none\' != "$(ask sheet)" ]'
wait_for 10 "three" eval '[ "$(ask count)" = "$count" ]'
wait_for 30 "the program to end" bash -c '! kill -0 "$1" 2>/dev/null' _ "$program_pid"
wait_for 10 "three" bash -c '[ -e "$1" ] && [ "$(ask count)" = "$2" ]' _ "$file" "$count"
wait_for 30 "the file on disk" test -a "$file"
wait_for 30 "the backup on disk" [ -s "${saved%.yrn}.bak" -a ! -e "$work/lock" ]
for name in a b; do wait_for 10 "$name saved" test -s "$work/$name.yrn"; done
for program in figmantle figlate; do
    for name in a b
    do
        wait_for 30 "$name saved" test -s "$work/$program-$name.yrn"
    done
    wait_for 30 "$program done" test -e "$work/$program.done"
done
for name in a b; do wait_for 10 "$name saved" test -s "$work/$name.yrn"; name=$(ask name); done
for name in a b; do count=$(ask count); wait_for 10 "$name saved" test -s "$work/$name.yrn"; done
for name in a b; do wait_for 10 "$name saved" test -s "$work/$name.yrn"; done; name=$(ask name)
for name in a b; do name=$(ask name); for name in c d; do wait_for 10 "$name saved" test -s "$work/$name.yrn"; done; done
for n in 1 2; do (( count == n )) || break; wait_for 10 "$n saved" test -s "$work/$n.yrn"; done
CASES

# The file is named from where the user stands.
out=$(cd "$work" && "$top/scripts/check-waits" once.sh) && { echo "worked-out-once waits passed"; status=1; }
line=0
while IFS= read -r named; do
    line=$((line + 1))
    [ "$line" = 6 ] && line=7   # the fifth wait takes two lines
    grep -qF "once.sh:$line: $named: " <<<"$out" ||
        { echo "line $line of the worked-out-once waits not named with \"$named\": $out"; status=1; }
done <"$work/once-named.txt"
[ "$(grep -c 'once.sh:' <<<"$out")" = "$(grep -c . "$work/once-named.txt")" ] ||
    { echo "other lines named: $out"; status=1; }
out=$(cd "$work" && "$top/scripts/check-waits" loops.sh)
[ "$(grep -o '^ *loops.sh:[0-9]*: [^:]*' <<<"$out" | tr -s ' ')" = " loops.sh:3: \$name is made once
 loops.sh:7: \$name is made once" ] || { echo "the loops whose body sets the variable not named so: $out"; status=1; }
out=$("$top/scripts/check-waits" "$work/each.sh") || { echo "waits that ask at each look refused: $out"; status=1; }
out=$("$top/scripts/check-waits" "$work/none.sh" 2>&1)
[ $? = 2 ] && grep -qF "cannot read $work/none.sh" <<<"$out" || { echo "a file that is not there: $out"; status=1; }
out=$("$top/scripts/check-waits") || { echo "$out"; status=1; }
exit $status
