# Pages and dialogs with the keyboard alone, in both programs: a menu button opened by the
# keys a button takes, the Color page's buttons showing the focus and opening the colour
# dialog by Space and Enter, and the arrow keys checking the radio they move to.

# Read through the shown control's line of "ask dialog" (pref_control: id|class|text|
# left top right bottom|shown|enabled|checked|focus), in a dialog or a sheet.
dk_text_is() { [ "$(pref_text "$1")" = "$2" ]; }
dk_checked() { [ "$(pref_checked "$1")" = 1 ]; }
dk_has_focus() { [ "$(pref_control "$1" | cut -d'|' -f8)" = 1 ]; }
dk_shown() { [ -n "$(pref_control "$1")" ]; }
# Presses Tab until control $1 has the keyboard (at most 12 times), each press taken in
# before the focus is asked for.
dk_tab_to() {
    local n=0
    while ! dk_has_focus "$1" && [ $n -lt 12 ]; do
        xdotool key Tab
        settle
        n=$((n + 1))
    done
    dk_has_focus "$1" || fail "Tab did not reach control $1: $(ask dialog | awk -F'|' '$8 == 1')"
}
# Keys that open the focused menu button's menu, then Escape: the menu closes, the choice
# stays.
dk_opens_and_closes() {
    local id=$1 keys=$2 text
    text=$(pref_control "$id" | cut -d'|' -f3)
    xdotool key "$keys"
    wait_for 10 "$keys to open the menu of control $id" popup_open
    xdotool key Escape
    wait_for 10 "the menu of control $id closed by Escape" no_popup
    settle
    dk_text_is "$id" "$text" || fail "Escape changed control $id: $(pref_control "$id")"
    dk_has_focus "$id" || fail "control $id lost the keyboard after its menu"
}

# On an address button's Link page in a document of three pages, the keys alone open the
# page and button menus: Space, Enter, F4 and Alt+Down on the focused button; Down and Enter
# in the page menu choose the third page. On an Animate button's page Space opens the speed
# button's own menu, and Up and Enter choose "fast".
scenario_menu_button_keys() {
    local keys
    for program in figmantle figlate; do
        start_program
        wait_for 30 "the first document" has_docs 1
        step "$program: a link to the second of three pages, its Link page by a click on the tab"
        [ "$(ask add-page Second)" = ok ] && [ "$(ask add-page Third)" = ok ] || fail "no pages"
        [ "$(ask build-buttons link)" = ok ] || fail "no link to a page"
        ask select $(($(ask objects | grep -c .) - 1)) >/dev/null
        ps_open
        pref_tab Link
        wait_for 10 "the link to Second" dk_text_is 1213 Second

        step "$program: Tab to the page button; Space opens its menu, Down shows the third page, Enter takes it"
        dk_tab_to 1213
        xdotool key space
        wait_for 10 "Space to open the page menu" popup_open
        ask popup-menu | grep -q '|Third|' || fail "the page menu: $(ask popup-menu)"
        shown_page_is() { [ "$(ask docs | head -n1 | cut -d'|' -f5)" = "$1" ]; }
        for _ in 1 2 3; do
            shown_page_is 2 && break
            xdotool key Down
            settle
        done
        wait_for 10 "the third page shown while it is highlighted" shown_page_is 2
        xdotool key Return
        wait_for 10 "the menu closed" no_popup
        wait_for 10 "the page button reading Third" dk_text_is 1213 Third
        dk_text_is 1214 "(None)" || fail "the button choice: $(pref_control 1214)"
        wait_for 10 "the first page shown again" shown_page_is 0

        step "$program: Enter, F4 and Alt+Down open the menus of both buttons"
        dk_opens_and_closes 1213 Return
        dk_tab_to 1214
        for keys in F4 alt+Down space Return; do dk_opens_and_closes 1214 "$keys"; done
        xdotool key Escape
        wait_for 10 "the sheet closed by Escape" ps_sheet_closed

        step "$program: an Animate button's speed menu by Space, fast by Up and Enter"
        [ "$(ask build-buttons animate)" = ok ] || fail "no Animate button"
        ask select $(($(ask objects | grep -c .) - 1)) >/dev/null
        ps_open
        pref_tab Animate
        dk_tab_to 1322
        xdotool key space
        wait_for 10 "Space to open the speed menu" popup_open
        ask popup-menu | grep -q '|fast|' || fail "the speed menu: $(ask popup-menu)"
        xdotool key Up Up Return
        wait_for 10 "the menu closed" no_popup
        wait_for 10 "the speed reading fast: $(pref_control 1322)" dk_text_is 1322 fast
        xdotool key Escape
        wait_for 10 "the sheet closed by Escape" ps_sheet_closed
        end_program
        wait "$program_pid" 2>/dev/null || true
    done
}

# The pixels inside control $1's black frame, as the screen shows it, that are not of its
# most common colour (a colour button's swatch: its colour).
dk_swatch_marks() {
    local l t r b
    read -r l t r b <<<"$(pref_control "$1" | cut -d'|' -f4)"
    [ -n "$b" ] || fail "no control $1 shown: $(ask dialog)"
    shot swatch
    convert "$work/swatch.png" -crop "$((r - l - 2))x$((b - t - 2))+$((l + 1))+$((t + 1))" +repage \
        -format %c histogram:info:- | sort -rn | awk 'NR > 1 { n += $1 + 0 } END { print n + 0 }'
}
dk_marked() { [ "$(dk_swatch_marks "$1")" -gt 20 ]; }
dk_plain() { [ "$(dk_swatch_marks "$1")" = 0 ]; }
dk_picker_open() { dialog_title_is "Color Picker"; }
dk_preferences_front() { dialog_title_is Preferences; }

# The Color page's colour buttons reached with Tab show the focus as a dotted frame on the
# swatch, which follows the focus; Space and Enter on the focused button open the colour
# dialog as a click does, and the sheet stays open.
scenario_color_buttons_keys() {
    for program in figmantle figlate; do
        start_program
        wait_for 30 "the first document" has_docs 1
        step "$program: Preferences, its Color page by a click on the tab, Tab to Points"
        pref_open
        pref_tab Color
        wait_for 10 "the swatches drawn" dk_plain 1008
        dk_tab_to 1008
        wait_for 10 "the focus drawn on the Points swatch" dk_marked 1008
        dk_plain 1009 || fail "the Lines swatch shows marks without the focus: $(dk_swatch_marks 1009)"
        shot "$program-focus-on-points"

        step "$program: Space, then Enter, open the colour dialog; Escape comes back to the button"
        for key in space Return; do
            xdotool key "$key"
            wait_for 10 "$key to open the colour dialog" dk_picker_open
            xdotool key Escape
            wait_for 10 "the sheet in front again after $key" dk_preferences_front
            wait_for 10 "the focus back on Points" dk_has_focus 1008
        done

        step "$program: Tab on: the frame goes to the Lines swatch"
        xdotool key Tab
        wait_for 10 "the focus on Lines" dk_has_focus 1009
        wait_for 10 "the focus drawn on the Lines swatch" dk_marked 1009
        wait_for 10 "the Points swatch plain again" dk_plain 1008
        xdotool key Escape
        wait_for 10 "the sheet closed by Escape" eval '! pref_sheet_open'
        end_program
        wait "$program_pid" 2>/dev/null || true
    done
}

# Whether control $1 shows the dotted focus frame on the screen: a row of its rectangle
# holds a line of dark and light pixels by turns at least 20 pixels long, which the frame
# makes along the text and the text itself never does.
dk_focus_frame() {
    local l t r b
    read -r l t r b <<<"$(pref_control "$1" | cut -d'|' -f4)"
    [ -n "$b" ] || fail "no control $1 shown: $(ask dialog)"
    shot focus-frame
    convert "$work/focus-frame.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage -colorspace gray -threshold 50% txt:- |
        awk 'NR > 1 {
                 split($1, at, /[,:]/)
                 dark = $0 ~ /#000000/
                 run = (at[2] == row && at[1] == x + 1 && dark != was) ? run + 1 : 1
                 if (run > longest) longest = run
                 row = at[2]; x = at[1]; was = dark
             }
             END { exit !(longest >= 20) }'
}
# An arrow key on the focused radio $3: the focus and the check move to control $2, which
# shows the focus frame as after Tab, and $3 no longer does.
dk_arrow_checks() {
    xdotool key "$1"
    wait_for 10 "$1 to move the focus to control $2" dk_has_focus "$2"
    wait_for 10 "$1 to check control $2" dk_checked "$2"
    wait_for 10 "the focus frame on control $2 after $1" dk_focus_frame "$2"
    ! dk_focus_frame "$3" || fail "control $3 still shows a focus frame after $1"
}

# The arrow keys in Plot Points' and Translate's radio groups check the radio they move to,
# which shows the focus frame as after Tab, and the dialog follows at once as after a click:
# Plot Points' closing text, Translate's parts for the chosen form. Right from Translate's
# last enabled mode comes round to the first. A click on an unchecked radio shows the frame
# too.
scenario_radio_arrow_keys() {
    for program in figmantle figlate; do
        start_with_segment
        step "$program: Graph > Plot Points...; Tab to the checked form, Down to Polar, Up back"
        ask command "$(menu_id 58)" >/dev/null
        wait_for 20 "the Plot Points dialog" dialog_title_is "Plot Points"
        dk_checked 1139 || fail "Plot Points opened polar: $(pref_control 1140)"
        dk_tab_to 1139
        wait_for 10 "the focus frame on Rectangular after Tab" dk_focus_frame 1139
        dk_arrow_checks Down 1140 1139
        dk_checked 1139 && fail "Rectangular stayed checked beside Polar"
        closing_polar() { pref_control 1143 | cut -d'|' -f3 | LC_ALL=C grep -q '. )$'; }
        wait_for 10 "the polar closing text: $(pref_control 1143)" closing_polar
        dk_arrow_checks Up 1139 1140
        wait_for 10 "the rectangular closing text" dk_text_is 1143 ")"
        pref_click 1140
        wait_for 10 "the click to check Polar" dk_checked 1140
        wait_for 10 "the focus frame on Polar after the click" dk_focus_frame 1140
        xdotool key Escape
        wait_for 10 "Plot Points closed by Escape" no_dialog

        step "$program: Transform > Translate... on A; Right to Rectangular, Right round to Polar"
        ask select 0 >/dev/null
        ask command "$(menu_id 10)" >/dev/null
        wait_for 20 "the Translate dialog" dialog_title_is Translate
        dk_checked 1016 || fail "Translate opened in another form: $(ask dialog | grep '^101[678]|')"
        dk_tab_to 1016
        wait_for 10 "the focus frame on Polar after Tab" dk_focus_frame 1016
        dk_arrow_checks Right 1017 1016
        wait_for 10 "the vertical part shown" dk_shown 1030
        dk_shown 1032 && fail "the angle part stays in the rectangular form"
        dk_arrow_checks Right 1016 1017
        wait_for 10 "the angle part shown" dk_shown 1032
        xdotool key Escape
        wait_for 10 "Translate closed by Escape" no_dialog
        end_program
        wait "$program_pid" 2>/dev/null || true
    done
}
