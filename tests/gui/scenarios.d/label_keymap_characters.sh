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

# The keys of the German keymap typed with AltGr held, as "key name:symbol:symbol with
# AltGr": e, q, 7, 0, sharp s, the key left of Y and plus give the euro sign, @, {, }, \, |
# and ~; the right Alt key is AltGr itself.
lk_altgr_keys=(AD03:e:EuroSign AD01:q:at AE07:7:braceleft AE10:0:braceright AE11:ssharp:backslash
               LSGT:less:bar AD12:plus:asciitilde RALT:ISO_Level3_Shift:)
lk_type_altgr_characters() {
    lk_keymap_holds || fail "the German keymap is gone from the X server: $lk_keymap_seen"
    xdotool keydown ISO_Level3_Shift key --delay 60 e q 7 0 ssharp less plus keyup ISO_Level3_Shift
}

# The symbols of each key of the server's keymap, a line "<NAME> level1 level2 ..." each,
# as the server gives them back.
lk_server_keys() {
    xkbcomp -xkb "$DISPLAY" - 2>/dev/null | awk '
        /^ *key </ {
            name = $2; text = $0
            while (text !~ /};/ && (getline line) > 0) text = text line
            # The first list of symbols: "[ e, E, EuroSign, EuroSign ]", after a "=" or not.
            sub(/symbols\[[^]]*\]/, "", text)
            if (!match(text, /\[[^]]*\]/)) next
            symbols = substr(text, RSTART + 1, RLENGTH - 2)
            gsub(/[ ,]+/, " ", symbols)
            print name, symbols
        }'
}
# Whether the server's keymap gives each key of lk_altgr_keys its symbols; what it gives
# instead is left in lk_keymap_seen.
lk_keymap_seen=
lk_keymap_holds() {
    local keys entry name plain altgr symbols
    keys=$(lk_server_keys)
    lk_keymap_seen=
    for entry in "${lk_altgr_keys[@]}"; do
        IFS=: read -r name plain altgr <<<"$entry"
        symbols=$(awk -v key="<$name>" '$1 == key { $1 = ""; print; exit }' <<<"$keys")
        read -r -a symbols <<<"$symbols"
        if [ "${symbols[0]:-}" != "$plain" ] || { [ -n "$altgr" ] && [ "${symbols[2]:-}" != "$altgr" ]; }; then
            lk_keymap_seen="<$name> is [${symbols[*]:-nothing}]"
            return 1
        fi
    done
}

# Gives the scenario's X server the German keymap until the scenario ends, and checks that
# it took. An X server resets when its last client leaves, and the reset brings its first
# keymap back: with nothing else connected yet (the program starts later), setxkbmap's own
# leaving undid the keymap it had just set. A client of the scenario's own holds the server
# first (it says the screen's size once it is connected) and stays while it waits on a child
# that ends with the scenario: ended by the exit trap, or by itself within a second of the
# scenario's shell or the client going (a scenario killed, its trap never run), and in any
# case after the whole scenario's time limit.
lk_holder=
lk_end_holder() {
    [ -n "$lk_holder" ] || return 0
    kill "$lk_holder" 2>/dev/null || true
    wait "$lk_holder" 2>/dev/null || true
    lk_holder=
}
# On the way out each step is taken whatever the one before it did: a failure in the
# program's end (an exit there, or a failing command under set -e) ends only that step.
lk_exit_trap() {
    local status=$?
    (on_exit "$status") || true
    lk_end_holder || true
}
lk_use_german_keymap() {
    command -v setxkbmap >/dev/null && command -v xkbcomp >/dev/null ||
        skip "setxkbmap or xkbcomp is not installed (x11-xkb-utils comes with xvfb)"
    # shellcheck disable=SC2016
    xdotool getdisplaygeometry exec --sync sh -c \
        'n=0; while [ $n -lt "$1" ] && kill -0 "$0" && kill -0 "$PPID"; do sleep 1; n=$((n + 1)); done 2>/dev/null' \
        "$$" $((280 * patience / 3)) >"$work/keymap-holder.txt" 2>&1 &
    lk_holder=$!
    trap lk_exit_trap EXIT
    holder_connected() { [ -s "$work/keymap-holder.txt" ]; }
    wait_for 10 "a client of the scenario's own on the X server" holder_connected
    kill -0 "$lk_holder" 2>/dev/null || fail "the client holding the X server ended: $(cat "$work/keymap-holder.txt")"
    setxkbmap -display "$DISPLAY" de || fail "setxkbmap refused the German keymap"
    lk_keymap_holds || fail "the German keymap did not take on the X server: $lk_keymap_seen"
}

label_keymap_characters() {
    # The scenario's X server is its own: the keymap goes with it.
    lk_use_german_keymap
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
