# A point put on a path by Construct > Point On ... lands where the user sees it, however
# much of the path lies outside the window.

# Whether the sketch point (x, y) rounds to a pixel of the rectangle "left top right bottom".
point_in_rect() {
    awk -v x="$1" -v y="$2" -v rect="$3" 'function round(v) { v += 0.5; return v < int(v) ? int(v) - 1 : int(v) }
        BEGIN { split(rect, r, " "); px = round(x); py = round(y)
                exit !(px >= r[1] && px <= r[3] && py >= r[2] && py <= r[4]) }'
}

# New Function x^2/4 and Plot Function, by their keys, in a new sketch: the window shows
# a little over half of the plot's range, its middle. The plot is selected with a click,
# and Construct > Point On Function Plot, by its keys, puts a point on it twenty times,
# undone each time: every point lies in the window. In both programs.
scenario_point_on_function_plot() {
    for program in figmantle figlate; do
        start_program
        wait_for 30 "the first document" has_docs 1

        step "$program: New Function x^2/4, plotted"
        focus_view
        xdotool key ctrl+f
        wait_for 20 "the calculator \"New Function\"" calculator_open "New Function"
        wait_for 10 "the expression area to have the keyboard" area_has_focus
        xdotool type 'x^2/4'
        wait_for 10 "x^2/4 typed" token_count_is 5
        xdotool key Return
        wait_for 20 "the calculator to close" no_dialog
        wait_for 20 "the function" object_count_is -eq 1
        wait_for 10 "the function selected" selection_is "0 "
        xdotool key ctrl+g
        plotted() { ask objects | grep -q '^6 [0-9]* 76 1 '; }
        wait_for 20 "the plot" plotted
        local objects plot window ox oy u
        objects=$(ask objects)
        plot=$(awk '$1 == 6 && $3 == 76 { print NR - 1; exit }' <<<"$objects")
        ox=$(awk '$1 == 1 && $2 == 36 { print $6; exit }' <<<"$objects")
        oy=$(awk '$1 == 1 && $2 == 36 { print $7; exit }' <<<"$objects")
        u=$(awk -v o="$ox" '$1 == 1 && $3 == 56 { print $6 - o; exit }' <<<"$objects")
        [ -n "$ox" ] && [ -n "$u" ] || fail "no origin or unit point: $objects"

        step "$program: the window shows only part of the plot"
        window=$(ask window)
        local wt wr pl pt pr pb
        read -r _ wt wr _ <<<"$window"
        read -r pl pt pr pb <<<"$(ask bounds "$plot")"
        [ "$pt" -lt "$wt" ] || fail "the whole plot is in the window $window: $pl $pt $pr $pb"
        # The window's right edge is the view's.
        [ "$(screen_point "$wr" "$wt" | cut -d' ' -f1)" = "$(ask viewright)" ] ||
            fail "the window $window ends at $(screen_point "$wr" "$wt"), the view at x $(ask viewright)"

        step "$program: Escape, then a click on the plot at (2, 1) selects it alone"
        xdotool key Escape
        wait_for 10 "nothing selected" selection_is ""
        # shellcheck disable=SC2046
        click_taken mousemove $(screen_point "$(awk -v o="$ox" -v u="$u" 'BEGIN { print o + 2 * u }')" \
                                             "$(awk -v o="$oy" -v u="$u" 'BEGIN { print o - u }')") click 1
        wait_for 10 "the plot selected" selection_is "$plot "

        step "$program: Construct > Point On Function Plot twenty times, each undone"
        local n i made x y
        n=$(ask objects | grep -c .)
        for ((i = 1; i <= 20; i++)); do
            xdotool key alt+c
            wait_for 10 "the Construct menu" popup_open
            xdotool key p
            wait_for 20 "point $i" object_count_is -eq $((n + 1))
            made=$(ask objects | sed -n "$((n + 1))p")
            [[ $made == "1 "*" 15 1 "* ]] || fail "not an existing point on a path: $made"
            read -r _ _ _ _ _ x y <<<"$made"
            point_in_rect "$x" "$y" "$window" || fail "point $i at ($x, $y), outside the window $window"
            [ "$(ask undo)" = "&Undo Construct Point" ] || fail "the Undo item reads $(ask undo)"
            xdotool key ctrl+z
            wait_for 20 "point $i undone" object_count_is -eq "$n"
            wait_for 10 "the plot selected again" selection_is "$plot "
        done
        end_program
        wait "$program_pid" 2>/dev/null || true
    done
}
