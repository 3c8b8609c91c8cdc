# Ctrl and Alt held together with a letter, as AltGr arrives on many keyboards ("@" is
# AltGr+Q, the euro sign AltGr+E on a German one), are no menu key: typed while a caption is edited
# or in the calculator they run none of the menus' Ctrl commands, and plain Ctrl letters
# still do. Sourced by tests/gui/scenarios (the helpers of program.sh, first_use.sh and
# calculator.sh serve here too).

ca_edited_is() { [ "$(ask edited-text)" = "$1" ]; }
ca_editing_is() { [ "$(ask editing)" = "$1" ]; }

# Sends keys $1 and checks, once the program has taken them in, that nothing ran: no
# dialog or alert, the objects and the Undo item as before, the caption still edited with
# the same text.
ca_runs_nothing() {
    local key=$1 objects undo alerts text
    objects=$(ask objects)
    undo=$(ask undo)
    alerts=$(alert_count)
    text=$(ask edited-text)
    xdotool key "$key"
    settle
    no_dialog || fail "$key brought up \"$(ask dialog | head -n1)\""
    [ "$(alert_count)" = "$alerts" ] || fail "$key showed an alert: $(ask alerts | tail -n1)"
    [ "$(ask objects)" = "$objects" ] || fail "$key changed the sketch: $(ask objects)"
    [ "$(ask undo)" = "$undo" ] || fail "$key changed the Undo item to \"$(ask undo)\""
    ca_editing_is 1 || fail "$key ended the caption's editing"
    [ "$(ask edited-text)" = "$text" ] || fail "$key changed the caption to $(ask edited-text)"
}

ctrl_alt_letters() {
    start_with_segment

    step "$program: the text tool; a double click makes a caption edited in place, ab typed"
    # shellcheck disable=SC2046
    xdotool mousemove $(ask toolbutton 32779) click 1
    wait_for 10 "the text tool" tool_now 10
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point 150 40) sleep 0.2 mousemove $(screen_point 151 41)
    wait_for 10 "the prompt over empty space" status_is "Double-click to create a caption"
    xdotool click --repeat 2 --delay 80 1
    wait_for 10 "caption editing" ca_editing_is 1
    xdotool type --delay 50 "ab"
    wait_for 10 "ab in the caption" ca_edited_is "<T2xab>"

    local key
    for key in ctrl+alt+q ctrl+alt+e ctrl+alt+z; do
        step "$program: $key while the caption is edited runs nothing"
        ca_runs_nothing "$key"
    done

    step "$program: the caption ended; Ctrl+Alt+Z undoes nothing, Ctrl+Z undoes the caption"
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point 400 250) click 1
    wait_for 10 "editing to end" ca_editing_is 0
    wait_for 10 "the caption" class_count_is 0 1
    wait_for 10 "the caption's undo step" undo_is "&Undo Construct Caption"
    xdotool key ctrl+alt+z
    settle
    class_count_is 0 1 || fail "Ctrl+Alt+Z took the caption away"
    undo_is "&Undo Construct Caption" || fail "Ctrl+Alt+Z changed the Undo item to \"$(ask undo)\""
    xdotool key ctrl+z
    wait_for 20 "Ctrl+Z to undo the caption" class_count_is 0 0

    step "$program: in the calculator Ctrl+Alt+A selects nothing, Ctrl+A the whole expression"
    open_calculator 43 "New Calculation"
    xdotool type --delay 80 "12"
    wait_for 10 "12 typed" tokens_are "1 2"
    local selection
    selection=$(calc_selection)
    xdotool key ctrl+alt+a
    settle
    [ "$(calc_selection)" = "$selection" ] || fail "Ctrl+Alt+A selected: $(calc_selection), was $selection"
    tokens_are "1 2" || fail "Ctrl+Alt+A changed the expression: $(calc_tokens)"
    xdotool key ctrl+a
    all_selected() { [ "$(calc_selection)" = "2 0" ] || [ "$(calc_selection)" = "0 2" ]; }
    wait_for 10 "Ctrl+A to select the whole expression" all_selected
    calc_click 2
    wait_for 20 "the calculator to close" no_dialog
}

scenario_ctrl_alt_letters() { ctrl_alt_letters; }
scenario_ctrl_alt_letters_figlate() {
    program=figlate
    ctrl_alt_letters
}
