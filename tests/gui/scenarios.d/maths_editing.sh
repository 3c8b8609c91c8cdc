# Maths typed as a new user types it: fractions and subscripts from the notation bar in a
# caption edited in place, filled with the keys (Down, Tab, Right), and a fraction and a
# subscripted name in the Calculator. No "?" may be left where something was typed.

# The layout text of the caption being edited.
edited_is() { [ "$(ask edited-text)" = "$1" ]; }
# Clicks a button of the notation bar and waits for the edited text to change.
notation_click() {
    local before
    before=$(ask edited-text)
    # shellcheck disable=SC2046
    xdotool mousemove $(bar_control_rect "$1" | centre) click 1
    wait_for 10 "button $1 to insert into the caption" edited_is_not "$before"
}

scenario_maths_placeholders() {
    start_program
    wait_for 30 "the first document" has_docs 1
    click_menu_item 2 85
    wait_for 10 "the palette shown" bar_shown_is palette 1

    step "a caption started with the text tool; Symbolic Notation shows the bar"
    # shellcheck disable=SC2046
    xdotool mousemove $(ask toolbutton 32779) click 1
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point 120 80) click --repeat 2 --delay 80 1
    wait_for 10 "caption editing" editing_is 1
    # shellcheck disable=SC2046
    xdotool mousemove $(bar_control_rect 33910 | centre) click 1
    wait_for 10 "the notation bar" bar_shown_is notation 1

    step "Fraction, 1, Down, 2: the 2 takes the denominator's place"
    notation_click 32804
    xdotool type --delay 40 1
    xdotool key Down
    xdotool type --delay 40 2
    wait_for 10 "1 over 2" edited_is "</<T1x1><T1x2>>"

    step "End, a blank, Fraction, 5, Tab, 7: Tab goes to the denominator"
    xdotool key End
    xdotool type --delay 40 ' '
    notation_click 32804
    xdotool type --delay 40 5
    xdotool key Tab
    xdotool type --delay 40 7
    wait_for 10 "5 over 7" edited_has "</<T1x5><T1x7>>"

    step "Tab out of the fraction, a, Subscript, 1: a with the index 1"
    xdotool key Tab
    xdotool type --delay 40 ' a'
    notation_click 32807
    xdotool type --delay 40 1
    wait_for 10 "a with the index 1" edited_has "<-<T1xa><T1x1>>"

    step "Tab out of the index; Parentheses, then Fraction inside them, 3: the 3 is the numerator"
    xdotool key Tab
    xdotool type --delay 40 ' '
    notation_click 32808
    notation_click 32804
    xdotool type --delay 40 3
    wait_for 10 "3 over a placeholder in parentheses" edited_has "<(</<T1x3><T1x?>>>"
    xdotool key Down
    xdotool type --delay 40 4
    wait_for 10 "3 over 4" edited_has "<(</<T1x3><T1x4>>>"
    shot typed

    step "the finished caption holds no ?"
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point 420 260) click 1
    wait_for 10 "editing to end" editing_is 0
    local cap text
    cap=$(caption_index)
    [ -n "$cap" ] || fail "no caption: $(ask objects)"
    text=$(ask caption "$cap")
    # The plain text: a "?" left anywhere in the tree would show in it.
    [ "$(echo "$text" | cut -d'|' -f2)" = "(1/2) (5/7) a[1] ((3/4))" ] || fail "the caption reads $text"
}

scenario_maths_calculator() {
    start_program
    wait_for 30 "the first document" has_docs 1
    step "a parameter, named with an index"
    [ "$(ask build-parameter 3)" = ok ] || fail "no parameter"
    wait_for 10 "the parameter" object_count_is -eq 1
    local name
    name=$(ask labels | head -n1 | cut -d'|' -f2)
    [[ "$name" == *'['*']' ]] || fail "the parameter's name has no index: $(ask labels)"

    step "1/2 + the parameter, typed and picked: the display shows no ?"
    ask select >/dev/null
    open_calculator 43 "New Calculation"
    xdotool type --delay 40 '1/2+'
    wait_for 10 "1/2+" token_count_is 4
    local l t r b x y
    read -r l t r b <<<"$(ask bounds 0)"
    read -r x y <<<"$(screen_point $(((l + r) / 2)) $(((t + b) / 2)))"
    xdotool mousemove "$x" "$y"
    settle
    xdotool mousemove $((x + 1)) "$y"
    xdotool click 1
    wait_for 10 "the parameter in the expression" token_count_is 5
    display_whole() { ask layout-control 1352 | grep -q ' = '; }
    wait_for 10 "the display with its value" display_whole
    local shown
    shown=$(ask layout-control 1352)
    case "$shown" in *'?'*) fail "the display shows a ?: $shown" ;; esac
    case "$shown" in "(1/2)+$name = "*) ;; *) fail "the display reads $shown" ;; esac
    shot calculator

    step "OK: the calculation's text holds no ?"
    calc_click 1
    wait_for 20 "the calculation" object_count_is -eq 2
    local text
    text=$(ask caption 1 | cut -d'|' -f2)
    case "$text" in *'?'* | '') fail "a ? in the calculation: $(ask caption 1)" ;; esac
    calc_near "$(value_of 1)" 3.5 || fail "the calculation is $(value_of 1)"
}
