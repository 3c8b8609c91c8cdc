# Scenarios of the program's first windows: start, construct, drag, save, pages, menus, toolbox, grid.
# Sourced by tests/gui/scenarios, which holds the shared helpers.


scenario_start_and_new() {
    step "start: one copy with one new document"
    start_program
    wait_for 30 "the first document" has_docs 1
    ask titles | head -n1 | grep -q Velmora || fail "main window title: $(ask titles | head -n1)"

    step "a second start brings the first copy to the front"
    ask minimise >/dev/null
    wait_for 10 "the main window to be minimised" front_is other
    timeout $((20 * patience)) wine "$build/figmantle_test.exe" >/dev/null 2>>"$wine_errors" || fail "the second copy did not end by itself"
    wait_for 20 "the first copy in front" front_is main
    has_docs 1 || fail "the second start changed the documents: $(ask docs)"

    step "the other program started beside it starts a window of its own"
    local other=figlate
    [ "$program" = figlate ] && other=figmantle
    wine "$build/${other}_test.exe" >/dev/null 2>>"$wine_errors" &
    local other_pid=$!
    main_window_count() { ask main-windows | grep -c . || true; }
    both_or_ended() { [ "$(main_window_count)" = 2 ] || ! kill -0 "$other_pid" 2>/dev/null; }
    wait_for 60 "$other's main window, or its end" both_or_ended
    [ "$(main_window_count)" = 2 ] || fail "$other handed its start over: $(ask main-windows)"
    [ "$(ask main-windows | cut -d'|' -f1 | sort -u | grep -c .)" = 2 ] ||
        fail "the two programs' main windows are of one class: $(ask main-windows)"
    kill "$other_pid"
    wait "$other_pid" 2>/dev/null || true
    one_main_window() { [ "$(main_window_count)" = 1 ]; }
    wait_for 20 "$other's window to go" one_main_window

    step "new document with Ctrl+N"
    focus_view
    xdotool key ctrl+n
    wait_for 30 "a second document" has_docs 2
    local titles
    titles=$(ask docs | cut -d'|' -f1 | sort -u | grep -c .)
    [ "$titles" = 2 ] || fail "the documents' titles are not distinct: $(ask docs)"

    step "the new sketch is drawn blank"
    local p
    p=$(screen_point 60 60)
    # shellcheck disable=SC2086
    is_white "$(pixel $p)" || fail "the new sketch is not white at $p"
    shot new-document
}

# A second start while the first copy shows a modal sheet asks whether to run a second
# copy; Yes starts one with a main window of its own. Asked of both programs. While the
# second copy runs, requests reach its test hook (the newer window of that class).
scenario_second_copy_asked() {
    local second question same_class
    for program in figmantle figlate; do
        start_program
        wait_for 30 "the first document" has_docs 1
        step "$program: Edit > Preferences..., then a second start"
        ask command "$(menu_id 74)" >/dev/null
        wait_for 20 "the Preferences sheet" eval '[ "$(ask dialog | head -n1)" = Preferences ]'
        wine "$build/${program}_test.exe" >/dev/null 2>>"$work/second-stderr.txt" &
        second=$!
        question="Do you really want to run a second copy of Velmora?"
        asked() { ask dialog | grep -qF "|$question|"; }
        wait_for 60 "the question of the second copy" asked
        shot "$program-question"

        step "$program: Yes starts the second copy with its own main window"
        local l t r b
        read -r l t r b <<<"$(ask dialog | awk -F'|' '$1 == 6 && $3 == "&Yes" { print $4 }')"
        [ -n "$b" ] || fail "no Yes button: $(ask dialog | tr '\n' ' ')"
        xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
        two_main_windows() {
            kill -0 "$second" 2>/dev/null || fail "the second copy ended without a window: $(ask main-windows)"
            same_class=$(ask main-windows | cut -d'|' -f1 | sort | uniq -c | awk '$1 == 2 { print $2 }')
            [ -n "$same_class" ] && [ "$(ask main-windows | cut -d'|' -f2 | sort -u | grep -c .)" = 2 ]
        }
        wait_for 60 "two main windows of one class" two_main_windows
        wait_for 30 "the second copy's first document" has_docs 1
        shot "$program-second"

        step "$program: the second copy quits, the first goes on with its sheet"
        ask command 57665 >/dev/null
        second_ended() { ! kill -0 "$second" 2>/dev/null; }
        wait_for 30 "the second copy to end" second_ended
        wait_for 20 "the first copy's sheet" eval '[ "$(ask dialog | head -n1)" = Preferences ]'
        ask dialog-click 2 >/dev/null
        wait_for 20 "the sheet to close" no_dialog
        end_program
        wait "$program_pid" 2>/dev/null || true
    done
}

scenario_construct_by_clicks() {
    start_program
    wait_for 30 "the first document" has_docs 1
    focus_view
    # The wheel steps across the toolbox's items; the middle button steps within the
    # current item's pop-out group (the arrows at start).
    step "the middle button steps to another arrow"
    local before
    before=$(ask tool)
    xdotool click 2
    wait_for 10 "another arrow tool" tool_differs_from "$before"
    step "step the tools with the wheel until the segment tool is current"
    local tries=0
    while [ "$(ask tool)" != 6 ]; do
        tries=$((tries + 1))
        [ $tries -le 12 ] || fail "the wheel never chose the segment tool (tool $(ask tool))"
        xdotool click 5
        # Each step taken in before the tool is read again, however slowly.
        settle
    done
    step "two clicks make two points and a segment"
    local a b
    a=$(screen_point 100 100)
    b=$(screen_point 220 160)
    # shellcheck disable=SC2086
    xdotool mousemove $a click 1 mousemove $b click 1
    wait_for 20 "three objects" object_count_is -ge 3
    ask objects | grep -q '^2 ' || fail "no straight object: $(ask objects)"
    local mid
    mid=$(screen_point 160 130)
    # shellcheck disable=SC2086
    is_dark "$(pixel $mid)" || fail "the segment is not drawn at $mid"
}

# The user's road: tools chosen on the toolbox bar, objects made by clicks and a drag in
# the sketch, and Save offered by its key once the sketch has changed.
scenario_construct_with_toolbox() {
    start_program
    wait_for 30 "the first document" has_docs 1
    local button
    for id in 32782 32774 32775 32783; do
        button=$(ask toolbutton $id)
        [ "$button" != none ] || fail "the toolbox does not show the button of command $id"
    done
    tool_is() { [ "$(ask tool)" = "$1" ]; }

    step "the point tool: two clicks make two points"
    # shellcheck disable=SC2086
    xdotool mousemove $(ask toolbutton 32774) click 1
    wait_for 10 "the point tool" tool_is 4
    local a b c
    a=$(screen_point 100 100)
    b=$(screen_point 220 160)
    # shellcheck disable=SC2086
    xdotool mousemove $a click 1 sleep 0.2 mousemove $b click 1
    wait_for 20 "two objects" object_count_is -eq 2

    step "the segment tool, by a quick click on its group button: a drag joins the points"
    # shellcheck disable=SC2086
    xdotool mousemove $(ask toolbutton 32783) click 1
    wait_for 10 "the segment tool" tool_is 6
    # shellcheck disable=SC2086
    xdotool mousemove $a mousedown 1 sleep 0.2 mousemove $(screen_point 160 130) sleep 0.1 \
            mousemove $b sleep 0.2 mouseup 1
    wait_for 20 "a segment" object_count_is -eq 3
    # shellcheck disable=SC2086
    wait_for 10 "the segment drawn" at_sketch_point dark_at 160 130

    step "the compass tool: a drag from the second point makes a circle through a new point"
    # shellcheck disable=SC2086
    xdotool mousemove $(ask toolbutton 32775) click 1
    wait_for 10 "the compass tool" tool_is 5
    c=$(screen_point 280 160)
    # shellcheck disable=SC2086
    xdotool mousemove $b mousedown 1 sleep 0.2 mousemove $(screen_point 250 160) sleep 0.1 \
            mousemove $c sleep 0.2 mouseup 1
    wait_for 20 "a circle" object_count_is -eq 5
    ask objects | grep -q '^3 ' || fail "no circle: $(ask objects)"
    # shellcheck disable=SC2086
    wait_for 10 "the circle drawn" at_sketch_point dark_at 220 100
    shot constructed

    step "Ctrl+S offers to save the changed sketch"
    xdotool key ctrl+s
    wait_for 20 "the save dialog" dialog_open
    ask dialog-click 2 >/dev/null
    wait_for 20 "the dialog to close" no_dialog
}

tool_differs_from() { local t; t=$(ask tool); [ -n "$t" ] && [ "$t" != "$1" ] && [ "$t" -le 3 ]; }

# The front sketch's objects as text, for comparing.
objects() { ask objects; }

# A new document with a segment between two free points, drawn.
start_with_segment() {
    start_program
    wait_for 30 "the first document" has_docs 1
    step "a segment between two free points"
    [ "$(ask build-segment 100 100 260 180)" = ok ] || fail "the segment could not be made"
    wait_for 10 "three objects" object_count_is -eq 3
    local mid p
    mid=$(screen_point 180 140)
    # shellcheck disable=SC2086
    wait_for 10 "the segment drawn at $mid" dark_at $mid
    p=$(screen_point 180 60)
    # shellcheck disable=SC2086
    is_white "$(pixel $p)" || fail "the sketch is not white away from the segment"
}

scenario_drag_point() {
    start_with_segment
    step "drag the first point; the segment follows"
    local from to x y
    from=$(screen_point 100 100)
    to=$(screen_point 140 60)
    # shellcheck disable=SC2086
    xdotool mousemove $from mousedown 1
    for i in 1 2 3 4 5 6 7; do
        read -r x y <<<"$(screen_point $((100 + 5 * i)) $((100 - 5 * i)))"
        xdotool mousemove "$x" "$y"
        sleep 0.05
    done
    # shellcheck disable=SC2086
    xdotool mousemove $to mouseup 1
    moved() { objects | head -n1 | grep -q '^1 4 0 1 0 140.0 60.0$'; }
    wait_for 20 "the point at (140, 60)" moved
    # The segment's bounds follow its new end: centre ((140 + 260) / 2, (60 + 180) / 2).
    local segment
    segment=$(objects | sed -n 3p)
    case "$segment" in
        "2 14 2 1 0 "*" 1"[12][0-9].[0-9]) ;;
        *) fail "the segment did not follow the point: $segment" ;;
    esac
    local mid
    mid=$(screen_point 200 120)
    # shellcheck disable=SC2086
    wait_for 10 "the moved segment drawn at $mid" dark_at $mid
    shot dragged
}

# Pixels of the front view at chosen sketch points.
view_pixels() {
    local out="" q
    for q in "180 140" "100 100" "260 180" "180 60" "140 120"; do
        # shellcheck disable=SC2086
        out+="$(pixel $(screen_point $q)) "
    done
    echo "$out"
}

scenario_save_close_reopen() {
    start_with_segment
    step "save through the dialog"
    local file="$work/kite.yrn"
    # Save As from the File menu by its keys (Save itself follows the undo history,
    # which a segment made by the hook has none of).
    focus_view
    xdotool key alt+f
    xdotool key a
    answer_file_dialog "$(windows_path "$file")"
    wait_for 30 "the file on disk" test -s "$file"
    saved() { ask docs | grep -q "^kite.yrn|.*kite.yrn|0|"; }
    wait_for 20 "the document named and saved" saved
    local before_objects before_pixels
    before_objects=$(objects)
    before_pixels=$(view_pixels)
    shot saved

    step "close"
    ask command $((0xE1C0)) >/dev/null   # the class library's Close (CMD_CLOSE_DOCUMENT)
    wait_for 20 "no document" has_docs 0

    step "reopen through the open dialog"
    ask command 57601 >/dev/null
    answer_file_dialog "$(windows_path "$file")"
    wait_for 30 "the document again" has_docs 1
    [ "$(objects)" = "$before_objects" ] || fail "the objects differ after reopening: $(objects)"
    local after_pixels
    after_pixels=$(view_pixels)
    [ "$after_pixels" = "$before_pixels" ] || fail "pixels differ: before $before_pixels after $after_pixels"
    shot reopened
}

scenario_page_tabs() {
    start_program
    wait_for 30 "the first document" has_docs 1
    case "$(ask tabs)" in "0|"?"|1") ;; *) fail "a one-page document shows a tab strip: $(ask tabs)" ;; esac

    step "a second page shows the strip with both tabs; an ampersand shows as itself"
    [ "$(ask add-page "R&D")" = ok ] || fail "no second page"
    local tabs width
    tabs=$(ask tabs)
    case "$tabs" in *"|1|1|R&D") ;; *) fail "tabs after a second page: $tabs" ;; esac
    width=${tabs%%|*}
    [ "$width" -gt 20 ] || fail "the strip is too narrow: $tabs"
    ask titles | grep -q " - 1$" || fail "the window is not titled after page 1: $(ask titles)"
    shot two-pages

    step "a click on the second tab goes to the second page"
    local bar x y
    # The tab strip lies at the left end of the horizontal scroll bar, under the view;
    # the second tab begins about 22 pixels in.
    read -r x y <<<"$(screen_point 0 0)"
    bar=$(ask viewbottom)
    xdotool mousemove $((x + 36)) $((bar + 7)) click 1
    second_page() { ask docs | head -n1 | cut -d'|' -f5 | grep -qx 1; }
    wait_for 10 "the second page current" second_page
    ask titles | grep -q " - R&D$" || fail "the window is not titled after the page: $(ask titles)"
    shot second-tab
}

scenario_file_dialog() {
    start_program
    wait_for 30 "the first document" has_docs 1
    [ "$(ask build-segment 100 100 260 180)" = ok ] || fail "the segment could not be made"
    local stem="$work/kite"

    step "a name typed without an extension is saved with the chosen type's"
    focus_view
    xdotool key alt+f
    xdotool key a
    answer_file_dialog "$(windows_path "$stem")"
    wait_for 30 "kite.yrn on disk" test -s "$stem.yrn"

    step "choosing the web-page type turns the proposed name's extension into .htm"
    ask command 57604 >/dev/null
    wait_for 30 "the Save As dialog" dialog_open
    local box=1148
    ask dialog | grep -q '^1152|' && box=1152
    ask dialog-select 1136 2 >/dev/null
    ask dialog | grep -q "^$box|[^|]*|kite.htm|" || fail "the name box after choosing the web page: $(ask dialog | grep "^$box|")"
    ask dialog-select 1136 1 >/dev/null
    ask dialog | grep -q "^$box|[^|]*|kite.yr4|" || fail "the name box after choosing the handheld type: $(ask dialog | grep "^$box|")"
    ask dialog-click 2 >/dev/null
    wait_for 30 "the dialog to close" no_dialog

    step "a name without an extension opens the document of the first filter, again as a copy"
    ask command 57601 >/dev/null
    local notices
    notices=$(alert_count)
    answer_file_dialog "$(windows_path "$stem")"
    wait_for 30 "the notice" has_alerts $((notices + 1))
    ask alerts | tail -n1 | grep -q "already open" || fail "not the notice of a document open twice: $(ask alerts)"
    dismiss_alert
    wait_for 30 "a second document" has_docs 2
    ask docs | sed -n 2p | cut -d'|' -f1 | grep -qi "copy" || fail "the second opening is not a copy: $(ask docs)"

    step "a name that does not exist: the dialog says so and stays open"
    local alerts
    alerts=$(alert_count)
    ask command 57601 >/dev/null
    wait_for 30 "the Open dialog" dialog_open
    local title
    title=$(ask dialog | head -n1)
    ask dialog-set "$box" "$(windows_path "$work/nothing")" >/dev/null
    ask dialog-click 1 >/dev/null
    wait_for 20 "the dialog's own message" has_alerts $((alerts + 1))
    dismiss_message() { ask dialog-click 1 >/dev/null; [ "$(ask dialog | head -n1)" = "$title" ]; }
    wait_for 20 "the Open dialog again" dismiss_message
    ask dialog-click 2 >/dev/null
    wait_for 30 "the dialog to close" no_dialog
    has_docs 2 || fail "documents changed: $(ask docs)"
}

scenario_damaged_and_warning_files() {
    local seed="$top/fuzz/seeds/document_read_fuzz/one_page"
    local damaged="$work/damaged.yrn" newer="$work/newer.yrn"
    # The damaged file: the document cut short inside its first page.
    head -c 120 "$seed" >"$damaged"
    # The warning file: written by a newer version that this one can still read.
    cp "$seed" "$newer"
    printf '\x05' | dd of="$newer" bs=1 seek=12 conv=notrunc status=none
    local damaged_sum newer_sum
    damaged_sum=$(file_sum "$damaged")
    newer_sum=$(file_sum "$newer")

    start_program
    wait_for 30 "the first document" has_docs 1
    [ "$(ask build-segment 40 40 120 90)" = ok ] || fail "the segment could not be made"
    local docs_before objects_before
    docs_before=$(ask docs)
    objects_before=$(objects)

    step "a damaged file: its alert, no document, nothing changed"
    ask command 57601 >/dev/null
    answer_file_dialog "$(windows_path "$damaged")"
    wait_for 30 "the alert" has_alerts 1
    ask alerts | tail -n1 | grep -q "Document Problem" || fail "not the alert of a damaged file: $(ask alerts)"
    dismiss_alert
    [ "$(ask docs)" = "$docs_before" ] || fail "documents changed: $(ask docs)"
    [ "$(objects)" = "$objects_before" ] || fail "the open sketch changed: $(objects)"
    [ "$(file_sum "$damaged")" = "$damaged_sum" ] || fail "the damaged file was changed"

    step "a warning file opens as a copy"
    local alerts_before
    alerts_before=$(alert_count)
    ask command 57601 >/dev/null
    answer_file_dialog "$(windows_path "$newer")"
    wait_for 30 "the notice" has_alerts $((alerts_before + 1))
    ask alerts | tail -n1 | grep -q "Document Notice" || fail "not a notice: $(ask alerts | tail -n1)"
    dismiss_alert
    wait_for 30 "a second document" has_docs 2
    local copy
    copy=$(ask docs | grep -v "^$(echo "$docs_before" | cut -d'|' -f1)|" | head -n1)
    grep -qi "copy" <<<"$copy" || fail "the warning file did not open as a copy: $copy"
    echo "$copy" | cut -d'|' -f2 | grep -q 'newer.yrn$' && fail "the copy keeps the file's own name: $copy"
    [ "$(file_sum "$newer")" = "$newer_sum" ] || fail "the warning file was changed"
    shot warning-copy
}

# The menu bar's item of a command by its menu code: text|grey|check ("" when absent).
menu_row() { ask menus | awk -F'|' -v row="$1" '$4 == row { print $2 "|" $5 "|" $6 }'; }
menu_row_is() { [ "$(menu_row "$1")" = "$2" ]; }
popup_open() { [ "$(ask popup-menu)" != none ]; }
# Clicks the title of menu I of the menu bar and waits for its pop-up. A click that opens
# nothing once the program has taken it in is clicked again, as a user would, and said.
open_menu_by_click() {
    local attempt
    for attempt in 1 2 3; do
        ask trace >/dev/null
        # shellcheck disable=SC2046
        xdotool mousemove $(ask menurect "$1" | centre) click 1
        if wait_for_or_not 4 popup_open; then
            [ "$attempt" = 1 ] || retried "menu $1 opened at click $attempt"
            return 0
        fi
        retried "click $attempt on the title of menu $1 opened no menu ($(ask idle))"
        # What the program took and was sent since the click, for finding out why.
        ask trace | sed 's/^/   trace: /'
    done
    fail "menu $1 did not open after three clicks"
}
no_popup() { [ "$(ask popup-menu)" = none ]; }
# The centre of a "left top right bottom" rectangle.
centre() { awk '{ print int(($1 + $3) / 2), int(($2 + $4) / 2) }'; }
# The position among the open pop-up menu's own items of the item of a menu code.
popup_position() { ask popup-menu | awk -F'|' -v row="$1" '$1 == 0 { n++ } $1 == 0 && $4 == row { print n - 1 }'; }
selection_is() { [ "$(ask selection)" = "$1" ]; }
object_hidden() { [ "$(ask objects | sed -n "$(($1 + 1))p" | cut -d' ' -f5)" = 1 ]; }

scenario_menu_bar() {
    start_program
    wait_for 30 "the first document" has_docs 1
    local tab=$'\t'

    step "every command of the built-in menu description is on the menu bar once"
    local menus codes rows
    menus=$(ask menus)
    # The rows the description names; Text Style (row 84) is shown as the Text pop-up
    # with the font faces.
    codes=$(ask stream-codes)
    [ "$(echo "$codes" | grep -c .)" = 105 ] || fail "the built-in description does not read: $codes"
    codes=$(awk '$2 != 84 { print $2 }' <<<"$codes" | sort -n)
    rows=$(awk -F'|' '$4 >= 0 { print $4 }' <<<"$menus" | sort -n)
    [ "$rows" = "$codes" ] ||
        fail "menu codes on the bar differ: $(diff <(echo "$codes") <(echo "$rows") | tr '\n' ' ')"
    grep -q '^1|Te&xt|0|-1|' <<<"$menus" || fail "no Text pop-up on the Display menu"
    local ids
    ids=$(awk -F'|' '$4 >= 0 { print $3 }' <<<"$menus")
    [ -z "$(echo "$ids" | sort | uniq -d)" ] || fail "identifiers used twice: $(echo "$ids" | sort | uniq -d | tr '\n' ' ')"
    awk '$1 < 36864 || $1 > 45055 { bad = 1 } END { exit bad }' <<<"$ids" || fail "identifiers outside the commands' range"

    step "texts and grey states follow the selection"
    [ "$(ask build-segment 100 100 260 180)" = ok ] || fail "the first segment could not be made"
    [ "$(ask build-segment 100 220 260 260)" = ok ] || fail "the second segment could not be made"
    local selection row expected
    # selected objects | menu code | text|grey|check
    while IFS='|' read -r selection row expected; do
        # shellcheck disable=SC2086
        [ "$(ask select $selection)" = ok ] || fail "could not select: $selection"
        wait_for 10 "menu code $row as '$expected' with objects '$selection' selected" menu_row_is "$row" "$expected"
    done <<TABLE
|1|&Midpoint${tab}Ctrl+M|1|0
|20|&Hide Objects${tab}Ctrl+H|1|0
2|1|&Midpoint${tab}Ctrl+M|0|0
2|20|&Hide Segment${tab}Ctrl+H|0|0
2|100|Cl&ear Segment${tab}Del|0|0
2 5|1|&Midpoints${tab}Ctrl+M|0|0
2 5|20|&Hide Segments${tab}Ctrl+H|0|0
2 5|100|Cl&ear Segments${tab}Del|0|0
0|20|&Hide Point${tab}Ctrl+H|0|0
TABLE

    step "Select All from the Edit menu with the mouse"
    ask select >/dev/null
    # shellcheck disable=SC2046
    xdotool mousemove $(ask menurect 1 | centre) click 1
    wait_for 10 "the Edit menu" popup_open
    local at
    at=$(popup_position 46)
    [ -n "$at" ] || fail "no Select All in the open menu: $(ask popup-menu)"
    # shellcheck disable=SC2046
    xdotool mousemove $(ask popup-rect "$at" | centre) click 1
    wait_for 10 "every object selected" selection_is "0 1 2 3 4 5 "
    wait_for 10 "the menu to close" no_popup

    step "a title clicked again at once after its menu was closed with the keys opens it"
    # Both clicks within the double-click time, however slowly the program takes them.
    # shellcheck disable=SC2046
    click_taken mousemove $(ask menurect 1 | centre) click 1 key Escape Escape click 1
    settle
    popup_open || fail "the second click on the Edit menu's title opened nothing"
    [ -n "$(popup_position 46)" ] || fail "not the Edit menu: $(ask popup-menu)"
    xdotool key Escape Escape
    wait_for 10 "the menu to close" no_popup

    step "Midpoint by its key letter, Ctrl+M"
    focus_view
    ask select 2 >/dev/null
    wait_for 10 "Midpoint enabled" menu_row_is 1 "&Midpoint${tab}Ctrl+M|0|0"
    xdotool key ctrl+m
    wait_for 10 "the midpoint" object_count_is -eq 7
    ask objects | sed -n 7p | grep -q '^1 .* 180.0 140.0$' || fail "not the segment's midpoint: $(ask objects | sed -n 7p)"

    step "the context menu: the colour pop-up over an object only, Hide from it"
    local empty
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point 300 40) click 3
    wait_for 10 "the context menu over empty space" popup_open
    empty=$(ask popup-menu)
    grep -q '^0|&Color|' <<<"$empty" && fail "the colour pop-up over empty space: $empty"
    xdotool key Escape
    wait_for 10 "the menu to close" no_popup
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point 180 240) click 3
    wait_for 10 "the context menu over the second segment" popup_open
    ask popup-menu | grep -q '^0|&Color|' || fail "no colour pop-up over an object: $(ask popup-menu)"
    ask popup-menu | grep -q "^0|&Hide Segment${tab}Ctrl+H|" || fail "Hide does not name the segment: $(ask popup-menu)"
    at=$(popup_position 20)
    shot context-menu
    # shellcheck disable=SC2046
    xdotool mousemove $(ask popup-rect "$at" | centre) click 1
    wait_for 10 "the second segment hidden" object_hidden 5
    wait_for 10 "the menu to close" no_popup
    if object_hidden 2; then fail "the first segment was hidden too"; fi
}

# Construct's Interior with one arc selected: the item becomes a pop-up of Arc Sector and
# Arc Segment, and each builds its own interior of the arc (the segment chosen with the
# mouse, the sector with the keys). Neither touches a text style: the segment item's
# identifier lies just past the font items'.
arc_popup_shown() { ask menus | grep -q '^2|Arc Seg&ment|33896|'; }
arc_submenu_open() { [ "$(ask menu-item-rect 'Arc Seg&ment')" != none ]; }
# The position in the open Construct menu of the pop-up that holds Arc Segment.
arc_popup_position() {
    ask popup-menu | awk -F'|' '$1 == 0 { n++ } $1 == 1 && $3 == 33896 { print n - 1; exit }'
}
# Object $1 (an arc) selected, its interior chosen by $2 (a function that chooses it):
# one more object, of class 13 and kind $3, named $4 by the Undo item; no text style
# changed.
expect_arc_interior() {
    local arc=$1 choose=$2 kind=$3 name=$4 before styles made
    [ "$(ask select "$arc")" = ok ] || fail "could not select the arc $arc"
    wait_for 10 "Interior shown as the arc-interior pop-up" arc_popup_shown
    before=$(ask objects | grep -c .)
    styles=$(ask styles)
    "$choose"
    wait_for 10 "the menus to close" no_popup
    local built=1 changed
    wait_for_or_not 20 object_count_is -eq $((before + 1)) || built=0
    settle
    # What the choice changed of the text styles is said whatever else it did.
    changed=$(diff <(echo "$styles") <(ask styles | head -n "$before") | grep '^>' | tr '\n' ';') || true
    [ "$built" = 1 ] ||
        fail "no $name made: $(ask objects | grep -c .) objects, the Undo item reads $(ask undo)${changed:+, text styles now $changed}"
    made=$(ask objects | sed -n "$((before + 1))p")
    [[ $made == "13 $kind "* ]] || fail "not an $name (class 13, kind $kind): $made"
    [ "$(ask undo)" = "&Undo Construct $name" ] || fail "the Undo item reads $(ask undo)"
    [ -z "$changed" ] || fail "the $name changed text styles: $changed"
}
choose_arc_segment_by_mouse() {
    open_menu_by_click 3
    local at
    at=$(arc_popup_position)
    [ -n "$at" ] || fail "no arc-interior pop-up in the open menu: $(ask popup-menu)"
    # shellcheck disable=SC2046
    click_taken mousemove $(ask popup-rect "$at" | centre) click 1
    wait_for 10 "the arc-interior pop-up open" arc_submenu_open
    # shellcheck disable=SC2046
    click_taken mousemove $(ask menu-item-rect 'Arc Seg&ment' | centre) click 1
}
choose_arc_sector_by_keys() {
    xdotool key alt+c
    wait_for 10 "the Construct menu" popup_open
    xdotool key n
    wait_for 10 "the arc-interior pop-up open" arc_submenu_open
    xdotool key t
}

scenario_arc_interiors() {
    start_program
    wait_for 30 "the first document" has_docs 1
    step "an arc through three points"
    [ "$(ask build-segment 100 200 200 100)" = ok ] || fail "the first two points could not be made"
    [ "$(ask build-segment 300 200 300 300)" = ok ] || fail "the third point could not be made"
    run_on_selection 102 7 "the arc" 0 1 3
    local arc=6
    ask objects | sed -n 7p | grep -q '^12 24 ' || fail "not an arc: $(ask objects | sed -n 7p)"

    step "one arc selected, Construct > Interior > Arc Segment with the mouse builds its segment"
    expect_arc_interior "$arc" choose_arc_segment_by_mouse 27 "Arc Segment"
    step "the arc selected again, Alt+C, N, T builds its sector"
    expect_arc_interior "$arc" choose_arc_sector_by_keys 26 "Arc Sector"
}

# The toolbox bar's button of a command: image|checked; the checked buttons.
button_state() { ask toolbox | awk -F'|' -v id="$1" '$1 == id { print $2 "|" $3 }'; }
checked_button() { ask toolbox | awk -F'|' 'NR > 1 && $3 == 1 { print $1 }'; }
checked_is() { [ "$(checked_button)" = "$1" ]; }
button_is() { [ "$(button_state "$1")" = "$2" ]; }
tool_is() { [ "$(ask tool)" = "$1" ]; }
popout_open() { [ "$(ask popout)" != none ]; }
no_popout() { [ "$(ask popout)" = none ]; }
hot_cell_is() { [ "$(ask popout | head -n1 | cut -d' ' -f4)" = "$1" ]; }
button_pressed_is() { ask toolbox | awk -F'|' -v id="$1" -v p="$2" '$1 == id && $4 == p { found = 1 } END { exit !found }'; }
button_pressed() { button_pressed_is "$1" 1; }
button_released() { button_pressed_is "$1" 0; }

# The current tool, the one checked button and the straightedge's image.
expect_tools() {
    tool_is "$1" || fail "tool $(ask tool), expected $1"
    checked_is "$2" || fail "checked button(s) $(checked_button | tr '\n' ' '), expected $2"
    [ "$(button_state 32783 | cut -d'|' -f1)" = "$3" ] || fail "the straightedge shows image $(button_state 32783), expected $3"
}

scenario_toolbox() {
    start_program
    wait_for 30 "the first document" has_docs 1
    local id tool arrow straight custom
    for id in 32782 32774 32775 32783 32779 32781; do
        [ "$(ask toolbutton $id)" != none ] || fail "the toolbox does not show the button of command $id"
    done
    arrow=$(ask toolbutton 32782)
    straight=$(ask toolbutton 32783)
    custom=$(ask toolbutton 32781)

    step "each button selects its tool and takes the check mark"
    while read -r id tool; do
        # shellcheck disable=SC2046
        xdotool mousemove $(ask toolbutton "$id") click 1
        wait_for 10 "tool $tool from button $id" tool_is "$tool"
        wait_for 10 "button $id checked" checked_is "$id"
    done <<TABLE
32774 4
32775 5
32779 10
32782 1
TABLE
    expect_tools 1 32782 5

    step "holding the straightedge opens its pop-out after the hold time"
    # shellcheck disable=SC2086
    xdotool mousemove $straight mousedown 1
    wait_for 10 "the pop-out" popout_open
    local opened popout
    # Not before the hold time in the program's own clock (a slow machine only adds to it).
    opened=$(ask opened)
    [ "$opened" -ge 400 ] || fail "the pop-out opened ${opened} ms after the press"
    tool_is 1 || fail "the hold changed the tool before a choice: $(ask tool)"
    shot popout

    step "choosing the line: the line tool, image 7 on the button"
    popout=$(ask popout)
    [ "$(head -n1 <<<"$popout" | cut -d' ' -f3)" = 3 ] || fail "the straight group's pop-out: $popout"
    # shellcheck disable=SC2046
    xdotool mousemove $(echo "$popout" | sed -n 5p)
    wait_for 10 "the line's cell pressed" hot_cell_is 3
    xdotool mouseup 1
    wait_for 10 "the pop-out to close" no_popout
    wait_for 10 "the line tool" tool_is 8
    wait_for 10 "image 7 and the check on the straightedge" button_is 32783 "7|1"
    expect_tools 8 32783 7

    step "a short click on the straightedge selects the last variant"
    # shellcheck disable=SC2086
    xdotool mousemove $arrow click 1
    wait_for 10 "the arrow" tool_is 1
    # shellcheck disable=SC2086
    xdotool mousemove $straight click 1
    wait_for 10 "the line tool again" tool_is 8
    no_popout || fail "a short click opened the pop-out"
    wait_for 10 "the check on the straightedge" checked_is 32783
    expect_tools 8 32783 7

    step "with a straightedge current the pop-out opens at once; a key closes it, changing nothing"
    # shellcheck disable=SC2086
    xdotool mousemove $straight mousedown 1
    wait_for 10 "the pop-out" popout_open
    # At once: made while the press itself was handled, not after waiting for the hold
    # (however long the handling took).
    [ "$(ask opened-at-press)" = 1 ] ||
        fail "the pop-out waited for the hold with its group current ($(ask opened) ms); $(ask toolbox | head -n1)"
    xdotool key Escape
    wait_for 10 "the pop-out to close" no_popout
    xdotool mouseup 1
    wait_for 10 "the straightedge released" button_released 32783
    expect_tools 8 32783 7

    step "a release outside the button changes nothing"
    # shellcheck disable=SC2086
    xdotool mousemove $arrow click 1
    wait_for 10 "the arrow" tool_is 1
    # shellcheck disable=SC2086
    # Out of the button well within the hold time: a request to the driver can take longer
    # than that on a loaded machine, so the press and the move go together.
    # shellcheck disable=SC2046
    xdotool mousemove $straight mousedown 1 sleep 0.1 mousemove $(screen_point 300 200)
    wait_for 10 "the straightedge shown up" button_released 32783
    xdotool mouseup 1
    # Past the hold time in the program's own clock, with the release taken in, so that a
    # pop-out opened late would be seen.
    past_hold() { local t; t=$(ask since-press); [ -n "$t" ] && [ "$t" -ge 500 ] && program_idle; }
    wait_for 10 "the program past the hold time" past_hold
    no_popout || fail "a release outside opened the pop-out"
    expect_tools 1 32782 7

    step "with no custom tool chosen the custom-tool button opens its menu at once"
    # shellcheck disable=SC2086
    xdotool mousemove $custom mousedown 1
    wait_for 10 "the custom-tool menu" popup_open
    [ "$(ask opened-at-press)" = 1 ] || fail "the custom-tool menu waited for the hold ($(ask opened) ms)"
    ask popup-menu | grep -q '^0|Create New Tool\.\.\.|' || fail "not the custom-tool menu: $(ask popup-menu)"
    shot custom-tool-menu
    xdotool key Escape
    wait_for 10 "the menu to close" no_popup
    xdotool mouseup 1
    wait_for 10 "the custom-tool button released" button_released 32781
    expect_tools 1 32782 7
}

# The Graph menu end to end: Define Coordinate System builds the system, its grid is
# drawn at the tick spacing, and Hide Grid takes the grid away again.
has_system() { ask objects | grep -q '^8 '; }
# The menu bar's identifier of a menu code.
menu_id() { ask menus | awk -F'|' -v row="$1" '$4 == row { print $3 }'; }
# Runs the command of menu row $1 on the objects given from $4 on, selected, and waits
# until the sketch holds $2 objects ($3: what the command makes).
run_on_selection() {
    local row=$1 count=$2 what=$3
    shift 3
    ask select "$@" >/dev/null
    ask command "$(menu_id "$row")" >/dev/null
    wait_for 20 "$what" object_count_is -eq "$count"
}
# Whether any of three pixels across a screen point is not white.
marked_near() {
    local x=$1 y=$2 dx
    for dx in -1 0 1; do
        is_white "$(pixel $((x + dx)) "$y")" || return 0
    done
    return 1
}
grid_drawn_at() {
    local p
    p=$(screen_point "$1" "$2")
    # shellcheck disable=SC2086
    marked_near $p
}
grid_gone_at() { ! grid_drawn_at "$1" "$2"; }

scenario_graph_grid() {
    start_program
    wait_for 30 "the first document" has_docs 1
    step "Define Coordinate System by its menu command"
    local define
    define=$(menu_id 54)
    [ -n "$define" ] || fail "no Define Coordinate System on the menu bar"
    ask command "$define" >/dev/null
    wait_for 20 "the coordinate system" has_system
    local objects ox oy unit tick
    objects=$(ask objects)
    ox=$(awk '$1 == 1 && $2 == 36 { print int($6 + 0.5); exit }' <<<"$objects")
    oy=$(awk '$1 == 1 && $2 == 36 { print int($7 + 0.5); exit }' <<<"$objects")
    unit=$(awk '$1 == 1 && $3 == 56 { print $6; exit }' <<<"$objects")
    [ -n "$ox" ] && [ -n "$unit" ] || fail "no origin or unit point: $objects"
    # The grid's 1-2-5 ladder into 35..87.5 pixels.
    tick=$(awk -v u="$unit" -v o="$ox" 'BEGIN { s = u - o; r = 0
        while (s < 35) { f = (r == 1) ? 2.5 : 2; s *= f; r = (r + 1) % 3 }
        while (s > 87.5) { f = (r == 2) ? 0.4 : 0.5; s *= f; r = (r + 2) % 3 }
        print s }')
    local lx ly cx cy
    lx=$(awk -v o="$ox" -v t="$tick" 'BEGIN { print int(o + 2 * t + 0.5) }')
    ly=$(awk -v o="$oy" -v t="$tick" 'BEGIN { print int(o - 1.5 * t + 0.5) }')
    cx=$(awk -v o="$ox" -v t="$tick" 'BEGIN { print int(o + 1.5 * t + 0.5) }')
    step "a grid line at x = $lx; the middle of a cell is blank"
    wait_for 20 "the grid line at $lx, $ly" grid_drawn_at "$lx" "$ly"
    local p
    p=$(screen_point "$cx" "$ly")
    # shellcheck disable=SC2086
    is_white "$(pixel $p)" || fail "the middle of a cell is not blank at $p"
    shot grid

    step "Hide Grid takes the grid away, the axes stay"
    ask command "$(menu_id 56)" >/dev/null
    wait_for 20 "the grid to go" grid_gone_at "$lx" "$ly"
    ask objects | awk '$1 == 8 { print $5 }' | grep -qx 1 || fail "the system is not hidden: $(ask objects)"
    ask objects | awk '$1 == 9 && $5 != 0 { bad = 1 } END { exit bad }' || fail "an axis was hidden: $(ask objects)"

    step "the axes are still drawn through the origin"
    wait_for 10 "the x axis at $cx, $oy" grid_drawn_at "$cx" "$oy"
    wait_for 10 "the y axis at $ox, $ly" grid_drawn_at "$ox" "$ly"
    shot axes
}

