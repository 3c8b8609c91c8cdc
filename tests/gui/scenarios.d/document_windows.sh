# Document windows: a document saved maximised opens again, from the recent files and
# from the command line, in a window that fits the frame; a new sketch made after it
# comes to the front, active, and takes what the mouse draws. A frame made smaller and
# larger again keeps the windows in reach and gives them back the sizes their user gave.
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
circles_in_front() { ask objects | awk '$1 == 3' | grep -c . || true; }

scenario_reopened_window_then_new_sketch() {
    local file="$work/wide sketch.yrn"
    local saved="wide sketch.yrn"
    start_program
    wait_for 30 "the first document" has_docs 1

    step "the first window maximised by a double click on its caption, then saved"
    double_click_caption "$(titled_docs | head -n1)"
    first_maximised() { is_maximised "$(titled_docs | head -n1)"; }
    wait_for 10 "the first window maximised: $(mdi_said)" first_maximised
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
    wait_for 10 "the circle drawn on the screen" at_sketch_point dark_in_column 200 110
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

# A document window's place in the MDI client and its size: left top width height.
window_place() {
    local cl ct l t r b
    read -r cl ct _ _ <<<"$(ask mdi-children | head -n1)"
    read -r l t r b <<<"$(mdi_line_of "$1" | cut -d'|' -f2)"
    echo "$((l - cl)) $((t - ct)) $((r - l)) $((b - t))"
}
window_size() { window_place "$1" | cut -d' ' -f3-; }
place_is() { [ "$(window_place "$1")" = "$2" ]; }
size_is() { [ "$(window_size "$1")" = "$2" ]; }
# The screen point on the main window's bottom right corner where a drag sizes it: Wine's
# own frame, or the window manager's around it.
main_corner() {
    if [ -n "$wm_pid" ]; then
        # The title read as a pattern: a maximised document's name stands in brackets.
        local title id
        title=$(ask titles | head -n1 | sed 's/[][\\.*^$()+?{}|]/\\&/g')
        id=$(xdotool search --name "^$title\$" 2>/dev/null | head -n1)
        [ -n "$id" ] || { echo "no X window titled $title"; return; }
        # Its client area, and the frame the manager puts around it (left right top bottom).
        local x y w h extents er eb
        read -r x y w h <<<"$(xwininfo -id "$id" | awk '/Absolute upper-left X/ { x = $NF }
            /Absolute upper-left Y/ { y = $NF } /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
            END { print x, y, w, h }')"
        extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= *//; s/,/ /g')
        read -r _ er _ eb <<<"$extents"
        echo $((x + w + er - 2)) $((y + h + eb - 2))
    else
        local r b
        read -r _ _ r b <<<"$(main_window_rect)"
        echo $((r - 2)) $((b - 2))
    fi
}
# The mouse held down at screen X Y and moved by DX DY in steps, as a hand drags.
hand_drag() {
    xdotool mousemove "$1" "$2" mousedown 1 sleep 0.2 mousemove $(($1 + $3 / 3)) $(($2 + $4 / 3)) \
        sleep 0.2 mousemove $(($1 + $3)) $(($2 + $4)) sleep 0.2 mouseup 1
}
# The main window's corner dragged by the mouse by DX DY, in steps as a hand moves.
drag_main_corner() {
    local x y
    read -r x y <<<"$(main_corner)"
    [[ $x =~ ^[0-9]+$ ]] || fail "no corner of the main window: $x $y"
    hand_drag "$x" "$y" "$1" "$2"
}
# Whether the main window's right edge stands at most, or at least, at that screen x.
main_right() { local r; read -r _ _ r _ <<<"$(main_window_rect)"; echo "$r"; }
main_right_at_most() { [ "$(main_right)" -le "$1" ]; }
main_right_at_least() { [ "$(main_right)" -ge "$1" ]; }
# A document window dragged by the mouse by DX DY, held at its caption or at its bottom
# right corner.
drag_window() {
    local l t r b x y
    read -r l t r b <<<"$(mdi_line_of "$1" | cut -d'|' -f2)"
    case $2 in
        caption) x=$((l + 40)) y=$((t + 10)) ;;
        corner) x=$((r - 2)) y=$((b - 2)) ;;
    esac
    hand_drag "$x" "$y" "$3" "$4"
}

# A frame made smaller keeps its document windows in reach without taking the sizes their
# user gave them: restored from maximised they come back inside it, their edges and close
# boxes in sight, and one that is an icon comes back as a window when it is picked from
# the Window menu. The document stores its window's own size, and the frame grown again
# gives every window its size and place back. A window the user drags partly outside
# stays there.
windows_in_a_smaller_frame() {
    local file="$work/sized.yrn"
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
    # The places and sizes the windows were given, before the frame changes.
    local -A given
    local title
    while IFS= read -r title; do given[$title]=$(window_place "$title"); done < <(titled_docs)
    echo "the windows at first: $(mdi_said)"

    step "the front window maximised, then the frame made smaller by its corner"
    double_click_caption "$front"
    wait_for 10 "$front maximised: $(mdi_said)" is_maximised "$front"
    local r
    read -r _ _ r _ <<<"$(main_window_rect)"
    drag_main_corner -300 -200
    wait_for 10 "the frame made smaller: $(main_window_rect)" main_right_at_most $((r - 250))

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

    step "saved while the frame shows it smaller, closed and opened again"
    local shown
    shown=$(window_size "$front")
    [ "$shown" != "$(echo "${given[$front]}" | cut -d' ' -f3-)" ] ||
        fail "the frame did not show $front smaller ($shown): nothing to check"
    ask command 57604 >/dev/null
    answer_file_dialog "$(windows_path "$file")"
    wait_for 30 "the file on disk" test -s "$file"
    reopen_document "$file"
    local saved=${file##*/}
    wait_for 10 "the window of $saved inside the frame: $(mdi_said)" window_fits "$saved"

    step "the frame made larger than at first: every window has its own size again"
    drag_main_corner 340 240
    wait_for 10 "the frame made larger: $(main_window_rect)" main_right_at_least $((r + 20))
    for title in "${!given[@]}"; do
        [ "$title" = "$front" ] && continue
        wait_for 10 "$title back at ${given[$title]}: $(mdi_said)" place_is "$title" "${given[$title]}"
    done
    # The document stored the size its user gave the window, not the one it showed.
    local front_size
    front_size=$(echo "${given[$front]}" | cut -d' ' -f3-)
    wait_for 10 "$saved at the size of $front, $front_size: $(mdi_said)" size_is "$saved" "$front_size"
    shot grown

    step "the window sized past the bottom edge by its corner and dragged past the right one by its caption stays so"
    local cr cb wr wb
    read -r _ _ cr cb <<<"$(ask mdi-children | head -n1)"
    # The pointer stops at the client's edge, and so the edge it holds: just past it.
    read -r _ _ _ wb <<<"$(mdi_line_of "$saved" | cut -d'|' -f2)"
    drag_window "$saved" corner 0 $((cb - wb + 60))
    passes_bottom() { local b; read -r _ _ _ b <<<"$(mdi_line_of "$saved" | cut -d'|' -f2)"; [ "$b" -gt "$cb" ]; }
    wait_for 10 "$saved past the bottom edge: $(mdi_said)" passes_bottom
    read -r _ _ wr _ <<<"$(mdi_line_of "$saved" | cut -d'|' -f2)"
    drag_window "$saved" caption $((cr - wr + 120)) 0
    passes_right() { local r; read -r _ _ r _ <<<"$(mdi_line_of "$saved" | cut -d'|' -f2)"; [ "$r" -gt $((cr + 100)) ]; }
    wait_for 10 "$saved past the right edge: $(mdi_said)" passes_right
    settle
    passes_bottom || fail "$saved no longer past the bottom edge: $(mdi_said)"
    local dragged
    dragged=$(window_place "$saved")
    # The frame laid out again, larger: the window stays where its user left it.
    read -r _ _ r _ <<<"$(main_window_rect)"
    drag_main_corner 10 10
    wait_for 10 "the frame made larger: $(main_window_rect)" main_right_at_least $((r + 8))
    settle
    place_is "$saved" "$dragged" || fail "$saved left $dragged: $(mdi_said)"
    shot outside
}
scenario_windows_in_a_smaller_frame() { windows_in_a_smaller_frame; }
