#!/usr/bin/env bash
# scripts/check-waits refuses the waits whose condition is worked out once and lets
# through those that ask at each look; the scenarios themselves pass it.
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

cat >"$work/once.sh" <<'CASES'
wait_for 10 "the circle lit" test "$(ask lit)" = "$circle"
wait_for 10 "done rows" [ "$(rows_with_highlight 2)" -ge 1 ]
wait_for_or_not 5 test "$count" = 3 || fail "three"
wait_for 10 "the sheet" eval "[ $(ask sheet) != none ]"
wait_for 10 "a row; a step" \
    test "`ask rows`" -ge 1
CASES
cat >"$work/each.sh" <<'CASES'
wait_for 10 "the circle lit" lit_is "$circle"
wait_for 10 "the sheet" eval '[ "$(ask sheet)" != none ]'
wait_for 10 "the sheet" eval "[ \$(ask sheet) != none ]"
wait_for 30 "the file on disk" test -s "$work/$(basename "$file")"
wait_for 10 "Undo All" item_text_is "$(menu_id 23)" "&Undo All"
wait_for_or_not 10 rim_shown $((x + 1)) $((y + 1)) 255,0,0 || fail "no rim"
CASES

out=$("$top/scripts/check-waits" "$work/once.sh") && { echo "worked-out-once waits passed"; status=1; }
for line in 1 2 3 4 5; do
    grep -q "once.sh:$line: " <<<"$out" || { echo "line $line of the worked-out-once waits not named: $out"; status=1; }
done
out=$("$top/scripts/check-waits" "$work/each.sh") || { echo "waits that ask at each look refused: $out"; status=1; }
out=$("$top/scripts/check-waits") || { echo "$out"; status=1; }
exit $status
