# figlate's label command: several points labelled in a typed sequence, one point's label
# shown with its Properties; Shift+Enter stacking captions; "Save As" with Shift; new
# points labelled automatically.

# The line of object I in "ask labels": shown|text.
label_of() { ask labels | sed -n "$(($1 + 1))p"; }
label_is() { [ "$(label_of "$1")" = "$2" ]; }
# The front dialog's control ID: id|class|text|rect|shown|enabled|checked|focus.
control_field() { ask dialog | awk -F'|' -v id="$1" -v f="$2" '$1 == id { print $f; exit }'; }
control_enabled_is() { [ "$(control_field "$1" 6)" = "$2" ]; }
example_is() { [ "$(ask layout-control 1379)" = "$1" ]; }
dialog_title_is() { [ "$(ask dialog | head -n1)" = "$1" ]; }
top_of() { ask bounds "$1" | cut -d' ' -f2; }
bottom_of() { ask bounds "$1" | cut -d' ' -f4; }
left_of() { ask bounds "$1" | cut -d' ' -f1; }
gap_is() { [ $(($(top_of "$2") - $(bottom_of "$1"))) = "$3" ]; }
# The pixels of a menu item ("left top right bottom") saved as NAME.png, and whether they
# are what NAME.png holds; whether the item is drawn highlighted (blue at its left edge).
item_shot() {
    local l t r b
    read -r l t r b <<<"$1"
    import -window root "$work/screen.png"
    convert "$work/screen.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage "$work/$2.png"
}
same_item() {
    item_shot "$1" item-now
    [ "$(compare -metric AE "$work/item-now.png" "$work/$2.png" null: 2>&1)" = 0 ]
}
item_highlighted() {
    local l t r b red green blue
    read -r l t r b <<<"$1"
    IFS=, read -r red green blue <<<"$(pixel $((l + 3)) $(((t + b) / 2)))"
    [ $((blue - red)) -gt 60 ]
}

scenario_release2_labels() {
    program=figlate
    start_program
    wait_for 30 "the first document" has_docs 1

    step "three points selected: the label command opens Label Multiple Objects"
    ask build-segment 50 50 150 80 >/dev/null
    ask build-segment 220 60 300 140 >/dev/null
    # Objects: point, point, segment, point, point, segment.
    ask select 0 1 3 >/dev/null
    wait_for 20 "the label command for several objects" \
        eval 'menu_row 112 | grep -q "^Label &Multiple Objects...|0"'
    local labels_before undo_before
    labels_before=$(ask labels)
    undo_before=$(ask undo)
    ask command "$(menu_id 112)" >/dev/null
    wait_for 20 "the dialog" dialog_title_is "Label Multiple Objects"

    step "A typed: the example; blank greys OK"
    ask dialog-set 1252 A >/dev/null
    wait_for 10 "the example of A" example_is "Example: A, B, C, D, E..."
    ask dialog-set 1252 "   " >/dev/null
    wait_for 10 "OK grey for a blank label" control_enabled_is 1 0
    ask dialog-set 1252 A >/dev/null
    wait_for 10 "OK enabled again" control_enabled_is 1 1
    shot label-dialog
    ask dialog-click 1 >/dev/null
    wait_for 10 "the dialog to close" no_dialog
    labels_now() { ask labels | tr '\n' ' '; }
    wait_for 10 "A on the first point" label_is 0 "1|A"
    label_is 1 "1|B" || fail "the second point: $(labels_now)"
    label_is 3 "1|C" || fail "the third point: $(label_of 3)"

    step "the labelling is one undo step: Ctrl+Z takes the labels back, nothing else"
    [ "$(ask undo | sed 's/ *$//')" = "&Undo Label Multiple Objects" ] || fail "the Undo item: $(ask undo)"
    focus_view
    xdotool key ctrl+z
    labels_back() { [ "$(ask labels)" = "$labels_before" ]; }
    wait_for 10 "the labels as before" labels_back
    object_count_is -eq 6 || fail "Undo took objects: $(ask objects | tr '\n' ' ')"
    [ "$(ask undo)" = "$undo_before" ] || fail "the Undo item after undoing: $(ask undo), was $undo_before"
    ask command "$(menu_id 24)" >/dev/null
    wait_for 10 "Redo labels A again" label_is 0 "1|A"
    label_is 1 "1|B" && label_is 3 "1|C" || fail "Redo: $(labels_now)"

    step "one point: its label shown, Properties on the Label page"
    label_of 4 | grep -q '^0|' || fail "the fourth point's label shows already: $(label_of 4)"
    ask select 4 >/dev/null
    wait_for 20 "the label command for one object" eval 'menu_row 112 | grep -q "^Label Ob&ject...|0"'
    ask command "$(menu_id 112)" >/dev/null
    wait_for 20 "the Properties sheet" eval '[ "$(ask sheet)" != none ]'
    local active
    active=$(ask sheet | head -n1 | cut -d'|' -f2)
    [ "$(ask sheet | sed -n "$((active + 2))p" | cut -d'|' -f1)" = Label ] ||
        fail "not the Label page: $(ask sheet | tr '\n' ' ')"
    label_of 4 | grep -q '^1|' || fail "the label is not shown: $(label_of 4)"
    ask dialog-click 2 >/dev/null
    wait_for 20 "the sheet to close" eval '[ "$(ask sheet)" = none ]'

    step "Shift+Enter stacks two captions, again adds a pixel, Undo restores"
    make_caption 100 200 "First"
    make_caption 300 240 "Second"
    local first second
    first=$(ask objects | awk '$1 == 0 { print NR - 1 }' | sed -n 1p)
    second=$(ask objects | awk '$1 == 0 { print NR - 1 }' | sed -n 2p)
    [ -n "$second" ] || fail "two captions: $(ask objects | tr '\n' ' ')"
    ask select "$first" "$second" >/dev/null
    xdotool key shift+Return
    wait_for 10 "the second under the first, 2 pixels down" gap_is "$first" "$second" 2
    [ "$(left_of "$second")" = "$(left_of "$first")" ] || fail "not aligned: $(ask bounds "$first") / $(ask bounds "$second")"
    xdotool key shift+Return
    wait_for 10 "one more pixel" gap_is "$first" "$second" 3
    shot stacked
    xdotool key ctrl+z
    wait_for 10 "Undo back to 2" gap_is "$first" "$second" 2

    step "Save As reads Save As HTML while Shift is held"
    menu_row 18 | grep -q '^Save &As...|' || fail "Save As: $(menu_row 18)"
    focus_view
    xdotool keydown shift
    wait_for 10 "the Shift text" eval 'menu_row 18 | grep -q "^Save &As HTML...|0"'
    xdotool keyup shift
    wait_for 10 "the plain text again" eval 'menu_row 18 | grep -q "^Save &As...|0"'

    step "the open File menu follows Shift at once: the item under the pointer names its command"
    local at rect
    open_menu_by_click 0
    at=$(popup_position 18)
    rect=$(ask popup-rect "$at")
    # shellcheck disable=SC2046
    xdotool mousemove $(centre <<<"$rect")
    wait_for 10 "the item highlighted" item_highlighted "$rect"
    item_shot "$rect" plain-item
    xdotool key Escape sleep 0.2 key Escape
    wait_for 10 "the menu to close" no_popup
    focus_view
    xdotool keydown shift
    wait_for 10 "the Shift text" eval 'menu_row 18 | grep -q "^Save &As HTML...|0"'
    open_menu_by_click 0
    # shellcheck disable=SC2046
    xdotool mousemove $(centre <<<"$rect")
    wait_for 10 "the item highlighted" item_highlighted "$rect"
    item_shot "$rect" shift-item
    ! same_item "$rect" plain-item || fail "the item reads the same with Shift held"
    xdotool keyup shift
    wait_for 10 "the item drawn as Save As... once Shift is up" same_item "$rect" plain-item
    xdotool key Escape sleep 0.2 key Escape
    wait_for 10 "the menu to close" no_popup

    step "automatic labels on: a new point shows its label"
    local id
    id=$(menu_id 74)
    ask command "$id" >/dev/null
    wait_for 20 "the Preferences sheet" pref_sheet_open
    pref_tab Text
    [ "$(pref_checked 1106)" = 0 ] || fail "new points labelled already"
    pref_click 1106
    wait_for 10 "the box checked" eval '[ "$(pref_checked 1106)" = 1 ]'
    ask dialog-click 1 >/dev/null
    wait_for 20 "the sheet to close" eval '! pref_sheet_open'
    pref_new_point 420 120
    wait_for 10 "the new point's label shown" eval 'ask labels | tail -n1 | grep -q "^1|."'
    shot new-point
}
