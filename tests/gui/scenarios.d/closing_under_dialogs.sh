# Closing the program while one of its dialogs is up. The dialog runs inside the command
# that opened it, which works on the document until the dialog ends: a request to close
# the main window that arrives meanwhile (here from another program, as a task list may
# send one) is refused, and the dialog stays with what was typed into it. Once the user
# has ended the dialog, Quit asks to save the changed document and the program ends
# cleanly. Sourced by tests/gui/scenarios (the calculator's and the command dialogs'
# helpers come from calculator.sh and command_dialogs.sh).

# Another program asks the main window to close; returns once the program has taken the
# request in. The sketch's objects as they were just before are kept for the check.
objects_before_close=
close_from_outside() {
    local title
    objects_before_close=$(ask objects)
    title=$(ask titles | head -n1)
    ask -close "$title" >/dev/null || fail "no main window titled \"$title\" to ask"
    settle
}
no_crash_report() { ! grep -q '^crash: ' "$program_errors" 2>/dev/null; }
# After a close from outside under the dialog of this title: it is still up and in front,
# the document and its objects are as they were, and nothing crashed.
close_was_refused() {
    local title=$1
    [ "$(ask dialog | head -n1)" = "$title" ] ||
        fail "the dialog \"$title\" did not stay: in front is \"$(ask dialog | head -n1)\""
    has_docs 1 || fail "the document went under the dialog: $(ask docs)"
    [ "$(ask objects)" = "$objects_before_close" ] || fail "the sketch changed under the dialog: $(ask objects)"
    no_crash_report || fail "the close under the dialog crashed the program"
}
# The save question on the way out, answered No with the mouse; then the program ends by
# itself with exit code 0 and no crash report.
answer_no_and_end_cleanly() {
    save_asked() { ask dialog | grep -qF "|Save changes to Untitled 1?|"; }
    wait_for 20 "the question whether to save the changed document" save_asked
    shot save-question
    local l t r b
    read -r l t r b <<<"$(ask dialog | awk -F'|' '$1 == 7 { print $4 }')"
    [ -n "$b" ] || fail "no No button in the question: $(ask dialog | tr '\n' ' ')"
    xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
    program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
    wait_for 30 "the program to end" program_ended
    local status=0
    wait "$program_pid" || status=$?
    program_pid=
    [ "$status" = 0 ] || fail "the program ended with exit code $status"
    no_crash_report || fail "the program crashed on its way out"
}

# The calculator holds the sketch, active, with its pick hook; under a window manager the
# manager shows it active too.
calculator_holds() {
    [ "$(ask sketch-hold)" = "$1|1|1|$1" ] || return 1
    [ -z "$wm_pid" ] || x_active_is "$1"
}

# The calculator from Measure > Calculate..., Graph > New Function... and Edit Definition
# of a calculation: figmantle with Wine's own windows, figlate under a window manager.
scenario_close_under_calculator() {
    for program in figmantle figlate; do
        [ $program = figlate ] && use_window_manager
        start_with_segment
        step "$program: Measure > Calculate..., 2 typed; another program closes the main window"
        open_calculator 43 "New Calculation"
        xdotool type 2
        wait_for 10 "the 2" tokens_are "2"
        close_from_outside
        close_was_refused "New Calculation"
        tokens_are "2" || fail "the expression changed: $(calc_tokens)"
        wait_for 10 "the calculator holding the sketch, active" calculator_holds "New Calculation"
        step "$program: the calculator goes on; OK makes the calculation 2"
        calc_click 1
        wait_for 20 "the calculation" object_count_is -eq 4
        calc_near "$(value_of 3)" 2 || fail "the calculation is $(value_of 3)"

        step "$program: Edit Definition... of it, and Graph > New Function..., each closed from outside"
        local row title
        for row in 105 92; do
            if [ $row = 105 ]; then
                ask select 3 >/dev/null
                title="Edit *"
            else
                ask select >/dev/null
                title="New Function"
            fi
            open_calculator $row "$title"
            xdotool type 5
            settle
            close_from_outside
            # shellcheck disable=SC2053
            [[ "$(ask dialog | head -n1)" == $title ]] || fail "the calculator \"$title\" did not stay: $(ask dialog | head -n1)"
            close_was_refused "$(ask dialog | head -n1)"
            calc_click 2
            wait_for 20 "the calculator to close" no_dialog
        done
        calc_near "$(value_of 3)" 2 || fail "the cancelled edit changed the calculation: $(value_of 3)"

        step "$program: File > Quit asks to save; No ends the program"
        click_menu_item 0 15
        answer_no_and_end_cleanly
    done
}

# Iterate, Properties, Preferences, New Parameter, Plot Points, Translate, Rotate and
# Dilate, each closed from outside while up; then Ctrl+Q.
scenario_close_under_command_dialogs() {
    start_with_segment
    step "A translated to A', for Iterate"
    ask select 0 >/dev/null
    translate_selection
    wait_for 10 "A'" object_count_is -eq 4
    # Menu code, the dialog's title, the object selected first (none: -).
    # The title is a pattern: the point's name in the Properties sheet's title depends on
    # whether it has been labelled by then.
    local cases=(
        "104|Iterate|0" "75|Properties of Point *|0" "74|Preferences|-" "108|New Parameter|-"
        "58|Plot Points|-" "10|Translate|0" "11|Rotate|0" "12|Dilate|0"
    )
    local c row title first
    for c in "${cases[@]}"; do
        IFS='|' read -r row title first <<<"$c"
        step "$title: another program closes the main window"
        if [ "$first" = - ]; then ask select >/dev/null; else ask select "$first" >/dev/null; fi
        ask command "$(menu_id "$row")" >/dev/null
        # shellcheck disable=SC2053
        title_matches() { [[ "$(ask dialog | head -n1)" == $title ]]; }
        wait_for 20 "the dialog \"$title\"" title_matches
        title=$(ask dialog | head -n1)
        close_from_outside
        close_was_refused "$title"
        click_control 2
        wait_for 20 "\"$title\" to close" no_dialog
        object_count_is -eq 4 || fail "Cancel in \"$title\" changed the sketch: $(ask objects)"
    done

    step "Ctrl+Q asks to save; No ends the program"
    focus_view
    xdotool key ctrl+q
    answer_no_and_end_cleanly
}
