# Characters typed with AltGr on a German keymap (the euro sign, "@", braces, backslash,
# bar, tilde) reach the Label page of the Properties sheet as typed, and stay in the label
# through OK, saving and opening again: for an action button's caption and a parameter's
# name, in both programs. Sourced by tests/gui/scenarios (the helpers of
# properties_sheet.sh and action_buttons.sh serve here too).

# The Label page's edit as the program reads it (code page 1252: the euro sign is byte
# 0x80). Its line of "ask dialog" is cut from both ends, for the text may hold "|".
lk_label_edit() {
    ask dialog | LC_ALL=C sed -n -E '/^1064\|/ {
        s/^1064\|[^|]*\|//
        s/\|-?[0-9]+ -?[0-9]+ -?[0-9]+ -?[0-9]+\|[01]\|[01]\|[0-2]\|[01]$//
        p; q
    }'
}
lk_label_edit_is() { [ "$(lk_label_edit)" = "$1" ]; }
lk_label_edit_focused() { ps_control 1064 | grep -q '|1$'; }
# Object I's label as "ask labels" gives it.
lk_label_of() { ask labels | sed -n "$(($1 + 1))p" | cut -d'|' -f2-; }
lk_label_is() { [ "$(lk_label_of "$1")" = "$2" ]; }

# The sheet's active tab, read from the end of its first line: the title before it names
# the object by its label.
lk_on_label_page() { [ "$(ask sheet | head -n1 | awk -F'|' '{ print $(NF - 1) }')" = 1 ]; }
# Opens the Properties sheet of object I and moves to its Label page (the second tab).
lk_open_sheet_on_label_page() {
    ask select "$1" >/dev/null
    ps_open
    local n=0
    while ! lk_on_label_page && [ $n -lt 4 ]; do
        xdotool key ctrl+Tab
        settle
        n=$((n + 1))
    done
    lk_on_label_page || fail "the Label page not reached: $(ask sheet)"
}
# The same with the keyboard in the label edit, its caret at the end.
lk_open_label_page() {
    lk_open_sheet_on_label_page "$1"
    ps_click 1064
    wait_for 10 "the label edit focused" lk_label_edit_focused
    xdotool key End
}

# The keys of the German keymap with AltGr held: e, q, 7, 0, sharp s, the key left of Y,
# and plus give the euro sign, @, {, }, \, | and ~.
lk_type_altgr_characters() {
    xdotool keydown ISO_Level3_Shift key --delay 60 e q 7 0 ssharp less plus keyup ISO_Level3_Shift
}

label_keymap_characters() {
    command -v setxkbmap >/dev/null || skip "setxkbmap is not installed (x11-xkb-utils comes with xvfb)"
    # The scenario's X server is its own: the keymap goes with it.
    setxkbmap -display "$DISPLAY" de || fail "the German keymap could not be set"
    start_program
    wait_for 30 "the first document" has_docs 1
    [ "$(ask build-segment 100 100 220 160)" = ok ] || fail "the segment could not be made"
    local button=3 parameter=4 typed=$'\x80@{}\\|~'

    step "$program: a Hide/Show button on the segment's points; its Label page takes the characters typed at its end"
    ask select 0 1 >/dev/null
    action_buttons_menu 0
    wait_for 20 "a button" button_count_is 1
    wait_for 10 "the caption" lk_label_is $button "Hide Points"
    lk_open_label_page $button
    lk_type_altgr_characters
    wait_for 10 "the label edit to read \"Hide Points\" and the typed characters" \
        lk_label_edit_is "Hide Points$typed"
    ps_ok
    wait_for 10 "the button's label with the typed characters" lk_label_is $button "Hide Points$typed"

    step "$program: a parameter's label replaced by k and the characters"
    [ "$(ask build-parameter 3)" = ok ] || fail "no parameter"
    wait_for 10 "the parameter" object_count_is -eq 5
    lk_open_label_page $parameter
    xdotool key shift+Home type k
    lk_type_altgr_characters
    wait_for 10 "the label edit to read k and the typed characters" lk_label_edit_is "k$typed"
    ps_ok
    wait_for 10 "the parameter's label with the typed characters" lk_label_is $parameter "k$typed"

    step "$program: saved, opened again: both labels as typed, and the Label page shows them"
    # Unselected: a document that opens with only buttons selected presses them.
    ask select >/dev/null
    wait_for 10 "the main window in front" front_is main
    save_as_and_reopen "$work/labels.yrn"
    wait_for 10 "the button's label" lk_label_is $button "Hide Points$typed"
    lk_label_is $parameter "k$typed" || fail "the parameter's label: $(lk_label_of $parameter | od -An -c)"
    lk_open_sheet_on_label_page $button
    wait_for 10 "the Label page to show the button's label" lk_label_edit_is "Hide Points$typed"
    ps_cancel
}

scenario_label_keymap_characters() { label_keymap_characters; }
scenario_label_keymap_characters_figlate() {
    program=figlate
    label_keymap_characters
}
