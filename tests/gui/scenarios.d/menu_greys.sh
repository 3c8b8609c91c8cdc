# Greyed menu commands as a user meets them under a window manager: after Select Parents
# leaves one point selected, every greyed item of Construct and Measure is drawn grey
# whether the highlight comes to it with the keys or the mouse, passes over it or leaves
# it, and choosing one runs nothing and leaves its row drawn; so too after something else
# wrote the items disabled but not greyed.
# Sourced by tests/gui/scenarios (the menu helpers are in program.sh, the dialog helpers
# in command_dialogs.sh).

# The ink of each item row of the open pop-up menu in screenshot $1, one line per item
# position: "position grey black", the pixels of grey text (the menus' grey, 128) and of
# black text inside the row. Rows are given as "position left top right bottom" lines
# on stdin.
menu_row_inks() {
    local rows
    rows=$(cat)
    local l t r b
    read -r l t r b <<<"$(echo "$rows" | awk 'NR == 1 { l = $2; t = $3; r = $4; b = $5 }
        { if ($2 < l) l = $2; if ($3 < t) t = $3; if ($4 > r) r = $4; if ($5 > b) b = $5 }
        END { print l, t, r, b }')"
    convert "$1" -crop "$((r - l))x$((b - t))+$l+$t" +repage txt:- |
        awk -v rows="$rows" -v ox="$l" -v oy="$t" '
            BEGIN {
                n = split(rows, line, "\n")
                for (i = 1; i <= n; i++) {
                    split(line[i], f, " ")
                    pos[i] = f[1]; L[i] = f[2]; T[i] = f[3]; R[i] = f[4]; B[i] = f[5]
                    grey[i] = 0; black[i] = 0
                }
            }
            /^[0-9]/ {
                split($1, xy, "[,:]")
                x = xy[1] + ox; y = xy[2] + oy
                c = $2; gsub(/[()]/, "", c); split(c, v, ",")
                kind = ""
                if (v[1] < 64 && v[2] < 64 && v[3] < 64) kind = "black"
                else if (v[1] >= 100 && v[1] <= 160 && v[2] >= 100 && v[2] <= 160 && v[3] >= 100 && v[3] <= 160 &&
                         v[1] - v[3] < 16 && v[3] - v[1] < 16) kind = "grey"
                if (kind == "") next
                for (i = 1; i <= n; i++) {
                    # Inside the row, clear of its edges (the menu frame and separators).
                    if (x > L[i] + 2 && x < R[i] - 2 && y > T[i] && y < B[i] - 1) {
                        if (kind == "black") black[i]++; else grey[i]++
                    }
                }
            }
            END { for (i = 1; i <= n; i++) print pos[i], grey[i], black[i] }'
}

# The rows of the open pop-up's items of the menu codes given: "position left top right
# bottom" per line.
item_rows_of() {
    local lines position=0 code
    lines=$(ask popup-menu)
    while IFS='|' read -r depth _ _ row _; do
        [ "$depth" = 0 ] || continue
        for code in "$@"; do
            [ "$row" = "$code" ] && echo "$position $(ask popup-rect "$position")"
        done
        position=$((position + 1))
    done <<<"$lines"
}

# Every row given on stdin shows grey text and no black text in a screenshot named $1; the
# row the highlight is on included.
rows_drawn_grey() {
    local rows bad
    rows=$(cat)
    shot "$1"
    bad=$(echo "$rows" | menu_row_inks "$work/$1.png" | awk '$2 < 10 || $3 > 0')
    [ -z "$bad" ] || fail "$1: greyed items not drawn grey (position, grey and black pixels): ${bad//$'\n'/; }"
}

# Menu $1 (opened with Alt and letter $2, named $3) with one point selected: the items
# of the menu codes $4 are greyed, those of $5 available. The highlight moves over every
# item with Down and then with the mouse, and every greyed item stays grey throughout.
walk_menu_greys() {
    local letter=$2 name=$3 greyed=$4 available=$5 count position rows
    step "$name opened with Alt+$letter: every greyed item drawn grey"
    xdotool key "alt+$letter"
    wait_for 10 "the $name menu" popup_open
    settle
    # shellcheck disable=SC2086
    rows=$(item_rows_of $greyed)
    [ "$(echo "$rows" | grep -c .)" = "$(wc -w <<<"$greyed")" ] ||
        fail "not every item of codes $greyed is in the $name menu: $(ask popup-menu)"
    local code grey
    for code in $greyed; do
        grey=$(ask popup-menu | awk -F'|' -v row="$code" '$1 == 0 && $4 == row { print $5 }')
        [ "$grey" = 1 ] || fail "the $name item of code $code is not greyed: $(ask popup-menu)"
    done
    echo "$rows" | rows_drawn_grey "$name-open"
    if [ -n "$available" ]; then
        # What tells grey from black here: an available item shows black text.
        # shellcheck disable=SC2086
        item_rows_of $available | menu_row_inks "$work/$name-open.png" | awk '$3 < 10 { exit 1 }' ||
            fail "an available $name item shows no black text"
    fi
    count=$(ask popup-menu | awk -F'|' '$1 == 0' | grep -c .)
    step "$name: Down over every item"
    for ((position = 0; position < count; position++)); do
        xdotool key Down
        settle
        echo "$rows" | rows_drawn_grey "$name-key-$position"
    done
    step "$name: the mouse over every item"
    for ((position = 0; position < count; position++)); do
        # shellcheck disable=SC2046
        xdotool mousemove $(ask popup-rect "$position" | centre)
        settle
        echo "$rows" | rows_drawn_grey "$name-mouse-$position"
    done
    step "$name: a click on a greyed item runs nothing and leaves the menu open, its rows drawn; nor does Enter run it"
    local objects undo first
    objects=$(ask objects)
    undo=$(ask undo)
    first=$(awk 'NR == 1 { print $1 }' <<<"$rows")
    # shellcheck disable=SC2046
    click_taken mousemove $(ask popup-rect "$first" | centre) click 1
    settle
    popup_open || fail "a click on a greyed $name item closed the menu"
    echo "$rows" | rows_drawn_grey "$name-clicked"
    # Enter on it closes the menus, as on a greyed item anywhere, and runs nothing either.
    xdotool key Return
    wait_for 10 "the $name menu to close" no_popup
    settle
    [ "$(ask objects)" = "$objects" ] || fail "a greyed $name item ran: $(ask objects)"
    [ "$(ask undo)" = "$undo" ] || fail "a greyed $name item ran: the Undo item reads $(ask undo)"
    no_dialog || fail "a greyed $name item opened $(ask dialog | head -n1)"
}

# P plotted (Graph > Plot Points...) and P' its translation by 3 cm at 0 degrees; P's
# position among the objects is left in $plotted.
plot_point_and_translation() {
    step "P plotted (Graph > Plot Points...), P' its translation by 3 cm at 0 degrees"
    click_menu_item 6 58
    wait_for 20 "the Plot Points dialog" dialog_title_is "Plot Points"
    local before
    before=$(count)
    type_into 1141 1
    type_into 1142 2
    xdotool key Return
    more_objects() { [ "$(count)" -gt "$before" ]; }
    wait_for 10 "the plotted point" more_objects
    click_control 2
    wait_for 10 "the Plot Points dialog closed" no_dialog
    plotted=$(($(count) - 1))
    local p=$plotted
    ask select "$p" >/dev/null
    click_menu_item 4 10
    wait_for 20 "the Translate dialog" dialog_title_is Translate
    click_control 1016
    wait_for 10 "polar" checked 1016
    type_into 1019 3
    type_into 1032 0
    click_control 1
    wait_for 10 "the Translate dialog closed" no_dialog
    wait_for 10 "P'" count_is $((p + 2))
}

scenario_wm_menu_greys() {
    program=figlate
    use_window_manager
    start_program
    wait_for 30 "the first document" has_docs 1

    plot_point_and_translation
    local p=$plotted

    step "P' selected, then Ctrl+U: only P is selected, and the status line names it at once"
    ask select $((p + 1)) >/dev/null
    wait_for 10 "the main window active" x_main_active
    # The pointer rests on empty space, where the status line shows the selection.
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point 5 5)
    wait_for 10 "the status line naming P'" status_is "Selected: 1 Point"
    xdotool key ctrl+u
    wait_for 10 "P alone selected" selection_is "$p "
    wait_for 10 "the status line naming P, the pointer still" status_is "Selected: 1 Plotted Point"

    # One point selected: nothing of Construct applies; of Measure, Calculate, Coordinates,
    # Abscissa and Ordinate do.
    local construct="0 1 2 3 64 63 4 5 6 7 8 101 102 9 19" measure="32 33 34 35 36 37 38 39 41 42 106 107 45"
    walk_menu_greys 3 c Construct "$construct" ""
    walk_menu_greys 5 m Measure "$measure" "43 44 77 78"

    # Whatever writes an item's state besides the command's refresh, the menus show the
    # refresh's: an item disabled but not greyed would be drawn black and run nothing.
    step "Construct's items written disabled but not greyed while it is closed: grey when it opens"
    # shellcheck disable=SC2086
    [ "$(ask spoil-menu-items $construct)" = ok ] || fail "could not write Construct's items"
    walk_menu_greys 3 c Construct "$construct" ""
    step "Measure's written so while it is open: grey again once the highlight moves"
    xdotool key alt+m
    wait_for 10 "the Measure menu" popup_open
    settle
    local rows
    # shellcheck disable=SC2086
    rows=$(item_rows_of $measure)
    # shellcheck disable=SC2086
    [ "$(ask spoil-menu-items $measure)" = ok ] || fail "could not write Measure's items"
    xdotool key Down
    settle
    echo "$rows" | rows_drawn_grey Measure-written-open
    local code grey
    for code in $measure; do
        grey=$(ask popup-menu | awk -F'|' -v row="$code" '$1 == 0 && $4 == row { print $5 }')
        [ "$grey" = 1 ] || fail "the Measure item of code $code is not greyed again: $(ask popup-menu)"
    done
    xdotool key Escape Escape
    wait_for 10 "the Measure menu to close" no_popup
}

# Ctrl+Delete runs Edit's Clear through the menus' accelerators, which ask for the Edit
# menu's states with the messages of a menu's opening and open no menu: nothing of a
# menu's opening stays behind, and the next menu makes and takes back its room as ever.
scenario_menu_accelerator() {
    program=figlate
    start_program
    wait_for 30 "the first document" has_docs 1
    focus_view
    [ "$(ask build-parameter 3)" = ok ] || fail "no parameter"
    ask select 0 >/dev/null
    settle

    step "Ctrl+Delete clears the selected parameter"
    ask trace >/dev/null
    xdotool key ctrl+Delete
    wait_for 10 "the parameter cleared" count_is 0
    settle
    local trace
    trace=$(ask trace)
    # WM_INITMENU (0116) sent, as an accelerator does; no menu loop (WM_ENTERMENULOOP, 0211).
    grep -q ' s 0116 ' <<<"$trace" || fail "Ctrl+Delete did not come through the accelerators: ${trace//$'\n'/; }"
    grep -q ' 0211 ' <<<"$trace" && fail "a menu loop ran for Ctrl+Delete: ${trace//$'\n'/; }"
    [ "$(ask made-room)" = none ] ||
        fail "no menu is open, yet items hold the room made for their other texts: $(ask made-room | tr '\n' ';')"

    step "the Edit menu opens with room for its items' Shift forms and takes it back as it closes"
    xdotool key alt+e
    wait_for 10 "the Edit menu" popup_open
    settle
    [ "$(ask made-room)" != none ] || fail "the open Edit menu made no room for its items' Shift forms"
    xdotool key Escape Escape
    wait_for 10 "the Edit menu to close" no_popup
    settle
    [ "$(ask made-room)" = none ] || fail "room left after the Edit menu closed: $(ask made-room | tr '\n' ';')"
}
