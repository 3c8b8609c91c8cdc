# The programs under a window manager, as on a Linux desktop: the manager activates the
# window under a click before the program reads the click. Dialogs that pick from the
# sketch keep the click and their activation, a Properties sheet holds the sketch, and
# alerts, menus and document windows behave as without a manager.
# Sourced by tests/gui/scenarios (use_window_manager and the x_ helpers are there).

# Points at the middle of object N (moved DX pixels to the right), as a user does before
# picking it, and waits for the pick to offer it.
hover_object() {
    local l t r b x y
    read -r l t r b <<<"$(ask bounds "$1")"
    read -r x y <<<"$(screen_point $(((l + r) / 2 + ${2:-0})) $(((t + b) / 2)))"
    xdotool mousemove "$x" "$y" sleep 0.2 mousemove $((x + 1)) "$y"
    hot_is() { [ "$(ask hot)" = "$1" ]; }
    wait_for 10 "object $1 offered under the pointer" hot_is "$1"
}
# Whether the dialog of this title holds the sketch, is the program's active window and
# is the one the window manager shows active.
holds_sketch() {
    local hold
    hold=$(ask sketch-hold)
    [ "$hold" = "$1|1|1|$1" ] && x_active_is "$1"
}
# The title the main window has with one document.
main_title() { ask titles | head -n1; }
# The screen point of the close button that the manager adds to the main window: the
# right end of the title bar above the window.
main_close_button() {
    local main_x right top wx wy ww
    main_x=$(x_window_named "$(main_title)")
    read -r _ right top _ <<<"$(xprop -id "$main_x" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
    eval "$(xwininfo -id "$main_x" | awk '/Absolute upper-left X/ { print "wx=" $NF } /Absolute upper-left Y/ { print "wy=" $NF } /Width:/ { print "ww=" $NF }')"
    echo "$((wx + ww + right - top / 2)) $((wy - top / 2))"
}

scenario_wm_dialog_picks() {
    use_window_manager
    start_with_segment
    step "the length of AB, measured from the Measure menu"
    ask select 2 >/dev/null
    click_menu_item 5 32
    wait_for 20 "the length" object_count_is -eq 4
    ask select >/dev/null

    step "Measure > Calculate...: a click on the length puts it into the expression"
    click_menu_item 2 91
    motion_bar_shown() { ask bars | grep -q '^motion 1 '; }
    wait_for 10 "the Motion Controller" motion_bar_shown
    click_menu_item 5 43
    wait_for 20 "the calculator" calculator_open "New Calculation"
    wait_for 10 "the calculator active" holds_sketch "New Calculation"
    hover_object 3
    xdotool click 1
    wait_for 10 "the length in the expression" token_count_is 1
    wait_for 10 "the calculator active after the click" holds_sketch "New Calculation"

    step "+ typed and the length clicked again: twice AB"
    xdotool type +
    wait_for 10 "the plus" token_count_is 2
    # Away from the first click: two clicks at one place would make a double click.
    hover_object 3 -20
    xdotool click 1
    wait_for 10 "the second length" token_count_is 3
    selection_is "3 " || fail "the picked length is not the one selected: $(ask selection)"
    holds_sketch "New Calculation" || fail "the calculator lost the activation: $(ask sketch-hold)"
    step "a click on the floating Motion Controller leaves the calculator active"
    # shellcheck disable=SC2046
    click_taken mousemove $(ask bars | awk -F'|' '$1 ~ /^ *1192$/ { print $3 }' | centre) click 1
    settle
    holds_sketch "New Calculation" || fail "the calculator lost the activation: $(ask sketch-hold), $(x_active_window)"
    shot calculator
    xdotool key Return
    wait_for 20 "the calculation" object_count_is -eq 5
    calc_near "$(value_of 4)" "$(awk -v v="$(value_of 3)" 'BEGIN { printf "%.17g\n", 2 * v }')" ||
        fail "the calculation is $(value_of 4), not twice $(value_of 3)"
    wait_for 10 "the main window active again" x_main_active

    step "A translated to A', then Transform > Iterate... on A: a click on A' maps it"
    ask select 0 >/dev/null
    translate_selection
    wait_for 10 "A'" object_count_is -eq 6
    ask select 0 >/dev/null
    click_menu_item 4 104
    wait_for 20 "the Iterate dialog" dialog_title_is Iterate
    wait_for 10 "the Iterate dialog active" holds_sketch Iterate
    ! enabled 1 || fail "Iterate is enabled before a mapping: $(ask dialog)"
    local selected
    selected=$(ask selection)
    hover_object 5
    xdotool click 1
    wait_for 10 "A' in the mapping" enabled 1
    wait_for 10 "the Iterate dialog active after the click" holds_sketch Iterate
    selection_is "$selected" || fail "the click changed the selection: $(ask selection)"
    shot iterate
    click_control 2
    wait_for 10 "the dialog closed" no_dialog
    object_count_is -eq 6 || fail "Cancel left objects: $(ask objects)"
}

scenario_wm_properties_sheet() {
    use_window_manager
    start_program
    wait_for 30 "the first document" has_docs 1
    [ "$(ask build-segment 100 140 130 250)" = ok ] || fail "the segment could not be made"
    wait_for 10 "three objects" object_count_is -eq 3

    step "a Hide/Show button for the segment and a Scroll button for its first point, from the Edit menu"
    ask select 2 >/dev/null
    action_buttons_menu 0
    wait_for 20 "the Hide/Show button" caption_is 0 "Hide Segment"
    ask select 0 >/dev/null
    action_buttons_menu 6
    local sheet="Properties of Action Button Scroll"
    wait_for 20 "the Scroll button's sheet" dialog_title_is "$sheet"
    wait_for 10 "the sheet active" x_active_is "$sheet"
    local undo
    undo=$(menu_row 23)

    step "a click on the face of Hide Segment shows its properties and runs nothing"
    hover_object 3
    press 0
    sheet="Properties of Action Button Hide Segment"
    wait_for 10 "the sheet retargeted" dialog_title_is "$sheet"
    wait_for 10 "the sheet active after the click" holds_sketch "$sheet"
    settle
    [ "$(hidden_state 2)" = 0 ] || fail "the button ran: the segment is hidden"
    [ "$(menu_row 23)" = "$undo" ] || fail "the Undo item changed: $(menu_row 23)"
    idle 0 || fail "the button runs: $(ask buttons)"

    step "a click on the second point shows its properties"
    hover_object 1
    xdotool click 1
    sheet="Properties of Point #2"
    wait_for 10 "the sheet on the point" dialog_title_is "$sheet"
    wait_for 10 "the sheet active after the click on the point" holds_sketch "$sheet"
    selection_is "1 " || fail "the point is not selected alone, as the sheet selects what it shows: $(ask selection)"
    shot sheet

    step "the Label page's Text Style dialog over the sheet; after it, a click still shows what it hits"
    xdotool key ctrl+Tab
    wait_for 10 "the Label page" shown 1067
    click_control 1067
    wait_for 20 "the Text Style dialog" dialog_title_is "Text Style"
    wait_for 10 "the Text Style dialog active" x_active_is "Text Style"
    # shellcheck disable=SC2046
    click_taken mousemove $(screen_point 100 140) click 1
    settle
    dialog_title_is "Text Style" || fail "the click in the sketch reached past Text Style: $(ask dialog | head -n1)"
    click_control 1
    wait_for 10 "Text Style closed" dialog_title_is "$sheet"
    wait_for 10 "the sheet active again" holds_sketch "$sheet"
    hover_object 3
    press 0
    sheet="Properties of Action Button Hide Segment"
    wait_for 10 "the sheet on the button again" dialog_title_is "$sheet"
    wait_for 10 "the sheet active after that click" holds_sketch "$sheet"

    step "under the sheet, Ctrl+S, the Edit menu and the main window's close button do nothing"
    xdotool key ctrl+s
    settle
    dialog_title_is "$sheet" || fail "Ctrl+S opened: $(ask dialog | head -n1)"
    # shellcheck disable=SC2046
    click_taken mousemove $(ask menurect 1 | centre) click 1
    settle
    no_popup || fail "the Edit menu opened under the sheet: $(ask popup-menu | head -n3)"
    local close_x close_y
    read -r close_x close_y <<<"$(main_close_button)"
    xdotool mousemove "$close_x" "$close_y" click 1
    wm_caught_up
    let_program_run 2
    dialog_title_is "$sheet" || fail "the close button opened: $(ask dialog | head -n1)"
    holds_sketch "$sheet" || fail "the sheet lost the activation: $(ask sketch-hold)"

    step "Cancel closes the sheet and nothing follows; then the close button asks to save"
    click_control 2
    wait_for 10 "the sheet closed" no_dialog
    wait_for 10 "the main window active" x_main_active
    let_program_run 2
    no_dialog || fail "the close button's click came through after the sheet: $(ask dialog | head -n1)"
    has_docs 1 || fail "the document went: $(ask docs)"
    xdotool mousemove "$close_x" "$close_y" click 1
    wait_for 20 "the question to save" dialog_open
    ask dialog | grep -q "^2|Button|Cancel|" || fail "not the question to save: $(ask dialog)"
    ask dialog-click 2 >/dev/null
    wait_for 10 "the question closed" no_dialog
}

scenario_wm_alert_menus_windows() {
    program=figlate
    use_window_manager
    start_with_segment

    step "File > New Sketch: two document windows, each activated by a click on its title bar"
    click_menu_item 0 22
    wait_for 20 "the second document" has_docs 2
    active_child() { ask mdi-children | awk -F'|' 'NR > 1 && $5 == 1 { print $1 }'; }
    local second first_rect
    second=$(active_child)
    first_rect=$(ask mdi-children | awk -F'|' -v s="$second" 'NR > 1 && $1 != s { print $2 }')
    [ -n "$first_rect" ] || fail "no first window: $(ask mdi-children)"
    local l t r
    read -r l t r _ <<<"$first_rect"
    # Its title bar, above the second window.
    xdotool mousemove $(((l + r) / 2)) $((t + 8)) click 1
    first_active() { [ -n "$(active_child)" ] && [ "$(active_child)" != "$second" ]; }
    wait_for 10 "the first window active" first_active
    x_main_active || fail "the manager shows another window active"

    step "Graph > New Function...: a click on a length puts it into the function"
    ask select 2 >/dev/null
    click_menu_item 5 32
    wait_for 20 "the length" object_count_is -eq 4
    ask select >/dev/null
    click_menu_item 6 92
    wait_for 20 "the calculator" calculator_open "*"
    local title
    title=$(ask dialog | head -n1)
    wait_for 10 "the dialog active" holds_sketch "$title"
    hover_object 3
    xdotool click 1
    wait_for 10 "the length in the function" token_count_is 1
    wait_for 10 "the dialog active after the click" holds_sketch "$title"
    click_control 2
    wait_for 10 "the dialog closed" no_dialog

    step "an alert over the main window: clicks in the sketch and on the menus do nothing"
    [ "$(ask build-buttons move)" = ok ] || fail "no Move button"
    local n
    n=$(($(ask buttons | grep -c .) - 1))
    press "$n"
    wait_for 30 "the Move button idle" idle "$n"
    press "$n"
    nothing_to_move() { ask alerts | grep -q "Nothing will move now"; }
    wait_for 20 "the notice that nothing moves" nothing_to_move
    local alert
    alert=$(ask dialog | head -n1)
    wait_for 10 "the alert active" x_active_is "$alert"
    local selection
    selection=$(ask selection)
    # shellcheck disable=SC2046
    click_taken mousemove $(screen_point 100 100) click 1
    # shellcheck disable=SC2046
    click_taken mousemove $(ask menurect 1 | centre) click 1
    settle
    no_popup || fail "a menu opened under the alert"
    [ "$(ask selection)" = "$selection" ] || fail "the click under the alert selected: $(ask selection)"
    dialog_title_is "$alert" || fail "the alert went: $(ask dialog | head -n1)"
    x_active_is "$alert" || fail "the alert is not active after the clicks"
    shot alert
    xdotool key Return
    wait_for 10 "the alert closed" no_dialog
    wait_for 10 "the main window active" x_main_active

    step "the Edit menu opens with a click and closes with Escape"
    open_menu_by_click 1
    xdotool key Escape sleep 0.2 key Escape
    wait_for 10 "the menu closed" no_popup
}

# Keys typed while the program is busy: it reads them once it comes back, when every one
# of them has been let go. The program is held still while xdotool types them, as a loaded
# machine holds it between two of its messages.
type_while_busy() {
    kill -STOP "$program_pid"
    xdotool key "$@"
    kill -CONT "$program_pid"
}
# The main window holds the keyboard: active for the program and for the manager, with
# the front sketch taking the keys when there is one.
main_has_keys() {
    local focus=YrnView
    has_docs 0 && focus='[^|]*'
    # The title is asked first: requests in two stages of one pipeline would share the
    # driver at once and mix their replies.
    local title
    title=$(main_title)
    ask active-focus | grep -qx "YRN4LaterMainWin|$title|$focus" && x_active_is "$title"
}
# The front dialog's title is this.
front_dialog_is() { [ "$(ask dialog | head -n1)" = "$1" ]; }
# Escape closes the dialog of this title and the main window holds the keyboard again.
escape_dialog() {
    xdotool key Escape
    wait_for 10 "$1 closed" no_dialog
    wait_for 10 "the main window holding the keys after $1" main_has_keys
}
# The File menu opens with Alt and Down, and closes with Escape twice.
file_menu_by_keys() {
    xdotool key alt
    settle
    xdotool key Down
    # Its Open item, with a document and without.
    file_menu_open() { ask popup-menu | grep -Eq '\|(36865|57601)\|'; }
    wait_for 10 "the File menu opened by Alt and Down $1" file_menu_open
    xdotool key Escape
    settle
    xdotool key Escape
    wait_for 10 "the File menu closed" no_popup
    settle
}

# figlate used with the keys alone, under a window manager: after Page Setup and after
# Properties (by its key Alt+? and from the Edit menu) the keys still act, typed at any
# pace.
scenario_wm_keys_only() {
    program=figlate
    start_print_server
    use_window_manager
    trap 'on_exit; end_window_manager; stop_print_server' EXIT
    start_program
    wait_for 30 "the first document" has_docs 1
    wait_for 10 "the main window holding the keys" main_has_keys

    step "File > Page Setup... by its keys, then Escape"
    xdotool key alt+f
    settle
    xdotool key g
    wait_for 30 "Print Setup" front_dialog_is "Print Setup"
    escape_dialog "Print Setup"
    step "Ctrl+W typed while the program is busy closes the unchanged document without a question"
    type_while_busy ctrl+w
    wait_for 20 "the document closed" has_docs 0
    wait_for 10 "the main window holding the keys without a document" main_has_keys
    step "Ctrl+O typed while the program is busy opens the Open dialog"
    type_while_busy ctrl+o
    wait_for 20 "the Open dialog" front_dialog_is Open
    escape_dialog Open
    file_menu_by_keys "after Page Setup"
    step "Ctrl+N typed while the program is busy makes a document"
    type_while_busy ctrl+n
    wait_for 20 "a document" has_docs 1
    wait_for 10 "the main window holding the keys in the new document" main_has_keys
    [ "$(ask build-parameter 2)" = ok ] || fail "no parameter"
    wait_for 10 "the parameter" object_count_is -eq 1

    step "Ctrl+A, then Alt+? typed while the program is busy: the parameter's Properties"
    xdotool key ctrl+a
    wait_for 10 "the parameter selected" selection_is "0 "
    props_open() { ask dialog | head -n1 | grep -q '^Properties of '; }
    type_while_busy alt+shift+slash
    wait_for 20 "the Properties sheet from Alt+?" props_open
    escape_dialog "the Properties sheet"

    step "Alt, Right, Down, Up, Up, Enter: Edit > Properties..."
    local k
    for k in alt Right Down Up Up; do
        xdotool key "$k"
        settle
    done
    ask popup-menu | grep -q '|36891|' || fail "the Edit menu is not open: $(ask popup-menu | head -n3)"
    xdotool key Return
    wait_for 20 "the Properties sheet from the Edit menu" props_open
    escape_dialog "the Properties sheet"

    step "then Ctrl+S saves a changed document, Ctrl+N and Ctrl+F6 go between windows, Alt and Down open File"
    xdotool key ctrl+a Delete
    wait_for 10 "the parameter deleted" object_count_is -eq 0
    type_while_busy ctrl+s
    wait_for 20 "the Save As dialog" front_dialog_is "Save As"
    escape_dialog "Save As"
    type_while_busy ctrl+n
    wait_for 20 "the second document" has_docs 2
    local first second
    active_window() { ask mdi-children | awk -F'|' 'NR > 1 && $5 == 1 { print $1 }'; }
    wait_for 10 "the second window active" main_has_keys
    second=$(active_window)
    type_while_busy ctrl+F6
    other_window_active() { [ -n "$(active_window)" ] && [ "$(active_window)" != "$second" ]; }
    wait_for 10 "the other window active after Ctrl+F6" other_window_active
    first=$(active_window)
    wait_for 10 "the main window holding the keys after Ctrl+F6" main_has_keys
    [ "$first" != "$second" ] || fail "Ctrl+F6 left $second active"
    file_menu_by_keys "at the end"
}
