# Labels of pasted points: drawn whole after the paste, after a drag of their point (no
# pieces left behind), in a second copy of the program, and the letters new points take
# after them. Sourced by tests/gui/scenarios; the second copy is every_kind.sh's.

# Where each label of the copied points lies from its point, by name: "dx dy width height"
# in sketch units, taken from the program's label boxes before the copy.
declare -A label_offsets
# The screen rectangle "left top width height" where the label of object $2 of the front
# view of the program asked through $1 is drawn: its point and its name's offset.
label_box_of() {
    local name x y dx dy w h sx sy
    name=$("$1" labels | sed -n "$(($2 + 1))p" | cut -d'|' -f2)
    [ -n "${label_offsets[$name]:-}" ] || fail "no copied label named '$name'"
    read -r dx dy w h <<<"${label_offsets[$name]}"
    read -r _ _ _ _ _ x y <<<"$("$1" objects | sed -n "$(($2 + 1))p")"
    read -r sx sy <<<"$("$1" viewpoint $((${x%.*} + dx)) $((${y%.*} + dy)))"
    echo "$sx $sy $w $h"
}
# The pixels of the screen rectangle "left top width height" in the screenshot $1, as a
# checksum.
label_pixels_sum() {
    local l t w h
    read -r l t w h <<<"$2"
    convert "$1" -crop "${w}x${h}+${l}+${t}" +repage -depth 8 rgb:- | md5sum | cut -d' ' -f1
}
# The pixels of that rectangle that are not white.
label_ink() {
    local l t w h
    read -r l t w h <<<"$2"
    convert "$1" -crop "${w}x${h}+${l}+${t}" +repage -fx '(r+g+b < 2.98) ? 1 : 0' \
        -format "%[fx:int(mean * w * h + 0.5)]" info:
}
# Whether the menu item of menu code $1 is enabled: the selection's commands follow it at
# the program's next idle moment, and a key before that finds the item grey.
item_enabled() { ask menus | awk -F'|' -v row="$1" '$4 == row && $5 == 0 { f = 1 } END { exit !f }'; }
# A letter as the program draws it: no speck.
whole_letter_ink=12

# The labels of the two pasted points of the program asked through $1 are drawn as a full
# repaint of its view draws them, and the program boxes them there (for the mouse and
# for the next redraw); the rectangles and their pixels go to label_boxes and
# label_pixels. $2 names the place.
labels_whole_in() {
    local asker=$1 place=$2 i box shown l t w h
    idle_there() { [ "$("$asker" idle)" = idle ]; }
    wait_for 20 "$place: the program idle" idle_there
    import -window root "$work/labels-as-left.png"
    label_boxes=()
    label_pixels=()
    for i in 0 1; do
        box=$(label_box_of "$asker" $i)
        label_boxes+=("$box")
        label_pixels+=("$(label_pixels_sum "$work/labels-as-left.png" "$box")")
    done
    "$asker" redraw >/dev/null
    wait_for 20 "$place: the program idle after a full repaint" idle_there
    import -window root "$work/labels-repainted.png"
    for i in 0 1; do
        box=${label_boxes[$i]}
        shown=$(label_ink "$work/labels-repainted.png" "$box")
        [ "$shown" -ge $whole_letter_ink ] || fail "$place: label $i ($box) has $shown inked pixels repainted"
        [ "$(label_pixels_sum "$work/labels-repainted.png" "$box")" = "${label_pixels[$i]}" ] ||
            fail "$place: label $i ($box) was not drawn whole: $(label_ink "$work/labels-as-left.png" "$box") of $shown inked pixels"
        read -r l t w h <<<"$("$asker" label-rect $i)"
        [ "$(label_box_of "$asker" $i)" = "$("$asker" viewpoint "${l:-0}" "${t:-0}") $((${w:-0} - ${l:-0})) $((${h:-0} - ${t:-0}))" ] ||
            fail "$place: label $i drawn at $box is boxed at $("$asker" label-rect $i)"
    done
}

scenario_pasted_labels() {
    start_program
    wait_for 30 "the first document" has_docs 1
    step "a segment, Measure > Length: the labels of its points show"
    [ "$(ask build-segment 150 200 320 200)" = ok ] || fail "the segment could not be made"
    ask select 2 >/dev/null
    click_menu_item 5 32
    wait_for 20 "the length" object_count_is -eq 4
    two_labels_shown() { [ "$(ask labels | head -n 2 | cut -d'|' -f1 | tr -d '\n')" = 11 ]; }
    wait_for 10 "the labels of the segment's points" two_labels_shown
    local i name x y l t r b names=""
    for i in 0 1; do
        name=$(ask labels | sed -n "$((i + 1))p" | cut -d'|' -f2)
        read -r _ _ _ _ _ x y <<<"$(ask objects | sed -n "$((i + 1))p")"
        read -r l t r b <<<"$(ask label-rect $i)"
        label_offsets[$name]="$((l - ${x%.*})) $((t - ${y%.*})) $((r - l)) $((b - t))"
        names="$names$name "
    done

    step "the points and the segment copied, pasted into a new sketch"
    # The view takes the keys (a click on empty paper), then the selection is made.
    focus_view
    ask select 0 1 2 >/dev/null
    wait_for 10 "Copy enabled" item_enabled 98
    xdotool key ctrl+c
    settle
    xdotool key ctrl+n
    wait_for 30 "the new sketch" has_docs 2
    new_in_front() { [ "$(ask objects | grep -c .)" = 0 ]; }
    wait_for 10 "the new sketch in front" new_in_front
    focus_view
    xdotool key ctrl+v
    wait_for 30 "the paste" object_count_is -eq 3
    [ "$(ask labels | head -n 2 | grep -c '^1|')" = 2 ] || fail "the pasted labels are not shown: $(ask labels | tr '\n' ' ')"
    focus_view
    nothing_selected() { [ -z "$(ask selection | tr -d ' \n')" ]; }
    wait_for 10 "the click on empty paper" nothing_selected
    labels_whole_in ask "after the paste"
    shot pasted

    step "the rightmost pasted point dragged down and right: its label goes along whole"
    local moved before reference
    read -r moved x y <<<"$(ask objects | awk '$1 == 1 { print NR - 1, $6, $7 }' | sort -k2 -n | tail -n 1)"
    x=${x%.*} y=${y%.*}
    before=${label_boxes[$moved]}
    reference=${label_pixels[$moved]}
    at_step() { ask objects | sed -n "$((moved + 1))p" | awk -v x="$1" -v y="$2" '{ exit !($6 == x && $7 == y) }'; }
    local sx sy
    read -r sx sy <<<"$(screen_point "$x" "$y")"
    xdotool mousemove "$sx" "$sy" mousedown 1
    for i in 1 2 3 4 5 6; do
        xdotool mousemove $((sx + 5 * i)) $((sy + 10 * i))
        # Each step is drawn before the next: a program that took several as one would
        # leave no pieces between them to find.
        wait_for 10 "the point dragged to step $i" at_step "$((x + 5 * i)).0" "$((y + 10 * i)).0"
    done
    click_taken mouseup 1
    settle
    import -window root "$work/dragged.png"
    local after
    after=$(label_box_of ask "$moved")
    [ "$(label_pixels_sum "$work/dragged.png" "$after")" = "$reference" ] ||
        fail "the dragged label ($after) is not drawn whole: $(label_ink "$work/dragged.png" "$after") inked pixels"
    [ "$(label_ink "$work/dragged.png" "$before")" = 0 ] ||
        fail "pieces of the label are left where it was ($before): $(label_ink "$work/dragged.png" "$before") inked pixels"
    shot dragged

    step "a new point after the paste takes the next free letter"
    # shellcheck disable=SC2046
    xdotool mousemove $(ask toolbutton 32774) click 1
    wait_for 10 "the point tool" tool_now 4
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point 60 60) click 1
    wait_for 10 "the new point" object_count_is -eq 4
    # shellcheck disable=SC2046
    xdotool mousemove $(ask toolbutton 32782) click 1
    wait_for 10 "the arrow" tool_now 1
    # Empty paper away from the toolbox, whose tip for the arrow may lie over the view's
    # corner.
    # shellcheck disable=SC2046
    click_taken mousemove $(screen_point 250 30) click 1
    ask select 3 >/dev/null
    wait_for 10 "Show Label enabled" item_enabled 67
    xdotool key ctrl+k
    new_label_shown() { ask labels | sed -n 4p | grep -q '^1|'; }
    wait_for 10 "the new point's label" new_label_shown
    name=$(ask labels | sed -n 4p | cut -d'|' -f2)
    case " $names" in *" $name "*) fail "the new point is named $name like a pasted one ($names)" ;; esac
    [ "$name" = C ] || fail "the new point after $names is named $name, not C"

    step "pasted into a second copy of the program: the labels drawn whole at once"
    start_other_copy
    local paste_code
    paste_code=$(ask_other menus | awk -F'|' '$4 == 99 && !f { print $3; f = 1 }')
    ask_other command "$paste_code" >/dev/null
    pasted_there() { [ "$(ask_other objects | grep -c .)" = 3 ]; }
    wait_for 30 "the paste in the second copy" pasted_there
    labels_whole_in ask_other "the second copy"
    shot second_copy
    stop_other
    trap on_exit EXIT
}
