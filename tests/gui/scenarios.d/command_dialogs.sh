# The command dialogs over their engine records, answered by the user's mouse and keys:
# Translate with its live preview, New Parameter, Plot Points and the table data dialogs.

# A control's line of the front dialog: id|class|text|l t r b|shown|enabled|checked|focus.
control() { ask dialog | awk -F'|' -v id="$1" '$1 == id'; }
control_field() { control "$1" | cut -d'|' -f"$2"; }
shown() { [ "$(control_field "$1" 5)" = 1 ]; }
enabled() { [ "$(control_field "$1" 6)" = 1 ]; }
checked() { [ "$(control_field "$1" 7)" = 1 ]; }
dialog_title_is() { [ "$(ask dialog | head -n1)" = "$1" ]; }
# A second click at the same place within the double-click time would reach the control
# as a double click (which gives an edit no focus): such a click waits that time out.
last_click_place=
last_click_ms=0
click_control() {
    local l t r b place now
    read -r l t r b <<<"$(control_field "$1" 4)"
    [ -n "$l" ] || fail "no control $1 in the dialog: $(ask dialog)"
    place="$(((l + r) / 2)) $(((t + b) / 2))"
    now=$(date +%s%3N)
    if [ "$place" = "$last_click_place" ] && [ $((now - last_click_ms)) -lt 700 ]; then
        sleep "0.$(printf '%03d' $((700 - (now - last_click_ms))))"
    fi
    # shellcheck disable=SC2086
    click_taken mousemove $place click 1
    last_click_place=$place
    last_click_ms=$(date +%s%3N)
}
# Empties a field and types into it. Returns once the program has taken the keys in: a
# request after them is a sent message, which would otherwise overtake them.
type_into() {
    ask dialog-set "$1" "" >/dev/null
    click_control "$1"
    xdotool type --delay 30 "$2"
    settle
}
# Types TEXT into field F and clicks button B: one refusal comes, whose message holds
# WORDS, and is closed.
refused_after() {  # F TEXT B WORDS
    local alerts
    alerts=$(alert_count)
    type_into "$1" "$2"
    click_control "$3"
    wait_for 10 "Value Needed" has_alerts $((alerts + 1))
    ask alerts | tail -n1 | grep -q "$4" || fail "the refusal reads: $(ask alerts | tail -n1)"
    close_refusals
}
# Closes the refusal's alert with its OK button; leaving the field by the click on OK
# reports it once, and the click then does nothing more.
close_refusals() {
    settle
    dialog_title_is "Value Needed" && click_control 1
    settle
    ! dialog_title_is "Value Needed" || fail "the refusal was reported again: $(ask alerts | tail -n2)"
}
count() { ask objects | grep -c . || true; }
count_is() { [ "$(count)" = "$1" ]; }
undo_text_has() { ask undo | grep -q "$1"; }
point_line() { ask objects | sed -n "$(($1 + 1))p"; }


scenario_transform_dialogs() {
    start_with_segment
    step "Translate on A: rectangular shows the vertical part, typed values move the preview"
    ask select 0 >/dev/null
    ask command "$(menu_id 10)" >/dev/null
    wait_for 20 "the Translate dialog" dialog_title_is Translate
    click_control 1017
    wait_for 10 "rectangular" checked 1017
    shown 1030 && shown 1050 || fail "the vertical part is hidden: $(ask dialog)"
    ! shown 1032 || fail "the angle part is shown in rectangular mode: $(ask dialog)"
    shown 1055 && ! shown 1056 || fail "the distance edit is not the horizontal one: $(ask dialog)"
    ! enabled 1018 || fail "Marked mode is enabled with no marked vector"
    type_into 1019 1
    type_into 1030 0
    image_level() { point_line 3 | awk '{ exit !($6 > 100.5 && $7 == 100.0) }'; }
    wait_for 10 "the preview level with A" image_level
    type_into 1030 1
    image_higher() { point_line 3 | awk '{ exit !($6 > 100.5 && $7 < 99.5) }'; }
    wait_for 10 "the preview above A at once" image_higher
    local moved
    moved=$(point_line 3)

    step "OK builds the image where the preview was; Undo removes it"
    click_control 1
    wait_for 10 "the dialog closed" no_dialog
    wait_for 10 "the image" count_is 4
    [ "$(point_line 3)" = "$moved" ] || fail "the image is not where the preview was: $(point_line 3) / $moved"
    ask command "$(menu_id 23)" >/dev/null
    wait_for 10 "undone" count_is 3

    step "\"2*\" and OK: Value Needed, the dialog stays; Cancel over it closes and adds nothing"
    ask select 0 >/dev/null
    ask command "$(menu_id 10)" >/dev/null
    wait_for 20 "the Translate dialog" dialog_title_is Translate
    local alerts alerts_after
    alerts=$(alert_count)
    type_into 1019 "2*"
    click_control 1
    wait_for 10 "Value Needed" has_alerts $((alerts + 1))
    ask alerts | tail -n1 | grep -q "Value Needed" || fail "another alert: $(ask alerts | tail -n1)"
    close_refusals
    wait_for 10 "back to Translate" dialog_title_is Translate
    type_into 1019 "2*"
    alerts_after=$(alert_count)
    click_control 2
    wait_for 10 "the dialog closed" no_dialog
    [ "$(alert_count)" = "$alerts_after" ] || fail "Cancel checked the field: $(ask alerts | tail -n1)"
    count_is 3 || fail "Cancel added something: $(ask objects)"

    step "Dilate 1/0: the engine refuses it, no image and no undo step"
    local undo_before
    undo_before=$(ask undo)
    ask select 0 >/dev/null
    ask command "$(menu_id 12)" >/dev/null
    wait_for 20 "the Dilate dialog" dialog_title_is Dilate
    type_into 1038 1
    type_into 1042 0
    click_control 1
    wait_for 10 "an alert" has_alerts $((alerts_after + 1))
    click_control 1
    wait_for 10 "the dialogs closed" no_dialog
    count_is 4 || count_is 3 || fail "objects changed: $(ask objects)"
    [ "$(ask undo)" = "$undo_before" ] || fail "an undo step was added: $(ask undo)"

    step "Dilate again: the typed ratio 1/0 is still there to be corrected"
    ask select 0 >/dev/null
    ask command "$(menu_id 12)" >/dev/null
    wait_for 20 "the Dilate dialog" dialog_title_is Dilate
    [ "$(control_field 1038 3)/$(control_field 1042 3)" = "1.0/0.0" ] ||
        fail "the ratio shown: $(control_field 1038 3)/$(control_field 1042 3)"
    click_control 2
    wait_for 10 "the dialog closed" no_dialog
}

# New Parameter with VALUE typed and OK; the sketch then holds COUNT objects.
new_parameter_valued() {
    ask command "$(menu_id 108)" >/dev/null
    wait_for 20 "the New Parameter dialog" dialog_open
    type_into 1252 "$1"
    click_control 1
    wait_for 10 "the dialog closed" no_dialog
    wait_for 10 "the parameter $1" count_is "$2"
}
# The calculator's calculation of object N (clicked in the sketch) times 10^300*10^24;
# the sketch then holds COUNT objects.
scaled_calculation() {
    ask select >/dev/null
    ask command "$(menu_id 43)" >/dev/null
    in_calculator() { [ "$(ask dialog | head -n1)" = "New Calculation" ] && [ "$(ask calc)" != none ]; }
    wait_for 20 "the calculator" in_calculator
    local l t r b x y
    read -r l t r b <<<"$(ask bounds "$1")"
    read -r x y <<<"$(screen_point $(((l + r) / 2)) $(((t + b) / 2)))"
    xdotool mousemove "$x" "$y"
    sleep 0.3
    click_taken mousemove $((x + 1)) "$y" click 1
    calc_has() { [ "$(ask calc | cut -d'|' -f1 | wc -w)" = "$1" ]; }
    wait_for 10 "the parameter in the expression" calc_has 1
    xdotool type '*10^300*10^24'
    wait_for 10 "the powers of ten" calc_has 14
    click_control 1
    wait_for 20 "the calculation" count_is "$2"
}
# The calculations (objects 1 and 3) hold 9.88... and 4.94..., and show 9.88 and 4.94.
check_tiny_values() {
    local values
    values=$(ask values)
    grep -qx '1 9.881313' <<<"$values" || fail "1e-323 times 10^324 is not 9.881313: $values"
    grep -qx '3 4.940656' <<<"$values" || fail "4.9e-324 times 10^324 is not 4.940656: $values"
    ask caption 1 | grep -q '= 9\.88' || fail "the first calculation shows $(ask caption 1)"
    ask caption 3 | grep -q '= 4\.94' || fail "the second calculation shows $(ask caption 3)"
}

scenario_parameter_and_plot_dialogs() {
    start_program
    wait_for 30 "the first document" has_docs 1
    step "New Parameter: \"3+\" gives Value Needed; 3 with the distance unit makes a parameter"
    ask command "$(menu_id 108)" >/dev/null
    wait_for 20 "the New Parameter dialog" dialog_open
    shown 1305 || fail "no Units group: $(ask dialog)"
    local alerts
    alerts=$(alert_count)
    type_into 1252 "3+"
    click_control 1
    wait_for 10 "Value Needed" has_alerts $((alerts + 1))
    close_refusals
    wait_for 10 "back to the dialog" shown 1305

    step "the value field refuses 2e and 1e-400, saying why, and keeps them as typed; 3e-2 and Enter show 0.03"
    refused_after 1252 "2e" 1 "power of ten"
    wait_for 10 "back to the dialog" shown 1305
    [ "$(control_field 1252 3)" = 2e ] || fail "2e shows as $(control_field 1252 3)"
    refused_after 1252 "1e-400" 1 "too close to 0"
    wait_for 10 "back to the dialog" shown 1305
    [ "$(control_field 1252 3)" = 1e-400 ] || fail "1e-400 shows as $(control_field 1252 3)"
    type_into 1252 "3e-2"
    xdotool key Return
    field_is() { [ "$(control_field "$1" 3)" = "$2" ]; }
    wait_for 10 "3e-2 read as 0.03" field_is 1252 0.03
    dialog_title_is "New Parameter" || fail "Enter on 3e-2 closed the dialog: $(ask dialog | head -n1)"

    step "a name longer than 40 characters stops at 40"
    type_into 1252 3
    type_into 1255 "$(printf 'n%.0s' $(seq 1 45))"
    local name
    name=$(control_field 1255 3)
    [ "${#name}" = 40 ] || fail "the name field holds ${#name} characters of the 45 typed"
    click_control 1268
    label_is_unit() { [ "$(control_field 1306 3)" = "$(control_field 1268 3)" ]; }
    wait_for 10 "the unit label" label_is_unit
    click_control 1
    wait_for 10 "the dialog closed" no_dialog
    wait_for 10 "the parameter" count_is 1
    ask undo | grep -q . || fail "no undo step"
    [ "$(ask labels | head -n1 | cut -d'|' -f2)" = "$name" ] || fail "the parameter is named $(ask labels | head -n1)"

    step "Undo removes it"
    ask command "$(menu_id 23)" >/dev/null
    wait_for 10 "undone" count_is 0

    step "the smallest numbers: parameters 1e-323 and 4.9e-324, each times 10^300*10^24 in a calculation, show 9.88 and 4.94"
    new_parameter_valued 1e-323 1
    scaled_calculation 0 2
    new_parameter_valued 4.9e-324 3
    scaled_calculation 2 4
    check_tiny_values

    step "they show the same after save and reopen"
    focus_view
    save_as_and_reopen "$work/tiny.yrn"
    check_tiny_values

    step "Plot Points: 1, 2 and Enter plot (1, 2), clear the fields and stay"
    ask command "$(menu_id 58)" >/dev/null
    wait_for 20 "the Plot Points dialog" dialog_title_is "Plot Points"
    local before
    before=$(count)
    type_into 1141 1
    type_into 1142 2
    enabled 10 || fail "Plot disabled with both fields filled: $(ask dialog)"
    xdotool key Return
    more_objects() { [ "$(count)" -gt "$before" ]; }
    wait_for 10 "the plotted point" more_objects
    empty_fields() { [ -z "$(control_field 1141 3)" ] && [ -z "$(control_field 1142 3)" ]; }
    wait_for 10 "the fields cleared" empty_fields
    dialog_title_is "Plot Points" || fail "the dialog closed"
    ! enabled 10 || fail "Plot enabled with empty fields"

    step "a refused x plots nothing and keeps the fields"
    before=$(count)
    alerts=$(alert_count)
    type_into 1142 2
    type_into 1141 "1+"
    click_control 10
    wait_for 10 "Value Needed" has_alerts $((alerts + 1))
    close_refusals
    wait_for 10 "back to Plot Points" dialog_title_is "Plot Points"
    [ "$(count)" = "$before" ] || fail "a refused field plotted: $(ask objects)"
    [ "$(control_field 1142 3)" = 2 ] || fail "the typed y was lost: $(ask dialog)"

    step "1/0 for x is refused as infinite, the calculator's answer for it"
    refused_after 1141 "1/0" 10 "infinite"
    wait_for 10 "back to Plot Points" dialog_title_is "Plot Points"
    [ "$(count)" = "$before" ] || fail "1/0 plotted: $(ask objects)"

    step "polar shows the angle unit; Enter on empty fields closes"
    type_into 1141 1
    click_control 1140
    closing_polar() { control_field 1143 3 | grep -q " )"; }
    wait_for 10 "the polar closing label" closing_polar
    local closing
    closing=$(control_field 1143 3)
    [ "$closing" = "rad )" ] || [ "$closing" = $'\xb0 )' ] || fail "closing label: $closing"
    ask dialog-set 1141 "" >/dev/null
    ask dialog-set 1142 "" >/dev/null
    click_control 1141
    xdotool key Return
    wait_for 10 "the dialog closed" no_dialog
}

# With the segment AB of start_with_segment: the distance from A to B (object 3) and its
# table (object 4), from the Measure and Graph menus.
tabulate_distance_ab() {
    ask select 0 1 >/dev/null
    ask command "$(menu_id 33)" >/dev/null
    wait_for 20 "the distance" object_count_is -eq 4
    ask select 3 >/dev/null
    ask command "$(menu_id 109)" >/dev/null
    wait_for 20 "the table" object_count_is -eq 5
}

scenario_table_data_dialogs() {
    start_with_segment
    step "Tabulate a length"
    tabulate_distance_ab

    step "Add Table Data: Add enables the fields at once; a letter in the count is refused"
    ask select 4 >/dev/null
    ask command "$(menu_id 110)" >/dev/null
    wait_for 20 "the Add Table Data dialog" dialog_title_is "Add Table Data"
    ! enabled 1252 || fail "the count is enabled with Add One Entry Now: $(ask dialog)"
    click_control 1267
    wait_for 10 "the count enabled" enabled 1252
    enabled 1253 || fail "the interval stayed disabled"
    type_into 1252 "3x"
    [ "$(control_field 1252 3)" = 3 ] || fail "the count took a letter: $(control_field 1252 3)"
    type_into 1253 0.5
    click_control 1
    wait_for 10 "the dialog closed" no_dialog

    step "a real drag of B adds three entries"
    local x y rows
    rows=$(ask table-rows)
    read -r x y <<<"$(screen_point 260 180)"
    xdotool mousemove "$x" "$y" mousedown 1
    for i in $(seq 1 30); do xdotool mousemove $((x + i * 2)) $((y + i)); sleep 0.1; done
    xdotool mouseup 1
    three_more() { [ "$(ask table-rows)" = $((rows + 3)) ]; }
    wait_for 10 "three rows added to $rows" three_more

    step "Remove Table Data > Remove All"
    ask select 4 >/dev/null
    ask command "$(menu_id 111)" >/dev/null
    wait_for 20 "the Remove Table Data dialog" dialog_title_is "Remove Table Data"
    checked 1366 || fail "Remove Last Entry is not the first choice"
    click_control 1367
    wait_for 10 "Remove All chosen" checked 1367
    click_control 1
    wait_for 10 "the dialog closed" no_dialog
    emptied() { [ "$(ask table-rows)" = "$rows" ]; }
    wait_for 10 "the table back to its $rows rows" emptied
}
