# Scenarios of the edges of filled interiors: each edge of a polygon the program draws takes
# a click, with the arrow and with the point tool, and so does an arc segment's chord, in
# both programs. Sourced by tests/gui/scenarios, which holds the shared helpers (and the
# menu helpers of program.sh).

# Whether the screen pixel of sketch point (x, y) is drawn (not white).
sketch_point_drawn() {
    local p
    p=$(screen_point "$1" "$2")
    # shellcheck disable=SC2086
    ! is_white "$(pixel $p)"
}
last_object_matches() { [[ "$(ask objects | tail -n1)" == $1 ]]; }

interior_edges() {
    start_program
    wait_for 30 "the first document" has_docs 1

    step "$program: a square interior on four points, its diagonals the only segments"
    # Points 0 (100, 100), 1 (200, 180), 3 (200, 100), 4 (100, 180); segments 2 and 5 cross
    # the square away from its edges' middles.
    [ "$(ask build-segment 100 100 200 180)" = ok ] || fail "the first diagonal could not be made"
    [ "$(ask build-segment 200 100 100 180)" = ok ] || fail "the second diagonal could not be made"
    run_on_selection 9 7 "the polygon interior" 0 3 1 4
    ask objects | sed -n 7p | grep -q '^4 ' || fail "not a polygon interior: $(ask objects | sed -n 7p)"
    ask select >/dev/null
    settle

    local edge x y at
    for edge in "left 100 140" "top 150 100" "right 200 140" "bottom 150 180"; do
        read -r edge x y <<<"$edge"
        step "$program: the arrow on the $edge edge, where the polygon is drawn, selects it"
        wait_for 10 "the $edge edge drawn at ($x, $y)" sketch_point_drawn "$x" "$y"
        at=$(screen_point "$x" "$y")
        # shellcheck disable=SC2086
        click_taken mousemove $at click 1
        wait_for 10 "the polygon selected by its $edge edge" selection_is "6 "
        focus_view
        wait_for 10 "nothing selected" selection_is ""
    done

    step "$program: the point tool on the right and bottom edges puts points on the polygon"
    # shellcheck disable=SC2046
    click_taken mousemove $(ask toolbutton 32774) click 1
    local count=7
    for edge in "right 200 130" "bottom 140 180"; do
        read -r edge x y <<<"$edge"
        at=$(screen_point "$x" "$y")
        # shellcheck disable=SC2086
        click_taken mousemove $at click 1
        count=$((count + 1))
        wait_for 10 "a point made on the $edge edge" object_count_is -eq "$count"
        last_object_matches "1 * 15 1 0 $x.0 $y.0" || fail "not a point on the polygon at ($x, $y): $(ask objects | tail -n1)"
    done

    step "$program: an arc segment, its chord along its bottom edge, selected by a click on the chord"
    # shellcheck disable=SC2046
    click_taken mousemove $(ask toolbutton 32782) click 1
    # Points 9 (250, 250), 10 (350, 150), 12 (450, 250): the arc 15 over the top of the
    # circle about (350, 250); its chord runs along y 250 from x 250 to 450.
    [ "$(ask build-segment 250 250 350 150)" = ok ] || fail "the arc's first points could not be made"
    [ "$(ask build-segment 450 250 480 200)" = ok ] || fail "the arc's last point could not be made"
    run_on_selection 102 16 "the arc" 9 10 12
    ask objects | sed -n 16p | grep -q '^12 ' || fail "not an arc: $(ask objects | sed -n 16p)"
    [ "$(ask select 15)" = ok ] || fail "could not select the arc"
    wait_for 10 "Interior shown as the arc-interior pop-up" arc_popup_shown
    xdotool key alt+c
    wait_for 10 "the Construct menu" popup_open
    xdotool key n
    wait_for 10 "the arc-interior pop-up open" arc_submenu_open
    xdotool key m
    wait_for 10 "the menus to close" no_popup
    wait_for 20 "the arc segment" object_count_is -eq 17
    ask objects | sed -n 17p | grep -q '^13 27 ' || fail "not an arc segment: $(ask objects | sed -n 17p)"
    ask select >/dev/null
    wait_for 10 "the chord drawn" sketch_point_drawn 380 250
    at=$(screen_point 380 250)
    # shellcheck disable=SC2086
    click_taken mousemove $at click 1
    wait_for 10 "the arc segment selected by its chord" selection_is "16 "
    end_program
    wait "$program_pid" 2>/dev/null || true
}

scenario_interior_edges() { interior_edges; }
scenario_interior_edges_figlate() {
    program=figlate
    interior_edges
}
