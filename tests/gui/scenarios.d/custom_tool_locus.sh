# A custom tool whose step is a locus traced over a path given, in both programs as the
# user meets it: the figure built with the toolbox and the Construct menu, the circle, a
# point and the locus selected with clicks and made into a tool through the custom-tool
# menu, used with clicks on another circle, saved and opened again, used on a third circle
# and step by step on a segment from the Script View. Each locus is checked where the
# hook puts its bounds and where the screen shows it. Sourced by tests/gui/scenarios; the
# tool helpers are custom_tools.sh's and script_view.sh's.

# Presses the toolbox button of command ID and waits for its tool (NUMBER).
choose_toolbox_tool() {  # choose_toolbox_tool ID NUMBER
    # shellcheck disable=SC2046
    click_taken mousemove $(ask toolbutton "$1") click 1
    wait_for 10 "tool $2 current" tool_now "$2"
}

# One click at the sketch point (X, Y) with the current tool, taken in.
click_at() {  # click_at X Y
    # shellcheck disable=SC2046
    click_taken mousemove $(screen_point "$1" "$2") sleep 0.2 click 1
}
# A click that ends a tool's run, and a wait for the sketch to hold N objects (WHAT they are).
click_building() {  # click_building X Y N WHAT
    click_at "$1" "$2"
    wait_for 20 "$4" objects_are "$3"
}

# A circle about (X, Y) through (X + R, Y) dragged with the compass; N objects after it.
drag_circle() {  # drag_circle X Y R N
    choose_toolbox_tool 32775 5
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point "$1" "$2") mousedown 1 sleep 0.2 mousemove $(screen_point $(($1 + $3 / 2)) "$2") \
            sleep 0.1 mousemove $(screen_point $(($1 + $3)) "$2") sleep 0.2
    click_taken mouseup 1
    wait_for 20 "a circle about $1,$2" objects_are "$4"
}

# Clicks with the arrow at the sketch point (X, Y), with Shift when the third word is
# "add", and waits for the selection to read SELECTION (positions in sketch order).
click_selecting() {  # click_selecting X Y plain|add SELECTION
    local at
    at=$(screen_point "$1" "$2")
    if [ "$3" = add ]; then
        # shellcheck disable=SC2086
        click_taken mousemove $at keydown shift click 1
        xdotool keyup shift
    else
        # shellcheck disable=SC2086
        click_taken mousemove $at click 1
    fi
    wait_for_or_not 10 selection_is "$4" ||
        fail "the selection reads \"$(ask selection)\", not \"$4\", after a click at $1,$2 (objects: $(ask objects | tr '\n' ';'))"
}

# A Construct menu command by its keys, once the selection has enabled it: the item whose
# text is TEXT; waits for N objects.
construct_by_keys() {  # construct_by_keys KEY TEXT N
    focus_front_sketch_keys
    xdotool key alt+c
    wait_for 10 "the Construct menu" popup_open
    construct_item_enabled() { ask popup-menu | awk -F'|' -v t="$1" '$1 == 0 && $2 ~ "^" t && $5 == 0 { f = 1 } END { exit !f }'; }
    if ! wait_for_or_not 10 construct_item_enabled "$2"; then
        fail "the Construct menu's item $2 is not enabled: $(ask popup-menu | tr '\n' ' ')"
    fi
    xdotool key "$1"
    wait_for 20 "what $2 builds" objects_are "$3"
}
# The keys go to the active window: the main window is, the view holds the focus after a
# click in it.
focus_front_sketch_keys() { settle; }

# The positions of the front sketch's objects of class C (and construction type T), in
# sketch order.
objects_of() { ask objects | awk -v c="$1" -v t="${2:-}" '$1 == c && (t == "" || $3 == t) { printf "%d ", NR - 1 }'; }
newest_of() { objects_of "$@" | awk '{ print $NF }'; }

# The bounds (sketch pixels: left top right bottom) of the object at position I.
bounds_of() { ask bounds "$1"; }
# Whether the object at I has bounds within TOL of (L, T, R, B).
bounds_near() {  # bounds_near I L T R B TOL
    local l t r b
    read -r l t r b <<<"$(bounds_of "$1")"
    [ -n "$b" ] || return 1
    awk -v l="$l" -v t="$t" -v r="$r" -v b="$b" -v L="$2" -v T="$3" -v R="$4" -v B="$5" -v tol="$6" \
        'function d(x) { return x < 0 ? -x : x }
         BEGIN { exit !(d(l - L) <= tol && d(t - T) <= tol && d(r - R) <= tol && d(b - B) <= tol) }'
}

# Whether the screenshot FILE has a pixel other than white within one pixel of the screen
# point of sketch point (X, Y).
inked_near() {  # inked_near FILE X Y
    local sx sy
    read -r sx sy <<<"$(screen_point "$2" "$3")"
    [ "$(convert "$1" -crop "3x3+$((sx - 1))+$((sy - 1))" +repage \
        -format '%[fx:minima.r + minima.g + minima.b < 3 ? 1 : 0]' info:)" = 1 ]
}

# The locus at position I is the circle about (X, Y) of radius R: its bounds say so, and
# the screen shows it drawn at eight points round that circle (the screenshot kept as
# NAME.png).
locus_is_circle() {  # locus_is_circle I X Y R NAME
    local i=$1 x=$2 y=$3 r=$4
    ask objects | sed -n "$((i + 1))p" | grep -q '^6 [0-9]* 39 1 0 ' || fail "object $i is no existing locus: $(ask objects)"
    # Drawing adds its pen and the handles' room: a few pixels.
    wait_for 10 "the locus's bounds about $x,$y radius $r" bounds_near "$i" $((x - r)) $((y - r)) $((x + r)) $((y + r)) 4
    local file="$work/$5.png"
    drawn_round() {
        import -window root "$file"
        local a px py
        for a in 0 45 90 135 180 225 270 315; do
            read -r px py <<<"$(awk -v x="$x" -v y="$y" -v r="$r" -v a="$a" \
                'BEGIN { t = a * 3.14159265 / 180; printf "%d %d\n", x + r * cos(t) + 0.5, y - r * sin(t) + 0.5 }')"
            inked_near "$file" "$px" "$py" || return 1
        done
    }
    wait_for 10 "the locus drawn round $x,$y" drawn_round
}

# The figure, the tool made of it and its uses; in the program of $program. Everything
# lies within the sketch's first 520 by 270 pixels, which the first window shows.
locus_tool_walk() {
    start_program
    wait_for 30 "the first document" has_docs 1

    step "$program: a circle, a point on it, a free point, their segment, its midpoint, its locus"
    # Objects: 0 A's centre, 1 its rim, 2 A, 3 D on A, 4 Q, 5 DQ, 6 the midpoint M, 7 the
    # locus of M; then 8, 9, 10 the circle B and 11 the point Q2 to use the tool on.
    drag_circle 100 110 60 3
    choose_toolbox_tool 32774 4
    click_building 100 50 4 "D on the circle"
    ask objects | sed -n 4p | grep -q '^1 [0-9]* 15 ' || fail "D is not on the circle: $(ask objects)"
    click_building 240 200 5 "the free point Q"
    choose_toolbox_tool 32783 6
    click_at 100 50
    click_building 240 200 6 "the segment DQ"
    construct_by_keys m "&Midpoint" 7
    choose_toolbox_tool 32782 1
    # The new midpoint is selected; D joins it.
    click_selecting 100 50 add "3 6 "
    construct_by_keys u "Loc&us" 8
    locus_is_circle 7 170 155 30 "$program-figure"
    drag_circle 360 70 40 11
    choose_toolbox_tool 32774 4
    click_building 470 180 12 "the point Q2"
    choose_toolbox_tool 32782 1

    step "$program: the circle, Q and the locus selected with clicks make a tool"
    click_selecting 500 20 plain ""
    click_selecting 100 170 plain "2 "
    click_selecting 240 200 add "2 4 "
    click_selecting 170 185 add "2 4 7 "
    create_tool_from_menu "Tool #1"
    wait_for 10 "the tool current" tool_now 13
    [ "$(alert_count)" = 0 ] || fail "making the tool alerted: $(ask alerts)"
    two_given_rows() { [ "$(given_row_texts | grep -c . || true)" = 2 ]; }
    wait_for 10 "the tool's two given rows" two_given_rows
    local given steps
    given=$(given_row_texts)
    steps=$(step_row_texts)
    [ "$(grep -c . <<<"$given")" = 2 ] && [[ $given == "1. Path Object "* ]] || fail "the given rows read \"$given\": $(script_view)"
    [ "$(grep -c . <<<"$steps")" = 4 ] && [[ $steps == *"ocus"* ]] || fail "the step rows read \"$steps\": $(script_view)"

    step "$program: clicks on the circle B and on Q2 trace the locus there"
    click_at 360 110
    click_building 470 180 16 "the tool's steps on B"
    locus_is_circle "$(newest_of 6 39)" 415 125 20 "$program-on-B"
    [ "$(alert_count)" = 0 ] || fail "using the tool alerted: $(ask alerts)"

    step "$program: saved with the File menu's keys and opened again"
    choose_toolbox_tool 32782 1
    focus_view
    save_as_and_reopen "$work/locus tool $program.yrn"
    choose_tool_showing "Tool #1" "$given" "$steps"
    [ "$(alert_count)" = 0 ] || fail "opening the tool's document alerted: $(ask alerts)"

    step "$program: the reopened tool traces its locus on a new circle"
    drag_circle 60 240 30 19
    open_tool_menu
    choose_tool_item "Tool #1"
    wait_for 10 "the menu to close" no_popup
    wait_for 10 "the tool current again" tool_now 13
    click_at 60 210
    click_building 240 200 23 "the tool's steps on C"
    locus_is_circle "$(newest_of 6 39)" 150 220 15 "$program-on-C"

    step "$program: step by step from the Script View on a segment"
    choose_toolbox_tool 32783 6
    click_at 250 250
    click_building 370 250 26 "the segment S"
    open_tool_menu
    choose_tool_item "Show Script View"
    wait_for 10 "the Script View" script_bar_shown
    choose_toolbox_tool 32782 1
    click_selecting 500 20 plain ""
    click_selecting 310 250 plain "25 "
    click_selecting 470 180 add "11 25 "
    wait_for 10 "the apply buttons" apply_buttons_shown
    local n
    for n in 27 28 29 30; do
        # shellcheck disable=SC2046
        click_taken mousemove $(script_rect 1346 | centre) click 1
        wait_for 10 "step $((n - 26)) applied" objects_are "$n"
    done
    [ "$(newest_of 6 39)" = 29 ] || fail "the last step is no locus: $(ask objects)"
    # The half-way points of S and Q2: from (360, 215) to (420, 215), not past its ends.
    wait_for 10 "the locus's bounds from 360,215 to 420,215" bounds_near 29 360 215 420 215 4
    local file="$work/$program-on-S.png"
    drawn_along() {
        import -window root "$file"
        local x
        for x in 363 380 390 400 417; do inked_near "$file" "$x" 215 || return 1; done
    }
    wait_for 10 "the locus drawn along y 215" drawn_along
    local x
    for x in 440 455; do
        ! inked_near "$file" "$x" 215 || fail "the locus runs past its end at $x,215 ($file)"
    done
    [ "$(alert_count)" = 0 ] || fail "stepping alerted: $(ask alerts)"
}

scenario_custom_tool_locus() {
    locus_tool_walk
}

scenario_release2_tool_locus() {
    program=figlate
    locus_tool_walk
    local file="$work/locus tool figlate.yrn"
    end_program
    wait "$program_pid" 2>/dev/null || true

    step "figlate's document opened in figmantle with the File menu's keys: its tool traces its locus"
    program=figmantle
    start_program
    wait_for 30 "the first document" has_docs 1
    xdotool key ctrl+o
    answer_file_dialog "$(windows_path "$file")"
    wait_for 30 "figlate's document" has_docs 2
    [ "$(alert_count)" = 0 ] || fail "opening figlate's document alerted: $(ask alerts)"
    local objects
    objects=$(count_objects)
    drag_circle 470 245 20 $((objects + 3))
    open_tool_menu
    choose_tool_item "Tool #1"
    wait_for 10 "the menu to close" no_popup
    wait_for 10 "the tool current" tool_now 13
    click_at 470 225
    # A new point for the second given, in empty space.
    click_building 510 35 $((objects + 8)) "the tool's steps on a new circle and a new point"
    locus_is_circle "$(newest_of 6 39)" 490 140 10 "figmantle-opened"
}
