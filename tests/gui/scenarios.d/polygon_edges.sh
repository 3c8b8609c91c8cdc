# Scenarios of a filled polygon's edges: each edge the program draws takes a click, with
# the arrow and with the point tool, in both programs. Sourced by tests/gui/scenarios,
# which holds the shared helpers (and the menu helpers of program.sh).

# Whether the screen pixel of sketch point (x, y) is drawn (not white).
sketch_point_drawn() {
    local p
    p=$(screen_point "$1" "$2")
    # shellcheck disable=SC2086
    ! is_white "$(pixel $p)"
}
last_object_matches() { [[ "$(ask objects | tail -n1)" == $1 ]]; }

polygon_edges() {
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
    end_program
    wait "$program_pid" 2>/dev/null || true
}

scenario_polygon_edges() { polygon_edges; }
scenario_polygon_edges_figlate() {
    program=figlate
    polygon_edges
}
