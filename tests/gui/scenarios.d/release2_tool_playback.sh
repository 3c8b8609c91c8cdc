# figlate's custom tools as the user meets them: the status line numbering the given to
# match, the object a step made lit while the pointer is over its row of the Script View,
# and a given that stands for any path named so by the prompt and the Script View once the
# tool has been used, and once its document has been saved and opened again. Sourced by
# tests/gui/scenarios; the tool and Script View helpers are custom_tools.sh's and
# script_view.sh's.

lit_is() { [ "$(ask lit)" = "$1" ]; }
status_matches() { ask status | grep -q "$1"; }

scenario_release2_tool_playback() {
    program=figlate
    start_program
    wait_for 30 "the first document" has_docs 1
    make_two_segment_tool
    local objects

    step "the tool's prompt numbers the given to match"
    local x y
    read -r x y <<<"$(screen_point 380 140)"
    xdotool mousemove "$x" "$y" sleep 0.2 mousemove $((x + 8)) $((y + 8))
    wait_for 10 "the first given's prompt" status_matches '^1\. Match Point .*\.\.\.$'
    xdotool click 1 sleep 0.3 mousemove $((x + 60)) $((y + 30)) sleep 0.2 mousemove $((x + 70)) $((y + 40))
    wait_for 10 "the second given's prompt" status_matches '^2\. Match Point .*\.\.\.$'
    shot prompt
    xdotool key Escape
    wait_for 10 "the run ended" eval '! status_matches Match'
    objects=$(count_objects)

    step "stepping: the object of a done step lights under the pointer"
    # shellcheck disable=SC2046
    click_taken mousemove $(ask toolbutton 32782) click 1
    ask select 0 3 1 4 >/dev/null
    wait_for 10 "the apply buttons" apply_buttons_shown
    click_script 1346
    wait_for 10 "one segment more" objects_are $((objects + 1))
    wait_for 10 "a done row" highlighted_rows 2 -ge 1
    lit_is "" || fail "lit before the pointer came: $(ask lit)"
    local done_row
    done_row=$(script_rows | awk -F'|' '$3 == 2 && $5 < 0 && $6 >= 0 { sub("  row ", "", $1); print $1; exit }')
    [ -n "$done_row" ] || fail "no done step row: $(script_view)"
    # shellcheck disable=SC2046
    xdotool mousemove $(row_point "$done_row" 30) sleep 0.2 mousemove $(row_point "$done_row" 40)
    wait_for 10 "the made segment lit" lit_is "$objects"
    shot lit
    xdotool mousemove "$x" "$y" sleep 0.2 mousemove $((x + 5)) $((y + 5))
    wait_for 10 "the light out with the pointer gone" lit_is ""

    step "a tool whose given stands for any path names it so, before its first use and after"
    ask command 57600 >/dev/null
    wait_for 20 "a second document" has_docs 2
    make_path_tool 200 150 80 "Tool #1"
    wait_for 10 "the tool's rows" given_row_count_is 1
    local given steps
    given=$(given_row_texts)
    steps=$(step_row_texts)
    [[ $given == "1. Path Object "* ]] || fail "the given's row reads \"$given\": $(script_view)"
    [[ $steps == *"point on Path Object "* ]] || fail "the step's row reads \"$steps\": $(script_view)"
    read -r x y <<<"$(screen_point 360 60)"
    xdotool mousemove "$x" "$y" sleep 0.2 mousemove $((x + 8)) $((y + 8))
    wait_for 10 "the prompt naming the given as a path" status_matches '^1\. Match Path Object .*\.\.\.$'
    use_path_tool_once 200 150 80 360 60
    [ "$(given_row_texts)" = "$given" ] || fail "after a use the given's row reads \"$(given_row_texts)\", not \"$given\""
    [ "$(step_row_texts)" = "$steps" ] || fail "after a use the step's row reads \"$(step_row_texts)\", not \"$steps\""
    xdotool mousemove "$x" "$y" sleep 0.2 mousemove $((x + 8)) $((y + 8))
    wait_for 10 "the prompt of the next use" status_matches '^1\. Match Path Object .*\.\.\.$'
    shot path-tool

    step "saved, closed and opened again, the tool's given still stands for any path"
    xdotool key Escape
    # shellcheck disable=SC2046
    click_taken mousemove $(ask toolbutton 32782) click 1
    wait_for 10 "the arrow" tool_now 1
    focus_view
    save_as_and_reopen "$work/path tool.yrn"
    choose_tool_showing "Tool #1" "$given" "$steps"
    read -r x y <<<"$(screen_point 360 60)"
    xdotool mousemove "$x" "$y" sleep 0.2 mousemove $((x + 8)) $((y + 8))
    wait_for 10 "the prompt after reopening" status_matches '^1\. Match Path Object .*\.\.\.$'
    shot reopened
}
