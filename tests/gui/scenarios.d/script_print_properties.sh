# A long custom tool's script printed from its Script View (twice to the default queue, once
# to a file, once cancelled; the main window waiting under each dialog), then a step's
# Properties asked for by a double click while the tool is in use in the sketch: the
# program lives on, the sheet shows that step, and the sketch and the tool keep every
# object. Sourced by tests/gui/scenarios; the tool and
# Script View helpers are custom_tools.sh's and script_view.sh's, the print server
# printing.sh's, sketch_has_keys bars_keep_keys.sh's.

# The six points of the polygon, in sketch pixels.
print_props_points=(150 100 250 100 300 180 250 260 150 260 100 180)

# The object a row stands for: its place in the tool.
row_object() { script_row "$1" | cut -d'|' -f5; }
# Every row's object, in order.
row_objects() { script_rows | awk -F'|' '{ printf "%s ", $6 }'; }
# A row lies whole inside the step list.
row_shown() {
    local l t r b top bottom
    read -r l t r b <<<"$(row_rect "$1")"
    read -r _ top _ bottom <<<"$(script_rect 1293)"
    [ -n "$t" ] && [ "$t" -ge "$top" ] && [ "$b" -le "$bottom" ]
}
# A shown control of the front dialog: its screen rectangle. Buttons are found among
# the buttons (the file dialog's folder view has a control 1 too).
dialog_control_rect() {
    ask dialog | awk -F'|' -v id="$1" '$1 == id && $5 == 1 && (id > 2 || $2 == "Button") { print $4; exit }'
}
click_dialog_control() {
    local rect
    rect=$(dialog_control_rect "$1")
    [ -n "$rect" ] || fail "no control $1 in the dialog: $(ask dialog)"
    # shellcheck disable=SC2046
    click_taken mousemove $(echo "$rect" | centre) click 1
}

# While a dialog of the script's print is up the main window takes no input: a click on
# its menu bar opens no menu.
main_window_waits() {
    # shellcheck disable=SC2046
    click_taken mousemove $(ask menurect 0 | centre) click 1
    settle
    if ! no_popup; then
        xdotool key Escape Escape
        fail "the main window took a click on its menu bar under the $1"
    fi
}

# Right-click row N > Print...: the print dialog.
print_from_row() {
    row_menu "$1"
    choose_tool_item "&Print..." row
    wait_for 30 "the print dialog" print_dialog_open
}

# A double click on row N opens the Properties of the row's object: the sheet shows, the
# hook saw it open on that object of the tool, and Cancel closes it.
properties_by_double_click() {
    local row=$1 runs object
    runs=$(ask dialog-runs | grep -c '^4|' || true)
    object=$(row_object "$row")
    # shellcheck disable=SC2046
    click_taken mousemove $(row_point "$row" 30) click --repeat 2 --delay 80 1
    answers || fail "the program does not answer after the double click"
    sheet_runs() { [ "$(ask dialog-runs | grep -c '^4|' || true)" -gt "$runs" ]; }
    wait_for 20 "the Properties" sheet_runs
    [ "$(ask dialog-runs | grep '^4|' | tail -n1 | cut -d'|' -f3)" = "tool:$object 0 0 not-alone" ] ||
        fail "not the Properties of the tool's object $object on their first page: $(ask dialog-runs | tail -n1)"
    wait_for 20 "the Properties sheet" dialog_open
    shot properties
    click_dialog_control 2
    wait_for 20 "the Properties to close" no_dialog
}

script_printed_then_properties() {
    start_print_server
    start_program
    wait_for 30 "the first document" has_docs 1
    local main_class
    main_class=$(ask active-focus | cut -d'|' -f1)

    step "six free points by the Point tool; Select All; four times Ctrl+L and Ctrl+M: 54 objects"
    # shellcheck disable=SC2046
    click_taken mousemove $(ask toolbutton 32774) click 1
    local i
    for ((i = 0; i < 12; i += 2)); do
        # shellcheck disable=SC2046
        click_taken mousemove $(screen_point "${print_props_points[i]}" "${print_props_points[i + 1]}") click 1
        wait_for 10 "point $((i / 2 + 1))" objects_are $((i / 2 + 1))
    done
    # shellcheck disable=SC2046
    click_taken mousemove $(ask toolbutton 32782) click 1
    wait_for 10 "the arrow tool" tool_now 1
    wait_for 10 "the sketch having the keys" sketch_has_keys "$main_class"
    xdotool key ctrl+a
    wait_for 10 "all six selected" eval '[ "$(ask selection | wc -w)" = 6 ]'
    for ((i = 1; i <= 4; i++)); do
        xdotool key ctrl+l
        wait_for 20 "the sides, round $i" objects_are $((12 * i))
        xdotool key ctrl+m
        wait_for 20 "their midpoints, round $i" objects_are $((12 * i + 6))
    done
    xdotool key ctrl+a
    wait_for 10 "all 54 selected" eval '[ "$(ask selection | wc -w)" = 54 ]'
    create_tool_from_menu "Tool #1"
    wait_for 10 "the custom tool current" tool_now 13
    open_tool_menu
    choose_tool_item "Show Script View"
    wait_for 10 "the Script View" script_bar_shown
    # Six givens: rows 1-9 head the script, step 8 is row 17.
    local rows step_row=17
    rows=$(script_rows | grep -c . || true)
    [ "$rows" = 57 ] || fail "not 57 rows for six givens and 48 steps: $rows"
    [ "$(row_object $step_row)" -ge 0 ] || fail "row $step_row is not a step: $(script_row $step_row)"
    local objects
    objects=$(row_objects)

    step "the list's keys, the bar enlarged by its corner, a click on step 8"
    # The keys go wherever the click on a row left them, as they went for the user.
    # shellcheck disable=SC2046
    click_taken mousemove $(row_point 2 30) click 1
    for key in End Prior Home Next; do xdotool key "$key"; settle; done
    # Large enough to show step 8 with the list at its top, where the tool in use keeps
    # it (the given to match next is scrolled into view).
    list_at_top() { [ "$(script_view | awk -F'|' '$1 == "  rows" { print $4 }')" = 0 ]; }
    for ((i = 0; i < 20; i++)); do
        list_at_top && break
        # shellcheck disable=SC2046
        xdotool mousemove $(script_rect 1293 | centre) click 4
        settle
    done
    # A turn of the wheel still on its way scrolls only further up.
    wait_for_or_not 10 list_at_top || fail "the list does not come back to its top: $(script_view)"
    local l t r b list_bottom row_bottom grow
    read -r l t r b <<<"$(frame_rect)"
    read -r _ _ _ list_bottom <<<"$(script_rect 1293)"
    read -r _ _ _ row_bottom <<<"$(row_rect $step_row)"
    grow=$((row_bottom - list_bottom + 30))
    [ "$grow" -ge 40 ] || grow=40
    drag_from_to $((r - 2)) $((b - 2)) $((r + 40)) $((b + grow))
    local l2 t2 r2 b2
    read -r l2 t2 r2 b2 <<<"$(frame_rect)"
    [ $((b2 - t2)) -gt $((b - t + grow / 2)) ] || fail "the bar did not grow: $l $t $r $b -> $l2 $t2 $r2 $b2"
    row_shown $step_row || fail "row $step_row does not show in the list: $(script_view)"
    # shellcheck disable=SC2046
    click_taken mousemove $(row_point $step_row 30) click 1

    step "Print from step 8's menu, OK, twice: two jobs in the default queue"
    for i in 1 2; do
        print_from_row $step_row
        main_window_waits "print dialog"
        click_dialog_control 1
        wait_for 60 "job $i in the default queue" queue_has_jobs FigA "$i"
        wait_for 30 "the print's end" no_dialog
    done
    wait_for 30 "the job's data" job_file_ready FigA
    [ "$(render_pages "$(last_job_file FigA)" script)" -ge 1 ] || fail "the job holds no page"

    step "Print from step 8's menu to a file"
    print_from_row $step_row
    local box out="$work/script.prn"
    rm -f "$out"
    box=$(dialog_control_rect 1040)
    [ -n "$box" ] || fail "no Print to file box: $(ask dialog)"
    # shellcheck disable=SC2046
    click_taken mousemove $(echo "$box" | centre) click 1
    to_file_ticked() { ask dialog | awk -F'|' '$1 == 1040 { exit !($7 == 1) }'; }
    wait_for 10 "Print to file ticked" to_file_ticked
    click_dialog_control 1
    file_dialog_open() { ask dialog | head -n1 | grep -q '^Print to File'; }
    wait_for 30 "the file dialog" file_dialog_open
    main_window_waits "file dialog"
    # The name is put in its box (typed, a long path loses characters to the keymap's
    # remapping on the way); the dialog's Save is clicked.
    local name_box=1148
    ask dialog | grep -q '^1152|' && name_box=1152
    [ "$(ask dialog-set "$name_box" "$(windows_path "$out")")" = ok ] || fail "no file name box in the dialog"
    click_dialog_control 1
    printed() { [ -s "$out" ] && grep -q '%%EOF' "$out"; }
    wait_for 60 "the PostScript file" printed
    wait_for 30 "the print's end" no_dialog
    [ "$(render_pages "$out" file)" -ge 1 ] || fail "the file holds no page"

    step "Print from step 8's menu, Cancel: no job"
    print_from_row $step_row
    click_dialog_control 2
    wait_for 20 "the print dialog to close" no_dialog
    settle
    [ "$(jobs_of FigA)" = 2 ] || fail "a cancelled print reached the queue: $(jobs_of FigA) jobs"

    step "the tool in use, its first given matched by a click; a double click on step 8"
    local x y
    read -r x y <<<"$(screen_point "${print_props_points[0]}" "${print_props_points[1]}")"
    xdotool mousemove $((x + 20)) $((y + 20)) sleep 0.2 mousemove "$x" "$y"
    wait_for 10 "the first point lit for the first given" lit_is 0
    click_taken click 1
    second_given_next() { [ "$(script_row 3 | cut -d'|' -f2)" = 1 ]; }
    wait_for 10 "the second given to match next" second_given_next
    properties_by_double_click $step_row
    objects_are 54 || fail "the sketch changed: $(count_objects) objects"
    [ "$(row_objects)" = "$objects" ] || fail "the tool changed: $(row_objects)"

    step "the tool about to be used under the pointer; at once a double click on step 8"
    read -r x y <<<"$(screen_point "${print_props_points[2]}" "${print_props_points[3]}")"
    xdotool mousemove $((x + 20)) $((y + 20)) sleep 0.2 mousemove "$x" "$y"
    wait_for 10 "the second point lit for the first given" lit_is 1
    properties_by_double_click $step_row
    objects_are 54 || fail "the sketch changed: $(count_objects) objects"
    [ "$(row_objects)" = "$objects" ] || fail "the tool changed: $(row_objects)"
}

scenario_script_printed_then_properties() { script_printed_then_properties; }
scenario_script_printed_then_properties_figlate() {
    program=figlate
    script_printed_then_properties
}
