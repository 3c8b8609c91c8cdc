# An alert over the Properties sheet (the Plot page's range message, the Value page's
# "Value Needed") keeps the user to itself; "+" and "-" on an
# iteration's images step its depth once a press; depth and parameter changes, by keys and
# by the Properties sheet, are undo steps that give back the value before them.
# Sourced by tests/gui/scenarios with the helpers of the other files (properties_sheet.sh,
# command_dialogs.sh, iterate_and_color_dialogs.sh).

mk_value_of() { ask values | awk -v i="$1" '$1 == i { print $2 }'; }
mk_value_is() { [ "$(mk_value_of "$1")" = "$2" ]; }
mk_undo_is() { [ "$(ask undo)" = "$1" ]; }
# The depth the Properties sheet shows for the selected iterated image, read from its
# Iteration page (the last tab); the sheet is cancelled.
mk_depth_shown() {
    ps_open
    ps_tab_to "$(($(ask sheet | sed 1d | grep -c .) - 1))"
    ps_tabs | grep -q "Iteration$" || fail "no Iteration page: $(ps_sheet)"
    ps_control_text 1281
    ps_cancel
}

scenario_alert_over_properties() {
    start_with_segment
    local n=3 locus
    build_midpoint_locus "$n" 180 "$(menu_id 0)"
    locus=$((n + 9))

    step "Plot: 8 samples and OK; the range alert comes up over the sheet"
    ask select $locus >/dev/null
    ps_open
    ps_tab_to 2
    ps_type_into 1075 8
    ps_click 1
    range_alert() { ask dialog | grep -q "Please type a value between 10 and"; }
    wait_for 10 "the range alert" range_alert
    shot range_alert

    step "a click on the sketch under the alert changes nothing"
    # shellcheck disable=SC2046
    click_taken mousemove $(screen_point 20 20) click 1
    settle
    range_alert || fail "the alert is no longer in front: $(ask dialog | head -n1)"
    front_is main && fail "the main window came in front of the alert"
    xdotool key alt+e
    settle
    [ "$(ask popup-menu)" = none ] || fail "the Edit menu opened under the alert: $(ask popup-menu)"
    range_alert || fail "the alert went after alt+E"

    step "the alert's OK closes it at the first click; 12 samples apply at the first OK"
    ps_click 1
    no_range_alert() { ! range_alert; }
    wait_for 10 "the alert to close" no_range_alert
    wait_for 10 "the sheet again" ps_sheet_open
    ps_active_is 2 || fail "the refused page was left: $(ps_sheet)"
    ps_type_into 1075 12
    ps_ok
    ask select $locus >/dev/null
    ps_open
    ps_tab_to 2
    [ "$(ps_control_text 1075)" = 12 ] || fail "the locus has $(ps_control_text 1075) samples, not 12"
    ps_cancel

    step "a parameter's Value page: a letter and OK bring \"Value Needed\"; a click on the sketch changes nothing"
    [ "$(ask build-parameter 3)" = ok ] || fail "no parameter"
    ask select $(($(ask objects | grep -c .) - 1)) >/dev/null
    ps_open
    ps_tab_to 2
    ps_type_into 1252 x
    ps_click 1
    value_needed() { ask dialog | head -n1 | grep -q "Value Needed"; }
    wait_for 10 "the Value Needed alert" value_needed
    # shellcheck disable=SC2046
    click_taken mousemove $(screen_point 20 20) click 1
    settle
    value_needed || fail "the alert is no longer in front: $(ask dialog | head -n1)"
    front_is main && fail "the main window came in front of the Value Needed alert"
    ps_click 1
    no_value_needed() { ! value_needed; }
    wait_for 10 "the alert to close" no_value_needed
    wait_for 10 "the sheet again" ps_sheet_open
    ps_cancel
}

scenario_iteration_depth_keys() {
    start_with_segment
    step "A' = A translated; Iterate A -> A' with OK: the images selected"
    ask select 0 >/dev/null
    translate_selection
    wait_for 10 "A'" count_is 4
    ask select 0 >/dev/null
    ask command "$(menu_id 104)" >/dev/null
    wait_for 20 "the Iterate dialog" dialog_title_is Iterate
    # shellcheck disable=SC2046
    xdotool mousemove $(object_screen_point 3) click 1
    wait_for 10 "Iterate enabled" enabled 1
    click_control 1
    wait_for 10 "the dialog closed" no_dialog
    local selected images before
    selected=$(ask selection)
    images=$(echo "$selected" | wc -w)
    [ "$images" -ge 2 ] || fail "not several images selected after Iterate: $selected"
    before=$(ask undo)

    step "one \"+\" with $images images selected: the depth goes from 3 to 4"
    xdotool type "+"
    settle
    local image=${selected%% *} depth
    ask select "$image" >/dev/null
    depth=$(mk_depth_shown)
    [ "$depth" = 4 ] || fail "depth $depth after one +, not 4"
    undo_changed() { [ "$(ask undo)" != "$before" ]; }
    undo_changed || fail "the depth step is no undo step: $(ask undo)"

    step "Undo gives back depth 3, Redo 4"
    xdotool key ctrl+z
    wait_for 10 "the depth step undone" mk_undo_is "$before"
    ask select "$image" >/dev/null
    depth=$(mk_depth_shown)
    [ "$depth" = 3 ] || fail "depth $depth after Undo, not 3"
    ask command "$(menu_id 24)" >/dev/null
    wait_for 10 "the depth step redone" undo_changed
    ask select "$image" >/dev/null
    depth=$(mk_depth_shown)
    [ "$depth" = 4 ] || fail "depth $depth after Redo, not 4"

    step "Properties: 6 iterations with OK, one Undo gives back 4"
    local at4
    at4=$(ask undo)
    ask select "$image" >/dev/null
    ps_open
    ps_tab_to "$(($(ask sheet | sed 1d | grep -c .) - 1))"
    ps_type_into 1281 6
    ps_ok
    undo_moved_on() { [ "$(ask undo)" != "$at4" ]; }
    wait_for 10 "an undo step for the sheet's depth" undo_moved_on
    ask select "$image" >/dev/null
    depth=$(mk_depth_shown)
    [ "$depth" = 6 ] || fail "depth $depth after the sheet, not 6"
    xdotool key ctrl+z
    wait_for 10 "the sheet's depth undone" mk_undo_is "$at4"
    ask select "$image" >/dev/null
    depth=$(mk_depth_shown)
    [ "$depth" = 4 ] || fail "depth $depth after Undo, not 4"
}

scenario_parameter_change_undo() {
    start_with_segment
    step "a parameter t1 = 2.5, selected; \"+\" twice, a second apart, reads 4.5"
    [ "$(ask build-parameter 2.5)" = ok ] || fail "no parameter"
    local t=3 before
    wait_for 10 "the parameter" mk_value_is $t 2.500000
    focus_view
    settle
    ask select $t >/dev/null
    before=$(ask undo)
    # Keys more than 750 ms apart are two undo steps: two ticks of the program's clock
    # are at least a second of it.
    xdotool type "+"
    wait_for 10 "3.5 after one +" mk_value_is $t 3.500000
    let_program_run 2
    xdotool type "+"
    wait_for 10 "4.5 after two +" mk_value_is $t 4.500000
    [ "$(ask undo)" = "&Undo Change Parameter" ] || fail "the Undo item reads $(ask undo)"

    step "Ctrl+Z twice gives back 3.5, then 2.5; Redo 3.5"
    xdotool key ctrl+z
    wait_for 10 "3.5 after Undo" mk_value_is $t 3.500000
    xdotool key ctrl+z
    wait_for 10 "2.5 after a second Undo" mk_value_is $t 2.500000
    [ "$(ask undo)" = "$before" ] || fail "two Undos left $(ask undo), not $before"
    ask command "$(menu_id 24)" >/dev/null
    wait_for 10 "3.5 after Redo" mk_value_is $t 3.500000

    step "one more + (4.5), then Properties > Value 2: Undo gives back 4.5, then 3.5"
    ask select $t >/dev/null
    xdotool type "+"
    wait_for 10 "4.5" mk_value_is $t 4.500000
    ps_open
    ps_tab_to 2
    ps_type_into 1252 2
    ps_ok
    wait_for 10 "2 from the sheet" mk_value_is $t 2.000000
    [ "$(ask undo)" = "&Undo Edit Parameter" ] || fail "the Undo item reads $(ask undo)"
    xdotool key ctrl+z
    wait_for 10 "4.5 after Undo" mk_value_is $t 4.500000
    xdotool key ctrl+z
    wait_for 10 "3.5 after a second Undo" mk_value_is $t 3.500000
}

# The same in the later release, whose frames and sheets are its own forms.
scenario_alert_over_properties_later() {
    program=figlate
    scenario_alert_over_properties
}
