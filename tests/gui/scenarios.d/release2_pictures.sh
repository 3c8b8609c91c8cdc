# Scenarios of the later release's sketch pictures: its clipboard formats as another
# program finds them, its two pictures played back where a program that pastes them puts
# them, near the sketch's origin and far from it, and a busy clipboard. Sourced by
# tests/gui/scenarios; the helpers are clipboard.sh's, action_buttons.sh's, program.sh's
# and first_use.sh's.

# Another program plays both clipboard pictures, each into a rectangle of its frame's
# size: the enhanced one draws, and draws where the old-style one does, within a pixel.
pictures_agree() {
    local played ew eh el et er eb ww wh wl wt wr wb d
    played=$(clip play-pictures)
    read -r _ ew eh el et er eb <<<"$(grep '^emf ' <<<"$played")"
    read -r _ ww wh wl wt wr wb <<<"$(grep '^wmf ' <<<"$played")"
    [ -n "$wb" ] || fail "$1: the old-style picture drew nothing: $played"
    [ -n "$eb" ] || fail "$1: the enhanced picture drew nothing: $played"
    [ "$ew $eh" = "$ww $wh" ] || fail "$1: frames of two sizes: $played"
    for d in $((el - wl)) $((et - wt)) $((er - wr)) $((eb - wb)); do
        [ "${d#-}" -le 1 ] || fail "$1: the enhanced picture's ink is not where the old-style one's is: $(tr '\n' ' ' <<<"$played")"
    done
}

scenario_release2_pictures() {
    program=figlate
    start_program
    wait_for 30 "the first document" has_docs 1
    [ "$(ask build-segment 100 100 260 180)" = ok ] || fail "the segment could not be made"
    ask select 0 1 2 >/dev/null

    step "Edit > Copy: the pictures first, both kinds, then the objects, in that order"
    click_menu_item 1 98
    wait_for 10 "the objects on the clipboard" clip_has YRN400ScriptFormat
    local order
    order=$(clip list | awk '{ print $2 }' | grep -E '^(CF_ENHMETAFILE|CF_METAFILEPICT|YRN400ScriptFormat)$' | tr '\n' ' ')
    [ "$order" = "CF_ENHMETAFILE CF_METAFILEPICT YRN400ScriptFormat " ] || fail "formats in this order: $(clip list | tr '\n' ' ')"

    step "another program plays the old-style picture: the segment fills it"
    local ink w=400 h=200
    ink=$(clip play-wmf "$w" "$h")
    [ "$ink" != none ] || fail "the old-style picture drew nothing"
    local l t r b
    read -r l t r b <<<"$ink"
    # The segment runs corner to corner of the picture: ink reaches near every edge.
    [ "$l" -lt 40 ] && [ "$t" -lt 40 ] && [ "$r" -gt $((w - 40)) ] && [ "$b" -gt $((h - 40)) ] ||
        fail "the segment does not fill the picture: $ink in $w x $h"

    step "another program plays both pictures into their frames: they draw at one place"
    pictures_agree "the segment near the origin"

    step "a Scroll button takes the window far from the sketch's origin"
    scroll_by_button 0

    step "a small segment low in that window, copied alone: both pictures again at one place"
    local wl wt wr wb first
    read -r wl wt wr wb <<<"$(ask window)"
    first=$(ask objects | grep -c .)
    # Past (1500, 1200), the window's corner: a scale off by a fraction of a pixel for
    # each unit from the origin moves a picture there off its frame.
    [ "$(ask build-segment $((wr - 160)) $((wb - 70)) $((wr - 80)) $((wb - 56)))" = ok ] ||
        fail "the far segment could not be made in the window $wl $wt $wr $wb"
    ask select "$first" $((first + 1)) $((first + 2)) >/dev/null
    clip put-text marker >/dev/null
    click_menu_item 1 98
    wait_for 10 "the far objects on the clipboard" clip_has YRN400ScriptFormat
    pictures_agree "the segment far from the origin"

    step "a clipboard held by another program: Copy says so and sets nothing"
    clip put-text marker >/dev/null
    : >"$work/hold.txt"
    # Held for longer than the steps below may take on a slow machine.
    timeout $((20 * patience)) wine "$build/figclip.exe" hold $((14 * patience)) >"$work/hold.txt" 2>>"$wine_errors" &
    local holder=$!
    holding() { grep -q holding "$work/hold.txt"; }
    wait_for 10 "the helper to hold the clipboard" holding
    [ "$(clip try-open)" = busy ] || fail "the helper does not hold the clipboard"
    click_menu_item 1 98
    message_shown() { ask dialog | grep -q '|Cannot open the clipboard.|'; }
    wait_for 10 "the message" message_shown
    ask dialog-click 1 >/dev/null || ask dialog-click 2 >/dev/null
    wait_for 10 "the message to close" no_dialog
    kill "$holder" 2>/dev/null || true
    wait "$holder" 2>/dev/null || true
    [ "$(clip text)" = marker ] || fail "the clipboard changed: $(clip list | tr '\n' ' ')"
}
