# Scenarios of custom tools: one made from the selection through the toolbox's
# custom-tool menu and the New Tool dialog, used with clicks, saved and offered again;
# tools of another open document; and the tool folder named on the command line.
# Sourced by tests/gui/scenarios; the menu helpers are program.sh's and first_use.sh's.

# The open pop-up menu's rows (depth|text|id|row|grey|checked), and the position among
# the rows of its depth-0 items of the item with a text.
tool_menu() { ask popup-menu; }
tool_menu_position() { ask popup-menu | awk -F'|' -v text="$1" '$1 == 0 { n++ } $1 == 0 && $2 == text { print n - 1; exit }'; }

# Opens the custom-tool menu by holding the toolbox's custom-tool button.
open_tool_menu() {
    # shellcheck disable=SC2046
    xdotool mousemove $(ask toolbutton 32781) mousedown 1
    wait_for 10 "the custom-tool menu" popup_open
    xdotool mouseup 1
}

# Chooses an item of the open custom-tool menu (depth 0), or of the pop-up menu named
# MENU, by its text.
choose_tool_item() {
    local at
    at=$(tool_menu_position "$1")
    [ -n "$at" ] || fail "no item \"$1\" in the ${2:-custom-tool} menu: $(tool_menu | tr '\n' ' ')"
    # shellcheck disable=SC2046
    xdotool mousemove $(ask popup-rect "$at" | centre) click 1
}

close_tool_menu() {
    xdotool key Escape
    wait_for 10 "the menu to close" no_popup
}

count_objects() { ask objects | grep -c . || true; }
objects_are() { [ "$(count_objects)" = "$1" ]; }

# Makes a tool of the selection through the menu, naming it in the New Tool dialog.
create_tool_from_menu() {
    open_tool_menu
    choose_tool_item "Create New Tool..."
    # The dialog can be asked for while it is being made, before its controls are: its name
    # box is waited for, and the program's making it, before it is read.
    new_tool_dialog_made() { ask dialog | grep -q '^1059|Edit|'; }
    wait_for 20 "the New Tool dialog" new_tool_dialog_made
    settle
    local dialog
    dialog=$(ask dialog)
    # The first line is cut in the shell: a pipe into head, which stops reading after it,
    # can end the echo of a long answer with SIGPIPE, and pipefail takes that as a failure.
    [ "${dialog%%$'\n'*}" = "New Tool" ] || fail "not the New Tool dialog: $dialog"
    grep -q "^1059|Edit|$1|" <<<"$dialog" || fail "the proposed name is not $1: $dialog"
    # Placed as the other dialogs are: first centred over the main window a third of the
    # way down, then where the user last left one of them; never over the main window's
    # title and menu bar.
    local l t r b ml mt mr mb
    read -r l t r b <<<"$(ask dialog-rect)"
    read -r ml mt mr mb <<<"$(ask main-windows | head -n1 | cut -d'|' -f3)"
    [ -n "$mb" ] || fail "no main window: $(ask main-windows)"
    [ "$l" -ge "$ml" ] && [ "$r" -le "$mr" ] && [ "$t" -ge $((mt + 40)) ] && [ "$b" -le "$mb" ] ||
        fail "the New Tool dialog at $l $t $r $b over the main window $ml $mt $mr $mb"
    ask dialog-click 1 >/dev/null
    wait_for 20 "the dialog to close" no_dialog
}

# Clicks two places of the front view with the current tool.
click_two_places() {
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point "$1" "$2") sleep 0.2 click 1 sleep 0.3
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point "$3" "$4") sleep 0.2 click 1 sleep 0.3
}

# Draws a circle with the compass about the sketch point (X, Y) with radius R, puts a point
# on it from the Construct menu and makes a tool of the two through the menu, proposed and
# named NAME: a tool whose given stands for any path.
make_path_tool() {  # make_path_tool X Y R NAME
    # shellcheck disable=SC2046
    click_taken mousemove $(ask toolbutton 32775) click 1
    wait_for 10 "the compass tool" tool_now 5
    local n
    n=$(count_objects)
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point "$1" "$2") mousedown 1 sleep 0.2 mousemove $(screen_point $(($1 + $3 / 2)) "$2") \
            sleep 0.1 mousemove $(screen_point $(($1 + $3)) "$2") sleep 0.2 mouseup 1
    wait_for 20 "a circle" objects_are $((n + 3))
    ask select $((n + 2)) >/dev/null
    xdotool key alt+c
    wait_for 10 "the Construct menu" popup_open
    xdotool key p
    wait_for 20 "a point on the circle" objects_are $((n + 4))
    ask select $((n + 2)) $((n + 3)) >/dev/null
    create_tool_from_menu "$4"
    wait_for 10 "the circle's tool current" tool_now 13
}

# Points put on paths in the front sketch (kept, not the run's provisional ones), and the
# points drawn: existing and shown, the run's own among them.
points_on_paths() { ask objects | awk '$1 == 1 && $3 == 15 && $4 == 1' | grep -c . || true; }
points_on_paths_are() { [ "$(points_on_paths)" = "$1" ]; }
drawn_points() { ask objects | awk '$1 == 1 && $4 == 1 && $5 == 0' | grep -c . || true; }
drawn_points_are() { [ "$(drawn_points)" = "$1" ]; }
drawn_at() { ! white_at "$1" "$2"; }

# Uses the tool of make_path_tool X Y R once, the pointer coming over the empty sketch
# point (EX, EY) onto the circle: the point that follows the pointer is drawn there, and
# once the circle is lit it is drawn nowhere, so that the first click on the circle adds
# the tool's point on it to the points drawn.
use_path_tool_once() {  # use_path_tool_once X Y R EX EY
    local circle on_paths on_y ex ey points
    circle=$(ask objects | awk '$1 == 3 { i = NR - 1 } END { print i }')
    on_paths=$(points_on_paths)
    # The circle's top or bottom, whichever is farther from the point put on it at random
    # (a click on that point would start a segment for the given instead).
    on_y=$(ask objects | awk -v y="$2" -v r="$3" '$1 == 1 && $3 == 15 && $4 == 1 { p = $7 } END { print (p > y ? y - r : y + r) }')
    read -r ex ey <<<"$(screen_point "$4" "$5")"
    xdotool mousemove $((ex - 8)) $((ey - 8)) sleep 0.2 mousemove "$ex" "$ey"
    wait_for 10 "the point following the pointer drawn under it" drawn_at "$ex" "$ey"
    points=$(drawn_points)
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point $(($1 + 1)) "$on_y") sleep 0.2 mousemove $(screen_point "$1" "$on_y")
    wait_for 10 "the circle lit" lit_is "$circle"
    wait_for 10 "no point left where the pointer was" white_at "$ex" "$ey"
    drawn_points_are $((points - 1)) || fail "with the circle lit $(drawn_points) points are drawn, not $((points - 1))"
    shot circle-lit
    click_taken click 1
    wait_for 10 "the tool's point on the circle" points_on_paths_are $((on_paths + 1))
    drawn_points_are "$points" || fail "after the click $(drawn_points) points are drawn, not $points"
}

# The Script View's rows of givens and of steps, their texts a line each.
given_row_texts() { script_rows | awk -F'|' '$5 >= 0 { print $10 }'; }
step_row_texts() { script_rows | awk -F'|' '$5 < 0 && $6 >= 0 { print $10 }'; }
given_rows_are() { [ "$(given_row_texts)" = "$1" ]; }
given_row_count_is() { [ "$(given_row_texts | grep -c . || true)" = "$1" ]; }

# The custom tool of the menu's item NAME made current, shown in the Script View with the
# given rows GIVEN and the step rows STEPS.
choose_tool_showing() {  # choose_tool_showing NAME GIVEN STEPS
    open_tool_menu
    choose_tool_item "$1"
    wait_for 10 "the menu to close" no_popup
    wait_for 10 "the custom tool current" tool_now 13
    wait_for 10 "the given rows of $1" given_rows_are "$2"
    [ "$(step_row_texts)" = "$3" ] || fail "the step rows of $1 read \"$(step_row_texts)\", not \"$3\": $(script_view)"
}

scenario_custom_tool_create() {
    start_program
    wait_for 30 "the first document" has_docs 1
    [ "$(ask build-segment 100 100 260 180)" = ok ] || fail "the segment could not be made"
    ask select 0 1 2 >/dev/null

    step "Create New Tool... names the tool in the New Tool dialog"
    create_tool_from_menu "Tool #1"
    wait_for 10 "the custom tool current" tool_now 13

    step "the menu lists it under --This Document--, checked"
    open_tool_menu
    local menu
    menu=$(tool_menu)
    grep -q '^0|--This Document--|0|-1|1|' <<<"$menu" || fail "no heading of this document: $(echo "$menu" | tr '\n' ' ')"
    grep -q '^0|Tool #1|[0-9]*|-1|0|1$' <<<"$menu" || fail "the tool is not listed checked: $(echo "$menu" | tr '\n' ' ')"
    close_tool_menu

    step "two clicks build a segment with its endpoints, one undo step"
    click_two_places 100 240 260 280
    wait_for 10 "the tool's segment" objects_are 6
    [ "$(ask undo | sed 's/ *$//')" = "&Undo Tool #1" ] || fail "the undo text: $(ask undo)"
    ask command "$(undo_id)" >/dev/null
    wait_for 10 "one undo to take all three back" objects_are 3
    click_two_places 100 240 260 280
    wait_for 10 "the tool's segment again" objects_are 6
    shot used

    step "a tool of a circle and a point on it: its given stands for any path"
    make_path_tool 380 100 40 "Tool #2"
    local given steps
    given=$(given_row_texts)
    steps=$(step_row_texts)
    [[ $given == "1. Path Object "* ]] || fail "the given's row reads \"$given\": $(script_view)"
    [[ $steps == *"point on Path Object "* ]] || fail "the step's row reads \"$steps\": $(script_view)"

    step "the path tool's first click on the circle makes its point"
    use_path_tool_once 380 100 40 500 40
    # shellcheck disable=SC2046
    click_taken mousemove $(ask toolbutton 32782) click 1
    wait_for 10 "the arrow" tool_now 1

    step "saved, closed and opened again, the tools are offered by name"
    local file="$work/kite tools.yrn"
    focus_view
    save_as_and_reopen "$file"
    open_tool_menu
    menu=$(tool_menu)
    grep -q '^0|Tool #1|' <<<"$menu" || fail "the tool is not offered after reopening: $(echo "$menu" | tr '\n' ' ')"
    grep -q '^0|Tool #2|' <<<"$menu" || fail "the path tool is not offered after reopening: $(echo "$menu" | tr '\n' ' ')"
    choose_tool_item "Tool #1"
    wait_for 10 "the menu to close" no_popup
    wait_for 10 "the custom tool current" tool_now 13

    step "the tool of a path keeps its given and its step"
    choose_tool_showing "Tool #2" "$given" "$steps"
    shot reopened
}

# Opens the submenu of the open custom-tool menu with a title by pointing at it, and
# clicks its first item, the tool of the given name. (While the submenu shows, the hook reads that menu.)
choose_first_in_submenu() {
    local at
    at=$(tool_menu_position "$1")
    [ -n "$at" ] || fail "no submenu \"$1\" in the custom-tool menu: $(tool_menu | tr '\n' ' ')"
    # shellcheck disable=SC2046
    xdotool mousemove $(ask popup-rect "$at" | centre)
    submenu_open() { [ -z "$(tool_menu_position "$1")" ] && [ -n "$(tool_menu_position "$2")" ]; }
    wait_for 10 "the submenu of $1" submenu_open "$1" "$2"
    # shellcheck disable=SC2046
    xdotool mousemove $(ask popup-rect 0 | centre) sleep 0.2 click 1
    wait_for 10 "the menu to close" no_popup
}

scenario_custom_tool_other_document() {
    start_program
    wait_for 30 "the first document" has_docs 1
    [ "$(ask build-segment 100 100 260 180)" = ok ] || fail "the segment could not be made"
    ask select 0 1 2 >/dev/null
    create_tool_from_menu "Tool #1"

    step "in a second document the first one's tools sit in its submenu"
    ask command 57600 >/dev/null
    wait_for 20 "a second document" has_docs 2
    open_tool_menu
    local menu
    menu=$(tool_menu)
    grep -q '^0|--This Document--|' <<<"$menu" && fail "the new document has tools: $(echo "$menu" | tr '\n' ' ')"
    grep -q '^0|--Other Documents--|0|-1|1|' <<<"$menu" || fail "no heading of other documents: $(echo "$menu" | tr '\n' ' ')"
    grep -q '^0|Untitled 1|0|-1|0|0$' <<<"$menu" || fail "no submenu of the first document: $(echo "$menu" | tr '\n' ' ')"
    grep -q '^1|Tool #1|' <<<"$menu" || fail "the tool is not in the submenu: $(echo "$menu" | tr '\n' ' ')"
    choose_first_in_submenu "Untitled 1" "Tool #1"
    wait_for 10 "the other document's tool current" tool_now 13
    click_two_places 60 60 200 60
    wait_for 10 "the tool's segment in this document" objects_are 3

    step "closing the document whose tool is current: the toolbox chooses its tool again"
    xdotool key ctrl+F6
    # The command is posted, which comes before input: the key must be taken in first.
    settle
    ask command $((0xE1C0)) >/dev/null
    wait_for 20 "the question to save" dialog_open
    ask dialog-click 7 >/dev/null  # No
    wait_for 20 "one document left" has_docs 1
    ask docs | grep -q '^Untitled 2|' || fail "the wrong document was closed: $(ask docs)"
    not_custom() { [ "$(ask tool)" != 13 ]; }
    wait_for 10 "another tool than the closed document's" not_custom
    open_tool_menu
    menu=$(tool_menu)
    grep -q 'Tool #1' <<<"$menu" && fail "the closed document's tool is still offered: $(echo "$menu" | tr '\n' ' ')"
    close_tool_menu
}

scenario_custom_tool_folder() {
    local folder="$work/tools"
    mkdir -p "$folder"
    start_program
    wait_for 30 "the first document" has_docs 1
    [ "$(ask build-segment 100 100 260 180)" = ok ] || fail "the segment could not be made"
    ask select 0 1 2 >/dev/null
    create_tool_from_menu "Tool #1"
    step "a tool document saved into the folder"
    focus_view
    xdotool key alt+f
    xdotool key a
    answer_file_dialog "$(windows_path "$folder/Kite Tools.yrn")"
    wait_for 30 "the file on disk" test -s "$folder/Kite Tools.yrn"
    end_program
    wait "$program_pid" 2>/dev/null || true
    local long="An Uncommonly Long Name for a Tool Document ab.yrn"
    [ ${#long} = 50 ] || fail "the long name has ${#long} characters"
    cp "$folder/Kite Tools.yrn" "$folder/$long"
    head -c 300 /dev/urandom >"$folder/Broken.yrn"
    printf 'not a document' >"$folder/Notes.yrn"

    step "started with t naming the folder, the menu lists its documents' tools"
    start_program /t "gui\\custom_tool_folder\\tools"
    wait_for 30 "the first document" has_docs 1
    folder_listed() { [ "$(ask tool-folder | grep -c .)" = 2 ]; }
    wait_for 20 "the scan of the folder's documents" folder_listed
    open_tool_menu
    local menu
    menu=$(tool_menu)
    close_tool_menu
    local titles
    titles=$(awk -F'|' '$1 == 0 && $3 == 0 && $4 == -1 && $5 == 0 { print $2 }' <<<"$menu" | sort | tr '\n' '|')
    [ "$titles" = "An Uncommonly Long Name for a Tool |Kite Tools|" ] ||  # 35 characters
        fail "the folder's submenus: $titles (menu: $(echo "$menu" | tr '\n' ' '))"
    [ "$(alert_count)" = 0 ] || fail "an alert was shown: $(ask alerts)"

    step "a tool of the folder builds its results from clicks"
    open_tool_menu
    choose_first_in_submenu "Kite Tools" "Tool #1"
    wait_for 10 "the folder's tool current" tool_now 13
    click_two_places 60 60 200 60
    wait_for 10 "the tool's segment" objects_are 3
    shot folder-tool
}
