# Document windows: a document saved maximised opens again, from the recent files and
# from the command line, in a window that fits the frame; a new sketch made after it
# comes to the front, active, and takes what the mouse draws.
# Sourced by tests/gui/scenarios, which holds the shared helpers.

# The MDI client's screen rectangle, then one line per document window from the top of
# the stack: title|left top right bottom|visible|maximised|active|minimised.
mdi_line_of() { ask mdi-children | awk -F'|' -v t="$1" 'NR > 1 && $1 == t { print; exit }'; }
mdi_said() { ask mdi-children | tr '\n' ' '; }
is_maximised() { [ "$(mdi_line_of "$1" | cut -d'|' -f4)" = 1 ]; }
# Whether the window of a title lies whole inside the MDI client.
window_fits() {
    local line l t r b cl ct cr cb
    line=$(mdi_line_of "$1")
    [ -n "$line" ] || return 1
    read -r cl ct cr cb <<<"$(ask mdi-children | head -n1)"
    read -r l t r b <<<"$(echo "$line" | cut -d'|' -f2)"
    [ "$l" -ge "$cl" ] && [ "$t" -ge "$ct" ] && [ "$r" -le "$cr" ] && [ "$b" -le "$cb" ]
}
# Whether the window of a title is the visible one on top of the stack and the active one.
front_window_is() {
    local top
    top=$(ask mdi-children | awk -F'|' 'NR > 1 && $3 == 1 { print; exit }')
    [ "$(echo "$top" | cut -d'|' -f1)" = "$1" ] && [ "$(echo "$top" | cut -d'|' -f5)" = 1 ]
}
# The frame's title names the document in front, maximised or not.
front_title_names() { case "$(ask titles | head -n1)" in *" - $1" | *" - [$1]") return 0 ;; esac; return 1; }
titled_docs() { ask docs | cut -d'|' -f1; }
# The title of the one document not among the given ones.
new_title() {
    local known=$1
    titled_docs | grep -vxF -f <(printf '%s\n' "$known") | head -n1
}
# A double click on the caption of a document window.
double_click_caption() {
    local l t r
    read -r l t r _ <<<"$(mdi_line_of "$1" | cut -d'|' -f2)"
    xdotool mousemove $(((l + r) / 2)) $((t + 8)) click --repeat 2 --delay 80 1
}
# A circle drawn with the compass tool by the mouse in the front view, from its centre
# to a point on its rim (sketch points).
draw_circle() {
    # shellcheck disable=SC2046
    xdotool mousemove $(ask toolbutton 32775) click 1
    wait_for 10 "the compass tool" tool_now 5
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point "$1" "$2") sleep 0.2 mousedown 1 sleep 0.2 \
        mousemove $(screen_point $(($1 + 5)) "$2") sleep 0.1 mousemove $(screen_point "$3" "$4") sleep 0.2 mouseup 1
    wait_for 10 "the circle's undo step" undo_is "&Undo Construct Circle"
}
white_at() { is_white "$(pixel "$1" "$2")"; }
circles_in_front() { ask objects | awk '$1 == 3' | grep -c . || true; }

scenario_reopened_window_then_new_sketch() {
    local file="$work/wide sketch.yrn"
    local saved="wide sketch.yrn"
    start_program
    wait_for 30 "the first document" has_docs 1

    step "the first window maximised by a double click on its caption, then saved"
    double_click_caption "$(titled_docs | head -n1)"
    wait_for 10 "the first window maximised: $(mdi_said)" is_maximised "$(titled_docs | head -n1)"
    [ "$(ask build-segment 100 100 260 180)" = ok ] || fail "the segment could not be made"
    ask command 57604 >/dev/null
    answer_file_dialog "$(windows_path "$file")"
    wait_for 30 "the file on disk" test -s "$file"
    focus_view
    xdotool key ctrl+w
    wait_for 30 "the saved document closed" has_docs 0

    step "opened from the recent files, its window fits the frame"
    open_bar_menu 0
    local at
    at=$(ask popup-menu | awk -F'|' -v id=57824 '$1 == 0 { n++ } $1 == 0 && $3 == id { print n - 1 }')
    [ -n "$at" ] || fail "no recent file in the File menu: $(ask popup-menu)"
    # shellcheck disable=SC2046
    xdotool mousemove $(ask popup-rect "$at" | centre) click 1
    wait_for 30 "the saved document opened" has_docs 1
    wait_for 10 "the window of $saved inside the frame: $(mdi_said)" window_fits "$saved"
    shot reopened

    step "a new sketch comes to the front, then another after more work in the reopened one"
    local known new
    known=$(titled_docs)
    focus_view
    xdotool key ctrl+n
    wait_for 30 "a second document" has_docs 2
    new=$(new_title "$known")
    wait_for 10 "$new in front and active: $(mdi_said)" front_window_is "$new"
    # Back to the reopened one through the Window menu, and a circle drawn in it.
    ask command 65024 >/dev/null
    wait_for 10 "$saved in front again: $(mdi_said)" front_window_is "$saved"
    draw_circle 300 200 340 200
    # The middle of its segment on the screen, which the new window covers.
    local mx my
    read -r mx my <<<"$(screen_point 180 140)"
    known=$(titled_docs)
    xdotool key ctrl+n
    wait_for 30 "a third document" has_docs 3
    new=$(new_title "$known")
    wait_for 10 "$new in front and active: $(mdi_said)" front_window_is "$new"
    wait_for 10 "the frame titled after $new" front_title_names "$new"
    local l t r b
    read -r l t r b <<<"$(mdi_line_of "$new" | cut -d'|' -f2)"
    [ "$mx" -gt $((l + 10)) ] && [ "$mx" -lt $((r - 30)) ] && [ "$my" -gt $((t + 30)) ] && [ "$my" -lt $((b - 30)) ] ||
        fail "the new window ($l $t $r $b) does not cover the segment at ($mx, $my)"
    # What shows there is the new window's empty sketch, not the other document.
    wait_for 10 "the new sketch drawn over the other document" white_at "$mx" "$my"

    step "what the mouse draws next goes into the new sketch, where it is seen"
    draw_circle 200 150 240 150
    [ "$(circles_in_front)" = 1 ] || fail "the front sketch holds $(circles_in_front) circles: $(ask objects)"
    front_window_is "$new" || fail "the circle was drawn with another window in front: $(mdi_said)"
    # The top of the circle, in the new window's view.
    # shellcheck disable=SC2046
    wait_for 10 "the circle drawn on the screen" dark_in_column $(screen_point 200 110)
    shot drawn

    step "opened from the command line, its window fits the frame"
    end_program
    wait_for 30 "the program to end" bash -c "! kill -0 $program_pid 2>/dev/null"
    start_program "$(windows_path "$file")"
    wait_for 30 "the document of the command line" has_docs 1
    wait_for 10 "the window of $saved inside the frame: $(mdi_said)" window_fits "$saved"
}

# The main window's screen rectangle: left top right bottom.
main_window_rect() { ask main-windows | head -n1 | cut -d'|' -f3; }
all_windows_fit() {
    local title
    while IFS= read -r title; do window_fits "$title" || return 1; done < <(titled_docs)
}
is_minimised() { [ "$(mdi_line_of "$1" | cut -d'|' -f6)" = 1 ]; }
shown_as_window() { ! is_minimised "$1" && front_window_is "$1"; }
# The position in the menu bar of its top item of that text.
bar_position() { ask menus | awk -F'|' -v t="$1" '$1 == 0 { n++ } $1 == 0 && $2 == t { print n - 1; exit }'; }

# A frame made smaller keeps its document windows in reach: restored from maximised they
# come back inside it, their edges and close boxes in sight, and one that is an icon comes
# back as a window when it is picked from the Window menu.
scenario_windows_in_a_smaller_frame() {
    start_program
    wait_for 30 "the first document" has_docs 1
    focus_view
    xdotool key ctrl+n
    wait_for 30 "a second document" has_docs 2
    focus_view
    xdotool key ctrl+n
    wait_for 30 "a third document" has_docs 3
    local front
    front=$(ask mdi-children | awk -F'|' 'NR > 1 && $5 == 1 { print $1; exit }')

    step "the front window maximised, then the frame made smaller by its corner"
    double_click_caption "$front"
    wait_for 10 "$front maximised: $(mdi_said)" is_maximised "$front"
    local l t r b
    read -r l t r b <<<"$(main_window_rect)"
    xdotool mousemove $((r - 2)) $((b - 2)) mousedown 1 sleep 0.2 mousemove $((r - 100)) $((b - 80)) \
        sleep 0.2 mousemove $((r - 300)) $((b - 200)) sleep 0.2 mouseup 1
    smaller() { local l t r2 b2; read -r l t r2 b2 <<<"$(main_window_rect)"; [ "$r2" -le $((r - 250)) ]; }
    wait_for 10 "the frame made smaller: $(main_window_rect)" smaller

    step "restored by its button on the menu bar, every document window lies inside the frame"
    # The maximised window's buttons stand at the menu bar's end (61728: restore).
    local button
    button=$(ask menus | awk -F'|' '$1 == 0 { n++ } $1 == 0 && $3 == 61728 { print n - 1; exit }')
    [ -n "$button" ] || fail "no restore button on the menu bar: $(ask menus | awk -F'|' '$1 == 0' | tr '\n' ' ')"
    # shellcheck disable=SC2046
    xdotool mousemove $(ask menurect "$button" | centre) click 1
    restored() { ! is_maximised "$front"; }
    wait_for 10 "$front restored: $(mdi_said)" restored
    wait_for 10 "every window inside the frame: $(mdi_said)" all_windows_fit
    shot restored

    step "an icon picked from the Window menu comes back as a window"
    [ "$(ask minimise "$front")" = ok ] || fail "no window $front to minimise: $(mdi_said)"
    wait_for 10 "$front minimised: $(mdi_said)" is_minimised "$front"
    open_menu_by_click "$(bar_position "&Window")"
    local at
    at=$(ask popup-menu | awk -F'|' -v t="$front" '$1 == 0 { n++ } $1 == 0 && $2 ~ (" " t "$") { print n - 1; exit }')
    [ -n "$at" ] || fail "$front is not in the Window menu: $(ask popup-menu)"
    # shellcheck disable=SC2046
    xdotool mousemove $(ask popup-rect "$at" | centre) click 1
    wait_for 10 "$front a window in front again: $(mdi_said)" shown_as_window "$front"
    wait_for 10 "$front inside the frame: $(mdi_said)" window_fits "$front"
    shot picked
}
