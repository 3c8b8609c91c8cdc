# Parameters set from numbers under a German user locale, whose decimal separator is a
# comma, and the same document opened under the C locale and back: every road that sets a
# parameter from a number keeps the number, and what the user reads shows the user's
# separator. Sourced by tests/gui/scenarios with the helpers of the other files
# (command_dialogs.sh, properties_sheet.sh, calculator.sh, program.sh).

nl_value_of() { ask values | awk -v i="$1" '$1 == i { print $2 }'; }
nl_value_is() { [ "$(nl_value_of "$1")" = "$2" ]; }
nl_separator_is() { [ "$(ask separator)" = "$1" ]; }
# The plain text of object N's value display.
nl_caption() { ask caption "$1" | cut -d'|' -f2; }
nl_caption_has() { [[ "$(nl_caption "$1")" == *"$2"* ]]; }
nl_undo_is() { [ "$(ask undo)" = "$1" ]; }
nl_saved() { [ "$(ask docs | head -n1 | cut -d'|' -f3)" = 0 ]; }

# Starts the program under LOCALE and checks that it took, by the separator the program
# learned at its start, before anything is typed.
nl_start_under() {  # LOCALE SEPARATOR [DOCUMENT]
    program_locale=$1
    shift
    local separator=$1
    shift
    start_program "$@"
    wait_for 30 "a document" has_docs 1
    nl_separator_is "$separator" || fail "the program did not take the locale \"$program_locale\":" \
        "its separator is \"$(ask separator)\", not \"$separator\""
}

# Replaces the text of field F of the front dialog by typing, as a user does: a click in
# it, its text selected by the keys, the new text typed.
nl_type_over() {
    click_control "$1"
    xdotool key End shift+Home
    xdotool type --delay 60 "$2"
    settle
}

# New Parameter with TEXT typed into its value and OK; the sketch then holds COUNT
# objects, the last of value VALUE. The value field first showed the new parameter's 1 as
# SHOWN.
nl_new_parameter() {  # TEXT COUNT VALUE SHOWN
    ask command "$(menu_id 108)" >/dev/null
    wait_for 20 "the New Parameter dialog" dialog_title_is "New Parameter"
    local shown
    shown=$(control_field 1252 3)
    nl_type_over 1252 "$1"
    click_control 1
    wait_for 10 "the dialog closed" no_dialog
    wait_for 10 "the parameter $1" count_is "$2"
    wait_for_or_not 10 nl_value_is $(($2 - 1)) "$3" ||
        fail "New Parameter \"$1\" gave the value $(nl_value_of $(($2 - 1))), not $3"
    [ "$shown" = "$4" ] || fail "New Parameter's value showed \"$shown\", not \"$4\""
}

# Object N's Value page: its value field shows SHOWN; TEXT typed over it and OK.
nl_value_page() {  # N SHOWN TEXT
    ask select "$1" >/dev/null
    ps_open
    ps_tab_to 2
    [ "$(ps_control_text 1252)" = "$2" ] || fail "the Value page shows \"$(ps_control_text 1252)\", not \"$2\""
    ps_type_into 1252 "$3"
    ps_ok
}

# Clicks object N's value display in the sketch, nothing else selected: it is selected
# and the view has the keys.
nl_click_object() {
    local l t r b
    focus_view
    read -r l t r b <<<"$(ask bounds "$1")"
    [ -n "$b" ] || fail "object $1 has no bounds: $(ask bounds "$1")"
    # shellcheck disable=SC2046
    click_taken mousemove $(screen_point $(((l + r) / 2)) $(((t + b) / 2))) click 1
    selected() { [ "$(ask selection)" = "$1 " ] || [ "$(ask selection)" = "$1" ]; }
    wait_for 10 "object $1 selected" selected "$1"
}

number_locale_scenario() {
    local file="$work/comma.yrn"
    step "$program under a German user locale: its separator is a comma"
    nl_start_under de_DE.UTF-8 ,

    step "New Parameter: 2 (the field shows 1,0) gives 2, shown as 2,00; 1,5 gives 1.5"
    nl_new_parameter 2 1 2.000000 "1,0"
    nl_caption_has 0 "= 2,00" || fail "the first parameter shows \"$(nl_caption 0)\""
    nl_new_parameter "1,5" 2 1.500000 "1,0"
    nl_caption_has 1 "= 1,50" || fail "the second parameter shows \"$(nl_caption 1)\""

    step "the Value page shows 2,0; 0,25 typed there gives 0.25"
    nl_value_page 0 "2,0" "0,25"
    wait_for 10 "0.25 from the Value page" nl_value_is 0 0.250000
    nl_caption_has 0 "= 0,25" || fail "the first parameter shows \"$(nl_caption 0)\""

    step "+ and - step the selected parameter by its step, 1: 1.25, then -0.75; Undo gives back 1.25, 0.25, then 2"
    nl_click_object 0
    xdotool type "+"
    wait_for 10 "1.25 after +" nl_value_is 0 1.250000
    nl_undo_is "&Undo Change Parameter" || fail "the Undo item reads $(ask undo)"
    # A press in the other direction is an undo step of its own, whenever it comes.
    xdotool key minus minus
    wait_for 10 "-0.75 after - twice" nl_value_is 0 -0.750000
    nl_caption_has 0 "= -0,75" || fail "the first parameter shows \"$(nl_caption 0)\""
    xdotool key ctrl+z
    wait_for 10 "1.25 after Undo" nl_value_is 0 1.250000
    xdotool key ctrl+z
    wait_for 10 "0.25 after a second Undo" nl_value_is 0 0.250000
    xdotool key ctrl+z
    wait_for 10 "2 after a third Undo" nl_value_is 0 2.000000
    ask command "$(menu_id 24)" >/dev/null
    wait_for 10 "0.25 after Redo" nl_value_is 0 0.250000

    step "a calculation typed in the calculator as 4,25*2 is 8.5, shown as 8,50"
    new_calculation "4,25*2"
    wait_for_or_not 10 nl_value_is 2 8.500000 || fail "4,25*2 gave $(nl_value_of 2), not 8.5"
    nl_caption_has 2 "= 8,50" || fail "the calculation shows \"$(nl_caption 2)\""

    step "saved and opened again: 0.25, 1.5 and 8.5"
    focus_view
    save_as_and_reopen "$file"
    wait_for 10 "0.25 reopened" nl_value_is 0 0.250000
    wait_for 10 "1.5 reopened" nl_value_is 1 1.500000
    wait_for 10 "8.5 reopened" nl_value_is 2 8.500000

    step "the same document under the C locale: 0.25 and 1.5, shown with a point; 3.75 on the Value page"
    end_program
    wait_for 30 "the program to end" bash -c "! kill -0 $program_pid 2>/dev/null"
    nl_start_under C . "$(windows_path "$file")"
    wait_for 10 "0.25 under the C locale" nl_value_is 0 0.250000
    wait_for 10 "1.5 under the C locale" nl_value_is 1 1.500000
    nl_caption_has 1 "= 1.50" || fail "the second parameter shows \"$(nl_caption 1)\""
    nl_value_page 1 "1.5" "3.75"
    wait_for 10 "3.75 from the Value page" nl_value_is 1 3.750000
    focus_view
    xdotool key ctrl+s
    wait_for 20 "the document saved" nl_saved

    step "and back under the German locale: 0.25 and 3.75, shown with a comma"
    end_program
    wait_for 30 "the program to end" bash -c "! kill -0 $program_pid 2>/dev/null"
    nl_start_under de_DE.UTF-8 , "$(windows_path "$file")"
    wait_for 10 "0.25 under the German locale" nl_value_is 0 0.250000
    wait_for 10 "3.75 under the German locale" nl_value_is 1 3.750000
    nl_caption_has 1 "= 3,75" || fail "the second parameter shows \"$(nl_caption 1)\""
}

scenario_parameters_under_decimal_comma() {
    number_locale_scenario
}

scenario_parameters_under_decimal_comma_later() {
    program=figlate
    number_locale_scenario
}
