# Scenarios of what a new user meets: the recent files, the window menu, Save As, key
# texts and Shift, the document's own commands, scroll dragging and damaged files.
# Sourced by tests/gui/scenarios, which holds the shared helpers.

# The open pop-up menu's item of an identifier: text|grey|check ("" when absent).
popup_item() { ask popup-menu | awk -F'|' -v id="$1" '$3 == id { print $2 "|" $5 "|" $6; exit }'; }
# The menu bar's item of an identifier, wherever it is: text|grey|check.
bar_item() { ask menus | awk -F'|' -v id="$1" '$3 == id { print $2 "|" $5 "|" $6; exit }'; }
bar_item_grey_is() { [ "$(bar_item "$1" | cut -d'|' -f2)" = "$2" ]; }
# The window menu's entries (identifiers from 0xFE00): their texts.
window_entries() { ask menus | awk -F'|' '$3 >= 65024 && $3 < 65535 { print $2 }'; }
# The class library's recent-file commands: 0xE1E0 to 0xE1EF.
recent_first=57824
recent_last=57839
# Opens a pop-up of the menu bar with a click on its title.
open_bar_menu() {
    open_menu_by_click "$1"
}
close_menus() {
    xdotool key Escape Escape
    wait_for 10 "the menus to close" no_popup
}
item_text_is() { [ "$(popup_item "$1" | cut -d'|' -f1)" = "$2" ]; }

# The File menu lists what was saved, not copies; the list survives a restart and opens
# its documents. The window menu names a new window at once; Save As offers the title.
scenario_recent_files_and_titles() {
    local tab=$'\t'
    local file="$work/recent kite.yrn"
    start_program
    wait_for 30 "the first document" has_docs 1

    step "a second window is named in the window menu at once"
    focus_view
    xdotool key ctrl+n
    wait_for 30 "a second document" has_docs 2
    local newest
    newest=$(ask docs | sed -n 2p | cut -d'|' -f1)
    entries_named() {
        local entries
        entries=$(window_entries)
        [ "$(echo "$entries" | grep -c .)" = 2 ] && ! grep -qv '^&[0-9] .' <<<"$entries" &&
            grep -qF " $newest" <<<"$entries"
    }
    wait_for 10 "both window entries with their titles: $(window_entries | tr '\n' ' ')" entries_named

    step "Save As offers the document's own title"
    [ "$(ask build-segment 100 100 260 180)" = ok ] || fail "the segment could not be made"
    local title
    title=$(ask docs | sed -n 2p | cut -d'|' -f1)
    focus_view
    xdotool key alt+f
    xdotool key a
    wait_for 30 "the Save As dialog" dialog_open
    local box=1148
    ask dialog | grep -q '^1152|' && box=1152
    ask dialog | grep -q "^$box|[^|]*|$title.yrn|" ||
        fail "Save As offers $(ask dialog | grep "^$box|"), not $title.yrn"
    ask dialog-click 2 >/dev/null
    wait_for 30 "the dialog to close" no_dialog

    step "a saved document enters the recent files; its copy does not"
    ask command 57604 >/dev/null
    answer_file_dialog "$(windows_path "$file")"
    wait_for 30 "the file on disk" test -s "$file"
    # Opened again while open: it opens as a copy, with a name of no file.
    ask command 57601 >/dev/null
    answer_file_dialog "$(windows_path "$file")"
    wait_for 30 "the notice of the copy" has_alerts 1
    dismiss_alert
    wait_for 30 "the copy" has_docs 3
    open_bar_menu 0
    local first
    first=$(popup_item $recent_first | cut -d'|' -f1)
    case "$first" in "&1 "*"recent kite.yrn") ;; *) fail "the first recent file is '$first'" ;; esac
    # Only the names count: the prefix's list also holds files of other scenarios, in folders
    # of their own names.
    if ask popup-menu | awk -F'|' -v first=$recent_first -v last=$recent_last '$3 >= first && $3 <= last { print $2 }' |
        sed 's/.*\\//' | grep -qi copy; then
        fail "a copy entered the recent files: $(ask popup-menu | awk -F'|' -v first=$recent_first -v last=$recent_last '$3 >= first && $3 <= last')"
    fi
    shot recent-files
    close_menus

    step "after a restart the recent file is listed and opens"
    end_program
    wait_for 30 "the program to end" bash -c "! kill -0 $program_pid 2>/dev/null"
    start_program
    wait_for 30 "the first document" has_docs 1
    open_bar_menu 0
    first=$(popup_item $recent_first | cut -d'|' -f1)
    case "$first" in "&1 "*"recent kite.yrn") ;; *) fail "after a restart the first recent file is '$first'" ;; esac
    local at
    at=$(ask popup-menu | awk -F'|' -v id=$recent_first '$1 == 0 { n++ } $1 == 0 && $3 == id { print n - 1 }')
    # shellcheck disable=SC2046
    xdotool mousemove $(ask popup-rect "$at" | centre) click 1
    wait_for 30 "the recent document opened" has_docs 2
    ask docs | grep -q "^recent kite.yrn|" || fail "not the recent document: $(ask docs)"
    [ "$(alert_count)" = 0 ] || fail "opening the recent file alerted: $(ask alerts)"
    : "$tab"
}

# Shift and the key texts, the document's own commands, scroll dragging.
scenario_keys_commands_and_scrolling() {
    local tab=$'\t'
    start_with_segment
    local a b
    a=$(screen_point 100 100)
    b=$(screen_point 260 180)

    step "shift-click selection, Shift released: the Construct menu's key text has no Shift"
    [ "$(ask build-segment 100 220 260 260)" = ok ] || fail "the second segment could not be made"
    wait_for 10 "six objects" object_count_is -eq 6
    local c
    c=$(screen_point 100 220)
    # shellcheck disable=SC2086
    xdotool mousemove $a click 1
    wait_for 10 "the first point selected" selection_is "0 "
    # A third point turns the item's text into the plural while Shift is down.
    # shellcheck disable=SC2086
    xdotool mousemove $b keydown shift click 1 sleep 0.2 mousemove $c click 1
    wait_for 10 "three points selected" selection_is "0 1 3 "
    settle
    xdotool keyup shift
    settle
    open_bar_menu 3
    local segment
    segment=$(menu_id 3)
    case "$(popup_item "$segment" | cut -d'|' -f1)" in
        *"${tab}Ctrl+L") ;;
        *) fail "the Segment item reads '$(popup_item "$segment")' with Shift up" ;;
    esac
    shot construct-menu
    close_menus

    step "Increase and Decrease Size are enabled while a selected text has a style"
    # A measurement of the segment, selected, gives the Text pop-up something to style.
    focus_view
    ask select 2 >/dev/null
    ask command "$(menu_id 32)" >/dev/null
    wait_for 10 "the segment's length" object_count_is -eq 7
    ask select 6 >/dev/null
    xdotool key alt+d
    wait_for 10 "the Display menu" popup_open
    xdotool key x
    text_popup_open() { ask popup-menu | grep -q '|32892|'; }
    wait_for 10 "the Text pop-up" text_popup_open
    wait_for 10 "Increase Size enabled" bar_item_grey_is 32892 0
    bar_item_grey_is 32893 0 || fail "Decrease Size is grey: $(bar_item 32893)"
    shot text-popup
    close_menus

    step "the stop-all key stops a running animation"
    focus_view
    ask select 0 >/dev/null
    ask command "$(menu_id 26)" >/dev/null
    wait_for 10 "Stop Animation enabled" menu_row_grey_is 66 0
    xdotool key ctrl+backslash
    wait_for 10 "Stop Animation grey again" menu_row_grey_is 66 1

    step "an Alt drag scrolls the sketch with the pointer"
    # The animation moved A: the segment's middle is wherever A and B are now.
    local mx my
    read -r mx my <<<"$(ask objects | sed -n 1,2p | awk '{ x += $6; y += $7 } END { print int(x / 2 + 0.5), int(y / 2 + 0.5) }')"
    local before after bx by ax ay
    before=$(screen_point "$mx" "$my")
    read -r bx by <<<"$before"
    local from to
    from=$(screen_point 300 200)
    to=$(screen_point 340 230)
    # shellcheck disable=SC2086
    xdotool mousemove $from keydown alt mousedown 1 sleep 0.2 mousemove $(screen_point 320 215) sleep 0.1 \
            mousemove $to sleep 0.2 mouseup 1 keyup alt
    xdotool key Escape
    moved() { [ "$(screen_point "$mx" "$my")" != "$before" ]; }
    wait_for 10 "the view to scroll" moved
    after=$(screen_point "$mx" "$my")
    read -r ax ay <<<"$after"
    [ $((ax - bx)) -ge 38 ] && [ $((ax - bx)) -le 42 ] && [ $((ay - by)) -ge 28 ] && [ $((ay - by)) -le 32 ] ||
        fail "the sketch moved from $before to $after, not by (40, 30)"
    # B never moved: its disc is drawn at its new place. A stopped wherever the animation
    # left it, so the line is looked for in the pixel column through the middle, at the
    # row the line passes and one either side (a one-pixel line at a rounded point may
    # miss that point).
    wait_for 10 "B drawn where it moved" at_sketch_point dark_at 260 180
    local row
    row=$(ask objects | sed -n 1,2p | awk -v mx="$mx" '{ x[NR] = $6; y[NR] = $7 }
        END { printf "%.0f\n", y[1] + (y[2] - y[1]) * (mx - x[1]) / (x[2] - x[1]) }')
    wait_for 10 "the segment drawn where it moved" at_sketch_point dark_in_column "$mx" "$row"
    shot scrolled
}
# Whether any of the pixels (X, Y - 1), (X, Y), (X, Y + 1) is dark, from one screenshot.
dark_in_column() {
    import -window root "$work/column.png"
    local dy
    for dy in -1 0 1; do
        is_dark "$(convert "$work/column.png" -format "%[fx:int(255*p{$1,$(($2 + dy))}.r)],%[fx:int(255*p{$1,$(($2 + dy))}.g)],%[fx:int(255*p{$1,$(($2 + dy))}.b)]" info:)" &&
            return 0
    done
    return 1
}
menu_row_grey_is() { [ "$(menu_row "$1" | cut -d'|' -f2)" = "$2" ]; }

# Files cut short anywhere are damaged (never another version, never a partial copy);
# problems have a single Cancel button, notices a single OK button.
scenario_damaged_files() {
    local seed="$top/fuzz/seeds/document_read_fuzz/every_kind"
    local newer="$work/newer.yrn" noise="$work/noise.yrn"
    local cuts=(20 300 1200 2100)
    for n in "${cuts[@]}"; do head -c "$n" "$seed" >"$work/cut$n.yrn"; done
    head -c 3000 /dev/urandom >"$noise"
    printf '\x01\x02\x03\x04' | dd of="$noise" bs=1 conv=notrunc status=none
    cp "$top/fuzz/seeds/document_read_fuzz/one_page" "$newer"
    printf '\x05' | dd of="$newer" bs=1 seek=12 conv=notrunc status=none

    start_program
    wait_for 30 "the first document" has_docs 1
    local docs_before
    docs_before=$(ask docs)
    # Opens a file and checks its alert: the text wanted and the one button it shows.
    open_expecting() {
        local path=$1 text=$2 button=$3 other=$4
        local alerts
        alerts=$(alert_count)
        ask command 57601 >/dev/null
        answer_file_dialog "$(windows_path "$path")"
        wait_for 30 "the alert of $(basename "$path")" has_alerts $((alerts + 1))
        ask alerts | tail -n1 | grep -qF "$text" ||
            fail "$(basename "$path"): alert '$(ask alerts | tail -n1)', not '$text'"
        wait_for 10 "the alert's buttons" dialog_open
        local controls
        controls=$(ask dialog)
        # Shown buttons: the alert's template holds every button, the unused ones hidden.
        shown_button() { awk -F'|' -v id="$1" '$1 == id && $2 == "Button" && $5 == 1' <<<"$controls" | grep -q .; }
        shown_button "$button" || fail "$(basename "$path"): no button $button: $controls"
        if shown_button "$other"; then
            fail "$(basename "$path"): a button $other as well: $controls"
        fi
        ask dialog-click "$button" >/dev/null
        wait_for 30 "the alert to close" no_dialog
    }
    for n in "${cuts[@]}"; do
        step "cut at $n bytes: damaged"
        open_expecting "$work/cut$n.yrn" "That document appears to be damaged, and cannot be opened." 2 1
        [ "$(ask docs)" = "$docs_before" ] || fail "a document opened from a file cut at $n bytes: $(ask docs)"
    done
    step "random bytes: not a document"
    open_expecting "$noise" "That document is not a Velmora document." 2 1
    [ "$(ask docs)" = "$docs_before" ] || fail "a document opened from random bytes: $(ask docs)"
    step "a newer document: a notice with OK, and a copy"
    open_expecting "$newer" "Document Notice" 1 2
    wait_for 30 "the copy" has_docs 2
}

# The items whose commands change with Shift read as the Shift form while Shift is held,
# and so do the key texts beside every item: as the menu opens, and as Shift is pressed
# or let go while it is open (the item clicked is then the command it names).
scenario_shift_menu_texts() {
    local tab=$'\t'
    local row menu plain shifted key keyed letter id other
    for program in figmantle figlate; do
        start_program
        wait_for 30 "the first document" has_docs 1
        if [ "$program" = figmantle ]; then
            row=74 menu=1 plain="Pre&ferences..." shifted="Advanced Pre&ferences..." key=97 keyed="Cu&t${tab}" letter=X
        else
            row=18 menu=0 plain="Save &As..." shifted="Save &As HTML..." key=22 keyed="&New Sketch${tab}" letter=N
        fi
        id=$(menu_id "$row")
        other=$(menu_id "$key")
        [ -n "$id" ] && [ -n "$other" ] || fail "no item of row $row or $key: $(ask menus | tr '\n' ' ')"
        # What the two items last showed, for the message of a step that times out.
        seen_texts() { echo "$(popup_item "$id" | cut -d'|' -f1) / $(popup_item "$other" | cut -d'|' -f1)"; }
        texts_are() { [ "$(seen_texts)" = "$1 / $2" ]; }
        shift_texts() { texts_are "$shifted" "${keyed}Shift+Ctrl+$letter"; }
        plain_texts() { texts_are "$plain" "${keyed}Ctrl+$letter"; }
        expect_texts() { wait_for_or_not 10 "${1}_texts" || fail "not the $1 texts: $(seen_texts)"; }

        step "$program: Shift held as menu $menu opens: '$shifted' and Shift key texts"
        focus_view
        xdotool keydown shift
        settle
        open_bar_menu "$menu"
        expect_texts shift
        shot "$program-shift-menu"

        step "$program: Shift let go in the open menu: '$plain' and plain key texts"
        xdotool keyup shift
        expect_texts plain

        step "$program: Shift pressed in the open menu: the Shift texts again"
        xdotool keydown shift
        expect_texts shift
        xdotool keyup shift
        expect_texts plain
        close_menus
        end_program
        wait "$program_pid" 2>/dev/null || true
    done
}

# Where the line under an open menu item's key letter lies against the letters: "ok" when
# it ends within a pixel of the item's last letter or before, else what was found. The
# line is the lowest row of dark pixels in the item (the items looked at have no
# descenders); the letters are the dark pixels above it.
key_line_within_text() {
    local l t r b
    read -r l t r b <<<"$(ask popup-rect "$1")"
    import -window root "$work/item.png"
    convert "$work/item.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage -colorspace Gray -threshold 50% \
        -depth 8 txt:- |
        awk -F'[,: ]+' 'NR > 1 && $0 ~ /#000000|black/ { dark[$1 "," $2] = 1; if ($2 > lowest) lowest = $2 }
            END {
                for (k in dark) { split(k, p, ","); x = p[1]; y = p[2]
                    if (y == lowest) { if (x > line_end) line_end = x; n++ }
                    else if (x > text_end) text_end = x }
                if (n == 0) print "no line"
                else if (line_end <= text_end + 1) print "ok"
                else print "the line ends at " line_end ", the letters at " text_end }'
}

# An item's key letter is underlined under itself, the last letter of a word too.
scenario_menu_key_letters() {
    start_with_segment
    step "Display > Line Width with the segment selected: Dashed, Thin, Thick"
    ask select 2 >/dev/null
    open_menu_by_click 2
    local at
    at=$(ask popup-menu | awk -F'|' '$1 == 0 { n++ } $1 == 0 && $2 == "Line &Width" { print n - 1; exit }')
    [ -n "$at" ] || fail "no Line Width pop-up: $(ask popup-menu)"
    # shellcheck disable=SC2046
    xdotool mousemove $(ask popup-rect "$at" | centre) sleep 0.3 click 1
    line_width_open() { ask popup-menu | grep -q '|Thi&n|'; }
    wait_for 10 "the Line Width pop-up" line_width_open
    local text position found
    for text in "&Dashed" "Thi&n" "Thic&k"; do
        position=$(ask popup-menu | awk -F'|' -v t="$text" '$1 == 0 { n++ } $1 == 0 && $2 == t { print n - 1; exit }')
        [ -n "$position" ] || fail "no item $text: $(ask popup-menu)"
        [ "$(ask popup-menu | awk -F'|' -v t="$text" '$2 == t { print $5 }')" = 0 ] || fail "$text is grey"
        # Polled: the pop-up may not be painted yet when it is first seen.
        line_under_letter() { found=$(key_line_within_text "$position"); [ "$found" = ok ]; }
        wait_for_or_not 10 line_under_letter || fail "$text: $found"
    done
    shot line-width
    xdotool key Escape Escape Escape
    wait_for 10 "the menus to close" no_popup
}

# The ink of an item of the open pop-up menu, as runs of columns that hold dark or grey
# pixels (x from the item's left edge): "first-last" runs, in order, then "|" and the
# item's width.
item_ink_runs() {
    local l t r b
    read -r l t r b <<<"$(ask popup-rect "$1")"
    import -window root "$work/item.png"
    convert "$work/item.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage -colorspace Gray -threshold 75% \
        -negate -scale "$((r - l))x1!" -depth 8 txt:- |
        awk -F'[,: ]+' -v w=$((r - l)) 'NR > 1 { ink[$1] = ($0 !~ /#000000|black|gray\(0\)/) }
            END { s = -1; for (x = 0; x <= w; ++x) {
                    if (x < w && ink[x]) { if (s < 0) s = x; e = x }
                    else if (s >= 0) { printf "%d-%d ", s, e; s = -1 } }
                  printf "|%d\n", w }'
}
# Where an item's key text begins: the first run after a gap of at least 8 columns.
key_start() {
    awk -F'|' '{ n = split($1, run, " "); last = -100
                 for (i = 1; i <= n; ++i) { split(run[i], p, "-"); if (last >= 0 && p[1] - last > 8) { print p[1]; exit } last = p[2] } }' <<<"$1"
}
# An item's last inked column and its width.
ink_end() { awk -F'|' '{ n = split($1, run, " "); split(run[n], p, "-"); print p[2] }' <<<"$1"; }
# Whether an item's text stops short of a key column: no ink in the 3 columns before it.
clear_before() {
    awk -F'|' -v k="$2" '{ n = split($1, run, " "); for (i = 1; i <= n; ++i) { split(run[i], p, "-")
                           if (p[1] < k && p[2] >= k - 3) exit 1 } }' <<<"$1"
}

# Shift pressed or let go in an open menu changes its texts and key texts; the menu has
# room for both forms, so that no text runs into its key text and no key text is cut off
# at the menu's edge. Edit menu, both programs, with a long undo and redo.
scenario_shift_menu_widths() {
    local undo redo cut runs key cut_key_ink
    for program in figmantle figlate; do
        start_program
        wait_for 30 "the first document" has_docs 1
        [ "$(ask build-segment 100 100 260 180)" = ok ] || fail "the segment could not be made"
        ask select 0 >/dev/null
        ask command "$(menu_id 49)" >/dev/null
        wait_for 20 "a first button" object_count_is -eq 4
        ask select 1 >/dev/null
        ask command "$(menu_id 49)" >/dev/null
        wait_for 20 "a second button" object_count_is -eq 5
        ask command "$(menu_id 23)" >/dev/null
        wait_for 20 "one button undone" object_count_is -eq 4

        step "$program: Shift held as Edit opens, then let go: the long undo and redo stop short of their key texts"
        focus_view
        xdotool keydown shift
        settle
        open_bar_menu 1
        undo=$(popup_position 23) redo=$(popup_position 24) cut=$(popup_position 98)
        [ -n "$undo" ] && [ -n "$redo" ] && [ -n "$cut" ] || fail "no Undo, Redo or Cut: $(ask popup-menu)"
        wait_for 10 "Undo All" item_text_is "$(menu_id 23)" "&Undo All"$'\t'"Shift+Ctrl+Z"
        settle
        cut_key_ink=$(($(ink_end "$(item_ink_runs "$cut")") - $(key_start "$(item_ink_runs "$cut")")))
        xdotool keyup shift
        long_undo() { [[ "$(popup_item "$(menu_id 23)" | cut -d'|' -f1)" == "&Undo Construct"*$'\t'"Ctrl+Z" ]]; }
        wait_for 10 "the long Undo: $(popup_item "$(menu_id 23)")" long_undo
        settle
        shot "$program-let-go"
        key=$(key_start "$(item_ink_runs "$cut")")
        [ -n "$key" ] || fail "no key text beside Cut: $(item_ink_runs "$cut")"
        runs=$(item_ink_runs "$undo")
        clear_before "$runs" "$key" || fail "Undo runs into its key text at $key: $runs"
        runs=$(item_ink_runs "$redo")
        clear_before "$runs" "$key" || fail "Redo runs into its key text at $key: $runs"
        close_menus

        step "$program: Edit opened plainly, then Shift pressed: the Shift key texts are whole"
        focus_view
        open_bar_menu 1
        settle
        xdotool keydown shift
        wait_for 10 "Undo All" item_text_is "$(menu_id 23)" "&Undo All"$'\t'"Shift+Ctrl+Z"
        settle
        shot "$program-pressed"
        runs=$(item_ink_runs "$cut")
        [ $(($(ink_end "$runs") - $(key_start "$runs"))) = "$cut_key_ink" ] ||
            fail "Cut's key text is cut off: $runs (whole: $cut_key_ink columns)"
        xdotool keyup shift
        close_menus
        end_program
        wait "$program_pid" 2>/dev/null || true
    done
}
