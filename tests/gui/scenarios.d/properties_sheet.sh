# The Properties sheet as a user meets it: opened from Edit > Properties..., its pages
# driven with the mouse and keys, retargeted by clicks in the sketch and from the Object
# page's Parents menu.

ps_sheet() { ask sheet; }
ps_sheet_open() { [ "$(ask sheet)" != none ]; }
ps_sheet_closed() { [ "$(ask sheet)" = none ]; }
ps_tabs() { ask sheet | sed 1d | cut -d'|' -f1 | paste -sd,; }
ps_tabs_are() { [ "$(ps_tabs)" = "$1" ]; }
ps_active_is() { [ "$(ask sheet | head -n1 | cut -d'|' -f2)" = "$1" ]; }
ps_title() { ask sheet | head -n1 | cut -d'|' -f1; }
ps_title_is() { [ "$(ps_title)" = "$1" ]; }
ps_enabled() { [ "$(ask sheet | head -n1 | cut -d'|' -f3)" = 1 ]; }
ps_hidden() { ask objects | sed -n "$(($1 + 1))p" | cut -d' ' -f5; }
ps_hidden_is() { [ "$(ps_hidden "$1")" = "$2" ]; }

# A control of the open sheet: its line of "ask dialog" (id|class|text|l t r b|shown|enabled|checked|focus).
ps_control() { ask dialog | grep "^$1|" | head -n1; }
ps_control_text() { ps_control "$1" | cut -d'|' -f3; }
ps_control_checked() { ps_control "$1" | cut -d'|' -f7; }
ps_control_enabled() { ps_control "$1" | cut -d'|' -f6; }
# Clicks the middle of a control of the open sheet.
ps_click() {
    local l t r b
    read -r l t r b <<<"$(ps_control "$1" | cut -d'|' -f4)"
    [ -n "$b" ] || fail "no control $1 in the sheet: $(ask dialog)"
    click_taken mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
}
# Drops down the list of combo box $1 with a click, takes its row $2 (0 the first) by the
# keys, and waits for the box to read $3 with its list closed.
ps_list_dropped() { [ "$(ps_control_checked "$1")" = 1 ]; }
ps_list_reads() { [ "$(ps_control_checked "$1")" = 0 ] && [ "$(ps_control_text "$1")" = "$2" ]; }
ps_choose_in_list() {
    ps_click "$1"
    wait_for 10 "the list of control $1 dropped down" ps_list_dropped "$1"
    xdotool key Home $(printf 'Down %.0s' $(seq 1 "$2")) Return
    wait_for 10 "control $1 to read '$3' with its list closed" ps_list_reads "$1" "$3"
}
# Clicks the left part of a check box or radio (its box, not its text's far end).
ps_click_box() {
    local l t r b
    read -r l t r b <<<"$(ps_control "$1" | cut -d'|' -f4)"
    [ -n "$b" ] || fail "no control $1 in the sheet"
    click_taken mousemove $((l + 6)) $(((t + b) / 2)) click 1
}

# Edit > Properties... on the selected object; waits for the sheet.
ps_open() {
    ask command "$(menu_id 75)" >/dev/null
    wait_for 20 "the Properties sheet" ps_sheet_open
}

# Dark pixels in the 60 x 60 box around a screen point.
ps_ink_at() {
    import -window root "$work/ink.png"
    convert "$work/ink.png" -crop "60x60+$(($1 - 30))+$(($2 - 30))" +repage -threshold 90% -negate \
        -format "%[fx:int(mean*w*h+0.5)]" info:
}
ps_more_ink() { [ "$(ps_ink_at "$1" "$2")" -gt "$3" ]; }
ps_ink_back() { [ "$(ps_ink_at "$1" "$2")" -le "$3" ]; }

# Moves to the sheet's tab at a position with Ctrl+Tab, as the keyboard does.
ps_tab_to() {
    local n=0
    while ! ps_active_is "$1" && [ $n -lt 14 ]; do
        xdotool key ctrl+Tab
        # Each key taken in before the page is read again, however slowly.
        settle
        n=$((n + 1))
    done
    ps_active_is "$1" || fail "tab $1 not reached: $(ps_sheet)"
}
# Replaces the text of an edit of the sheet by typing.
ps_type_into() {
    ps_click "$1"
    xdotool key End shift+Home
    xdotool type --delay 60 "$2"
}
ps_cancel() {
    ps_click 2
    wait_for 10 "the sheet to close" ps_sheet_closed
}
ps_ok() {
    ps_click 1
    wait_for 10 "the sheet to close" ps_sheet_closed
}
ps_layout_text() { ask styles | sed -n "$(($1 + 1))p" | awk -F'|' '{ print $NF }'; }

scenario_properties_sheet() {
    start_with_segment
    local a=0 seg=2 before x y ink n text
    step "Edit > Properties... on A: the Object and Label pages, the caption naming A"
    ask select $a >/dev/null
    before=$(ask undo)
    ps_open
    ps_tabs_are "Object,Label" || fail "tabs: $(ps_sheet)"
    ps_title_is "Properties of Point #1" || fail "caption: $(ps_sheet)"
    [ "$(ps_control_text 1015)" = "No Parents" ] || fail "A has no parents: $(ps_control 1015)"

    step "P typed on the Label page with Show Label; Cancel keeps A as it was, with no undo step"
    read -r x y <<<"$(screen_point 100 100)"
    ink=$(ps_ink_at "$x" "$y")
    ps_tab_to 1
    ps_type_into 1064 P
    [ "$(ps_control_checked 1065)" = 1 ] || ps_click_box 1065
    ps_cancel
    [ "$(ask undo)" = "$before" ] || fail "Cancel left an undo step: $(ask undo)"
    ps_ink_back "$x" "$y" $((ink + 3)) || fail "Cancel left a label beside A"

    step "P again with OK: the label shows beside A and names it in the sheet"
    ps_open
    ps_active_is 1 || fail "the sheet did not open on the Label page shown last: $(ps_sheet)"
    ps_type_into 1064 P
    [ "$(ps_control_checked 1065)" = 1 ] || ps_click_box 1065
    ps_ok
    wait_for 10 "the label P beside A" ps_more_ink "$x" "$y" $((ink + 5))
    ps_open
    ps_title_is "Properties of Point P" || fail "caption after OK: $(ps_sheet)"

    step "Style... on the Label page runs the Text Style dialog; the sheet is enabled after it"
    ps_click 1067
    text_style_open() { ask dialog | head -n1 | grep -q "Text Style"; }
    wait_for 10 "the Text Style dialog" text_style_open
    ps_enabled && fail "the sheet stayed enabled under the Text Style dialog"
    xdotool key Escape
    wait_for 10 "the sheet again" ps_sheet_open
    wait_for 5 "the sheet enabled again" ps_enabled

    step "Hidden with OK hides A; one Undo shows it again"
    ps_tab_to 0
    ps_click_box 1066
    before=$(ask undo)
    ps_ok
    wait_for 10 "A hidden" ps_hidden_is $a 1
    ask command "$(menu_id 23)" >/dev/null
    wait_for 10 "A shown by Undo" ps_hidden_is $a 0
    [ "$(ask undo)" = "$before" ] || fail "one Undo left: $(ask undo)"

    step "a click on the segment retargets the open sheet, the Object page staying"
    ask select $a >/dev/null
    ps_open
    ps_tab_to 1
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point 120 110)
    sleep 0.3
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point 121 110) click 1
    segment_shown() { ps_title | grep -q "Segment"; }
    wait_for 10 "the segment's properties" segment_shown
    ps_active_is 0 || fail "the sheet left the Object page: $(ps_sheet)"
    [ "$(ps_control_text 1015)" = "Parents" ] || fail "the segment's parents: $(ps_control 1015)"

    step "a parent from the Parents menu retargets the sheet to that point"
    ps_click 1015
    wait_for 10 "the Parents menu" popup_open
    read -r l t r b <<<"$(ask popup-rect 2)"
    xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
    point_shown() { ps_title | grep -q "Point"; }
    wait_for 10 "the parent's properties" point_shown
    ps_active_is 0 || fail "the sheet left the Object page: $(ps_sheet)"
    ps_tabs_are "Object,Label" || fail "tabs after the parent: $(ps_sheet)"
    ps_cancel

    step "a length at thousandths shows three decimals"
    n=$(ask objects | grep -c .)
    ask select $seg >/dev/null
    ask command "$(menu_id 32)" >/dev/null
    wait_for 20 "the length" object_count_is -eq $((n + 1))
    ask select $n >/dev/null
    text=$(ps_layout_text $n)
    ps_open
    ps_tabs_are "Object,Label,Value" || fail "the length's tabs: $(ps_sheet)"
    ps_tab_to 2
    [ "$(ps_control_checked 1266)" = 1 ] || fail "the length does not show its original name: $(ps_control 1266)"
    step "a label typed for the length moves its Value page to Current Label, the third radio"
    ps_tab_to 1
    ps_type_into 1064 len
    ps_tab_to 2
    [ "$(ps_control_checked 1268)" = 1 ] || fail "Current Label is not chosen: $(ask dialog | grep '^126[678]|')"
    step "thousandths"
    ps_choose_in_list 1078 3 thousandths
    ps_ok
    three_decimals() { ps_layout_text $n | grep -Eq '[0-9]\.[0-9]{3}[^0-9]'; }
    wait_for 10 "thousandths, was $text" three_decimals

    step "a table tracking the length: hundred thousandths reach its last row at OK"
    ask select $n >/dev/null
    ask command "$(menu_id 109)" >/dev/null
    wait_for 20 "the table" object_count_is -eq $((n + 2))
    local table=$((n + 1))
    tracked_decimals() { ask table-cells $table | tail -n1 | grep -Eq "[0-9]\.[0-9]{$1}([^0-9]|\$)"; }
    wait_for 10 "the tracked row at thousandths" tracked_decimals 3
    ask select $n >/dev/null
    ps_open
    ps_tab_to 2
    ps_choose_in_list 1078 5 "hundred thousandths"
    ps_ok
    wait_for 10 "the tracked row at hundred thousandths" tracked_decimals 5
    ps_layout_text $n | grep -Eq '[0-9]\.[0-9]{5}[^0-9]' || fail "the length itself: $(ps_layout_text $n)"
    # What is made from here on comes after the table.
    n=$((n + 1))

    step "a locus's Plot page refuses too many samples and stays"
    ask select $seg >/dev/null
    ask command "$(menu_id 0)" >/dev/null
    wait_for 20 "P on the segment" object_count_is -eq $((n + 2))
    ask select $((n + 1)) 1 >/dev/null
    ask command "$(menu_id 3)" >/dev/null
    wait_for 20 "the segment from P" object_count_is -eq $((n + 3))
    ask select $((n + 2)) >/dev/null
    ask command "$(menu_id 1)" >/dev/null
    wait_for 20 "its midpoint" object_count_is -eq $((n + 4))
    ask select $((n + 3)) $((n + 1)) >/dev/null
    ask command "$(menu_id 19)" >/dev/null
    wait_for 20 "the locus" object_count_is -eq $((n + 5))
    ask select $((n + 4)) >/dev/null
    ps_open
    ps_tabs_are "Object,Label,Plot" || fail "the locus's tabs: $(ps_sheet)"
    ps_tab_to 2
    ps_type_into 1075 9999999
    xdotool key ctrl+Tab
    range_box() { ask alerts | grep -q "Please type a value between 10 and" || ask dialog | grep -q "Please type a value between 10 and"; }
    wait_for 10 "the range message" range_box
    ask dialog | grep "Please type" | head -n1
    xdotool key Return
    wait_for 10 "the sheet again" ps_sheet_open
    ps_active_is 2 || fail "the refused page was left: $(ps_sheet)"
    ps_cancel

    step "an Animate button's page grows the sheet, shows the path's controls and shrinks back"
    n=$(ask objects | grep -c .)
    [ "$(ask build-buttons animate)" = ok ] || fail "no Animate button"
    local button w0 h0 w1 h1 l t r b
    button=$(($(ask objects | grep -c .) - 1))
    ask select $button >/dev/null
    ps_open
    ps_tabs_are "Object,Label,Animate" || fail "the button's tabs: $(ps_sheet)"
    ps_tab_to 0
    read -r l t r b <<<"$(ask dialog-rect)"
    w0=$((r - l)); h0=$((b - t))
    ps_tab_to 2
    settle
    read -r l t r b <<<"$(ask dialog-rect)"
    w1=$((r - l)); h1=$((b - t))
    [ $w1 -gt $w0 ] && [ $h1 -gt $h0 ] || fail "the sheet did not grow: $w0 x $h0 -> $w1 x $h1"
    [ "$(ps_control 1330 | cut -d'|' -f5)" = 1 ] || fail "no direction for a point on a circle: $(ps_control 1330)"
    [ "$(ps_control_text 1330)" = "counter-clockwise" ] || [ "$(ps_control_text 1330)" = "clockwise" ] ||
        fail "the direction is not told round the circle: $(ps_control 1330)"
    [ "$(ps_control 1324 | cut -d'|' -f5)" = 0 ] || fail "a point shows the number range: $(ps_control 1324)"
    [ "$(ps_control 1293 | cut -d'|' -f5)" = 1 ] || fail "no target list"
    shot animate_page
    ps_tab_to 0
    settle
    read -r l t r b <<<"$(ask dialog-rect)"
    [ $((r - l)) = $w0 ] && [ $((b - t)) = $h0 ] || fail "the sheet did not shrink back: $((r - l)) x $((b - t))"
    ps_cancel

    step "a link button in a one-page document offers only the URL"
    [ "$(ask build-buttons "address:http://example.org/")" = ok ] || fail "no link button"
    button=$(($(ask objects | grep -c .) - 1))
    ask select $button >/dev/null
    ps_open
    ps_tabs_are "Object,Label,Link" || fail "the link's tabs: $(ps_sheet)"
    ps_tab_to 2
    [ "$(ps_control 1212 | cut -d'|' -f5)" = 1 ] || fail "no one-page text: $(ps_control 1212)"
    [ "$(ps_control 1213 | cut -d'|' -f5)" = 0 ] || fail "a page choice in a one-page document"
    [ "$(ps_control_enabled 1203)" = 0 ] || fail "Page: stays enabled: $(ps_control 1203)"
    [ "$(ps_control_checked 1204)" = 1 ] || fail "URL is not chosen: $(ps_control 1204)"
    ps_cancel

    step "a parameter's page tells units per second or units each step"
    [ "$(ask build-parameter 3)" = ok ] || fail "no parameter"
    ask select $(($(ask objects | grep -c .) - 1)) >/dev/null
    ps_open
    ps_tab_to "$(($(ask sheet | sed 1d | grep -c .) - 1))"
    ps_tabs | grep -q "Parameter$" || fail "no Parameter page: $(ps_sheet)"
    ps_click_box 1267
    [ "$(ps_control_text 1308)" = "units each" ] || fail "Discretely: $(ps_control 1308)"
    ps_click_box 1266
    [ "$(ps_control_text 1308)" = "units per" ] || fail "Continuously: $(ps_control 1308)"
    ps_cancel

    step "a presentation's page trades Stop After for Pause Between Actions when made sequential"
    [ "$(ask build-buttons present)" = ok ] || fail "no presentation"
    ask select $(($(ask objects | grep -c .) - 1)) >/dev/null
    ps_open
    ps_tab_to 2
    ps_tabs | grep -q "Presentation$" || fail "no Presentation page: $(ps_sheet)"
    shown() { [ "$(ps_control "$1" | cut -d'|' -f5)" = "$2" ]; }
    shown 1335 1 && shown 1333 0 && shown 1337 0 || fail "simultaneous: $(ask dialog | grep '^133[0-9]|')"
    ps_click_box 1306
    wait_for 5 "the pause group" shown 1333 1
    shown 1335 0 && shown 1266 0 || fail "sequential keeps Stop After: $(ps_control 1335)"
    ps_cancel

    step "a link to a page named with an ampersand; its menu shows the highlighted page, then the first again"
    [ "$(ask add-page "Second & Third")" = ok ] || fail "no second page"
    [ "$(ask build-buttons link)" = ok ] || fail "no link to a page"
    button=$(($(ask objects | grep -c .) - 1))
    ask select $button >/dev/null
    ps_open
    ps_tab_to 2
    [ "$(ps_control_text 1213)" = "Second && Third" ] || fail "the page's name: $(ps_control 1213)"
    [ "$(ps_control 1212 | cut -d'|' -f5)" = 0 ] || fail "the one-page text shows"
    page_is() { [ "$(ask docs | head -n1 | cut -d'|' -f5)" = "$1" ]; }
    page_is 0 || fail "not on the first page: $(ask docs)"
    ps_click 1213
    wait_for 10 "the page menu" popup_open
    read -r l t r b <<<"$(ask popup-rect 0)"
    xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2))
    wait_for 10 "the highlighted page shown" page_is 1
    xdotool key Escape
    wait_for 10 "the first page again" page_is 0
    wait_for 10 "the sheet" ps_sheet_open
    ps_cancel

    step "a label of 300 characters typed for A: the field stops at the 255 a label holds, and A's label is what it shows"
    ask select $a >/dev/null
    ps_open
    ps_tab_to 1
    local long
    long=$(printf 'label%03d ' $(seq 1 34) | cut -c1-300)
    ps_click 1064
    xdotool key End shift+Home
    xdotool type --delay 5 "$long"
    settle
    text=$(ps_control_text 1064)
    [ "${#text}" = 255 ] || fail "the label field holds ${#text} characters of the 300 typed"
    ps_ok
    [ "$(ask labels | sed -n "$((a + 1))p" | cut -d'|' -f2-)" = "$text" ] ||
        fail "A's label is not the field's text: $(ask labels | sed -n "$((a + 1))p" | cut -c1-80)"
}

# A value the Value page refuses (Enter over "1/0": its alert, answered) leaves the page's
# own greys as they were: a parameter has no "Original Calculation" to choose, before the
# refusal, after it and while a value it takes is typed. (The refusal ended the save before
# the page put its own states back: the radio came back enabled.)
scenario_value_page_refusal() {
    start_program
    wait_for 30 "the first document" has_docs 1
    new_parameter_valued 2 1
    ask select 0 >/dev/null
    ps_open
    ps_tab_to 2
    [ "$(ps_control_text 1266)" = "&Original Calculation" ] || fail "the first radio: $(ps_control 1266)"
    [ "$(ps_control_enabled 1266)" = 0 ] || fail "Original Calculation is enabled at the start: $(ps_control 1266)"

    step "\"1/0\" and Enter: the alert, answered; Original Calculation stays grey"
    ps_type_into 1252 "1/0"
    xdotool key Return
    alert_up() { [ "$(ask dialog | head -n1)" = "Value Needed" ]; }
    wait_for 10 "the alert" alert_up
    ask dialog-click 1 >/dev/null
    sheet_again() { ask dialog | grep -q '^1252|'; }
    wait_for 10 "the sheet in front again" sheet_again
    [ "$(ps_control_enabled 1266)" = 0 ] || fail "the refusal enabled Original Calculation: $(ps_control 1266)"

    step "a value it takes typed: still grey; OK keeps it"
    ps_type_into 1252 "3"
    settle
    [ "$(ps_control_enabled 1266)" = 0 ] || fail "typing enabled Original Calculation: $(ps_control 1266)"
    ps_ok
    value_3() { ask values | awk '$1 == 0 { found = 1; exit !($2 + 0 == 3) } END { if (!found) exit 1 }'; }
    wait_for 10 "the parameter's value 3" value_3
}

# The Animate page's one line per target, as its list shows it.
ps_target_line() { ask list-lines 1293 | awk -F'|' -v i="$1" '$1 == i { print $2 }'; }
ps_target_says() { [[ "$(ps_target_line 0)" == *"$1"* ]]; }
ps_speed_box_ready() { [ "$(ps_control 1323 | cut -d'|' -f5,6,8)" = "1|1|1" ]; }

# Speed "other..." on a new Animate button's page brings the speed box to life with the
# keyboard in it: what the user types there is the speed the page tells and the button
# keeps. In both programs.
scenario_animate_other_speed() {
    local at l t r b
    for program in figmantle figlate; do
        start_program
        wait_for 30 "the first document" has_docs 1
        step "$program: a point on a segment, and Edit > Action Buttons > Animation..."
        [ "$(ask build-segment 100 100 260 180)" = ok ] || fail "the segment could not be made"
        ask select 2 >/dev/null
        ask command "$(menu_id 0)" >/dev/null
        wait_for 20 "the point on the segment" object_count_is -eq 4
        ask select 3 >/dev/null
        ask command "$(menu_id 50)" >/dev/null
        wait_for 20 "the Properties sheet" ps_sheet_open
        ps_tabs | grep -q "Animate$" || fail "no Animate page: $(ps_sheet)"
        last_page_active() { local pages; pages=$(ask sheet | sed 1d | grep -c .); ps_active_is $((pages - 1)); }
        wait_for 10 "the Animate page" last_page_active
        [ "$(ps_control 1323 | cut -d'|' -f6)" = 0 ] || fail "the speed box is alive at a preset speed: $(ps_control 1323)"

        step "$program: Speed > other..., then 3 typed"
        ps_click 1322
        wait_for 10 "the speed menu" popup_open
        at=$(ask popup-menu | awk -F'|' '$1 == 0 { n++ } $1 == 0 && $2 == "other..." { print n - 1; exit }')
        [ -n "$at" ] || fail "no other... in the speed menu: $(ask popup-menu)"
        read -r l t r b <<<"$(ask popup-rect "$at")"
        xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
        wait_for 10 "the menu to close" no_popup
        wait_for 10 "the speed box shown, alive and with the keyboard: $(ps_control 1323)" ps_speed_box_ready
        xdotool type 3
        wait_for 10 "the target told at speed 3.0: $(ps_target_line 0)" ps_target_says "at speed 3.0."
        shot "$program-other-speed"
        ps_ok
        step "$program: the button keeps the speed"
        ask select "$(($(ask objects | grep -c .) - 1))" >/dev/null
        ps_open
        ps_tab_to "$(($(ask sheet | sed 1d | grep -c .) - 1))"
        wait_for 10 "the target told at speed 3.0 again: $(ps_target_line 0)" ps_target_says "at speed 3.0."
        [ "$(ps_control 1322 | cut -d'|' -f3)" = "other..." ] || fail "the speed reads $(ps_control 1322)"
        ps_cancel
        end_program
        wait "$program_pid" 2>/dev/null || true
    done
}

# ---- The Plot page's domain text --------------------------------------------------------

# The glyphs of a picture of text on a light ground, split at blank columns: a line "left
# right top bottom parted" each, parted 1 when a blank row runs through its ink (as under
# the angle of a less-or-equal sign, above its bar). Ink is what is darker than a light
# grey: a dialog's face is lighter, and a face drawn with smoothed grey edges keeps them.
pd_glyphs() {
    convert "$1" -colorspace Gray -threshold 70% -depth 8 txt:- | awk '
        /^#/ { next }
        {
            split($1, p, /[,:]/)
            x = p[1] + 0; y = p[2] + 0
            if (x + 1 > w) w = x + 1
            if (y + 1 > h) h = y + 1
            if ($0 ~ /#000000/) { ink[x, y] = 1; col[x] = 1 }
        }
        END {
            for (x = 0; x <= w; x++) {
                if (!col[x]) continue
                l = x
                while (col[x + 1]) x++
                t = h; b = -1
                for (y = 0; y < h; y++) for (c = l; c <= x; c++) if (ink[c, y]) { if (y < t) t = y; if (y > b) b = y }
                parted = 0
                for (y = t; y <= b; y++) {
                    blank = 1
                    for (c = l; c <= x; c++) if (ink[c, y]) blank = 0
                    if (blank) parted = 1
                }
                print l, x, t, b, parted
            }
        }'
}

# The screen picture of the open sheet's control $1, into $work/$2.png (its text may hold
# any byte).
pd_control_picture() {
    local l t r b
    read -r l t r b <<<"$(ask dialog | grep -a "^$1|" | head -n1 | cut -d'|' -f4)"
    [ -n "$b" ] || fail "no control $1 in the sheet: $(ask dialog)"
    import -window root "$work/pd-whole.png"
    convert "$work/pd-whole.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage "$work/$2.png"
}

# Whether the picture shows the domain inequality: three glyphs, the outer two
# less-or-equal signs (an angle over a bar, parted by a blank row: a pound sign is one
# stroke), the middle one a variable without a descender that reaches below the signs'
# bars (x or the symbol font's theta; the symbol font's xi and the text's q have one).
pd_shows_inequality() {
    local glyphs
    glyphs=$(pd_glyphs "$1")
    [ "$(grep -c . <<<"$glyphs")" = 3 ] || return 1
    awk 'NR == 1 || NR == 3 { if ($5 != 1) bad = 1; if (NR == 1 || $4 < bottom) bottom = $4 }
         NR == 2 { middle = $4 }
         END { exit bad || middle > bottom }' <<<"$glyphs"
}
pd_control_shows_inequality() { pd_control_picture 1285 "$1" && pd_shows_inequality "$work/$1.png"; }

# The text between a function plot's domain edits on its Properties sheet's Plot page reads
# "<= x <=" with the function's variable: the signs from the symbol font, the variable as
# the function writes it, the same the first time the page opens in a run (from the Object
# page) as every time after (the sheet opening on it). In both programs, for y = f(x) and
# r = f(theta).
scenario_plot_domain_text() {
    local form plot first
    for program in figmantle figlate; do
        start_program
        wait_for 30 "the first document" has_docs 1
        for form in x theta; do
            step "$program: Graph > Plot New Function... of $form"
            local n
            n=$(ask objects | grep -c . || true)
            open_calculator 59 "*Function*"
            # The Equation menu's second item from its end is r = f(theta).
            if [ $form = theta ]; then
                calc_choose_from_menu 7 2
                wait_for 10 "the menu to close" no_popup
                settle
            fi
            xdotool type 2
            wait_for 10 "the 2" tokens_are "2"
            calc_click 1
            wait_for 20 "the calculator to close" no_dialog
            wait_for 20 "the plot" object_count_is -gt $((n + 1))
            plot=$(($(ask objects | grep -c .) - 1))
            ask select $plot >/dev/null

            step "$program: Edit > Properties... and its Plot page, twice"
            ps_open
            ps_tabs | grep -q "Plot$" || fail "no Plot page: $(ps_sheet)"
            ps_tab_to "$(($(ask sheet | sed 1d | grep -c .) - 1))"
            wait_for_or_not 10 pd_control_shows_inequality "$program-$form-first" ||
                fail "the first opening's domain text is not the inequality: $(pd_glyphs "$work/$program-$form-first.png" | paste -sd,)"
            shot "$program-$form-first-sheet"
            ps_cancel
            ps_open
            ps_active_is "$(($(ask sheet | sed 1d | grep -c .) - 1))" || fail "the sheet did not open on the Plot page: $(ps_sheet)"
            wait_for_or_not 10 pd_control_shows_inequality "$program-$form-again" ||
                fail "the second opening's domain text is not the inequality: $(pd_glyphs "$work/$program-$form-again.png" | paste -sd,)"
            shot "$program-$form-again-sheet"
            [ "$(compare -metric AE "$work/$program-$form-first.png" "$work/$program-$form-again.png" null: 2>&1 || true)" = 0 ] ||
                fail "the domain text differs between the two openings"
            ps_cancel
        done
        end_program
        wait "$program_pid" 2>/dev/null || true
    done
}
