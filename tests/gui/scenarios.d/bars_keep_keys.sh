# The small windows of the bars take nothing from the sketch: a click where the toolbox's
# tip lies over a view reaches the view, a click on a floating bar leaves the main window
# active, and what is typed next goes on into the caption being edited. Without a window
# manager and under one. Sourced by tests/gui/scenarios (the helpers of program.sh,
# first_use.sh and window_manager.sh serve here too).

# The main window is the program's active window and its view has the keyboard; under a
# window manager the manager shows the main window active as well.
sketch_has_keys() {
    [ "$(ask active-focus)" = "$1|$(main_title)|YrnView" ] || return 1
    [ -z "$wm_pid" ] || x_active_is "$(main_title)"
}
edited_is() { [ "$(ask edited-text)" = "$1" ]; }

# Rests the pointer on a toolbox button until its tip shows, then takes the middle of the
# part of the tip that lies over the front view: at_x, at_y on the screen, at_sx, at_sy in
# the sketch.
under_tip_over_view() {
    local at
    at=$(ask toolbutton "$1")
    # shellcheck disable=SC2086,SC2046
    xdotool mousemove $at sleep 0.2 mousemove $(echo $at | awk '{ print $1 + 1, $2 + 1 }')
    wait_for 10 "the tip \"$2\"" tooltip_has "$2"
    [ "$(ask tip-stays)" = ok ] || fail "the toolbox has no tips"
    local l t r b ox oy
    read -r l t r b <<<"$(ask tooltip-rects | awk -F'|' -v t="$2" '$2 == t { print $1 }')"
    read -r ox oy <<<"$(screen_point 0 0)"
    [ "$r" -gt $((ox + 8)) ] && [ "$b" -gt $((oy + 8)) ] ||
        fail "the tip ($l $t $r $b) does not lie over the view, which begins at $ox $oy"
    at_x=$((((l > ox ? l : ox) + r) / 2))
    at_y=$((((t > oy ? t : oy) + b) / 2))
    at_sx=$((at_x - ox))
    at_sy=$((at_y - oy))
}

bars_keep_keys() {
    start_with_segment
    local main_class
    main_class=$(ask active-focus | cut -d'|' -f1)
    step "Display > Show Motion Controller: it floats, and the sketch keeps the keys"
    click_menu_item 2 91
    wait_for 10 "the Motion Controller shown" eval 'ask bars | grep -q "^motion 1 1 "'
    wait_for 10 "the sketch having the keys" sketch_has_keys "$main_class"

    step "the arrow's tip over the view: a click where it lies selects the point under it"
    under_tip_over_view 32782 "Selection Arrow Tool"
    [ "$(ask build-segment "$at_sx" "$at_sy" $((at_sx + 120)) "$at_sy")" = ok ] || fail "no segment under the tip"
    wait_for 10 "six objects" object_count_is -eq 6
    [ -n "$(ask tooltip)" ] || fail "the tip went before the click"
    shot arrow-tip
    xdotool mousemove "$at_x" "$at_y" click 1
    wait_for 10 "the point under the tip selected" selection_is "3 "
    wait_for 10 "the sketch keeping the keys after the click" sketch_has_keys "$main_class"

    step "the text tool's tip over the view: a double click where it lies starts a caption that takes the keys"
    # shellcheck disable=SC2046
    xdotool mousemove $(ask toolbutton 32779) click 1
    wait_for 10 "the text tool" tool_now 10
    under_tip_over_view 32779 "Text Tool"
    xdotool mousemove "$at_x" "$at_y" click --repeat 2 --delay 80 1
    wait_for 10 "caption editing" eval '[ "$(ask editing)" = 1 ]'
    wait_for 10 "the sketch keeping the keys after the double click" sketch_has_keys "$main_class"
    xdotool type --delay 50 "ab"
    wait_for 10 "the keys in the caption" edited_is "<T2xab>"
    no_tooltip() { [ -z "$(ask tooltip)" ]; }
    wait_for 10 "the tip gone" no_tooltip

    step "a click on the floating Motion Controller between its buttons leaves the keys to the caption"
    # A click on the bar's separator between the target button and Animate: no control
    # of the bar is under it.
    local target_right animate_left t b x
    read -r _ t target_right b <<<"$(ask bars | awk -F'|' '$1 ~ /^ *1196$/ { print $3 }')"
    read -r animate_left _ <<<"$(ask bars | awk -F'|' '$1 ~ /^ *1189$/ { print $3 }')"
    x=$(((target_right + animate_left) / 2))
    click_taken mousemove "$x" $(((t + b) / 2)) click 1
    settle
    shot floating-bar
    sketch_has_keys "$main_class" || fail "the click on the bar took the keys: $(ask active-focus), $(x_active_window)"
    xdotool type --delay 50 "cd"
    wait_for 10 "the keys in the caption after the bar's click" edited_is "<T4xabcd>"

    step "a click on the floating bar's title leaves them too"
    local bar_top
    bar_top=$(ask bars | awk '$1 == "motion" { print $5 }')
    click_taken mousemove "$x" $((bar_top - 6)) click 1
    settle
    sketch_has_keys "$main_class" || fail "the click on the bar's title took the keys: $(ask active-focus), $(x_active_window)"
    xdotool type --delay 50 "ef"
    wait_for 10 "the keys in the caption after the title's click" edited_is "<T6xabcdef>"
}

scenario_bars_keep_keys() { bars_keep_keys; }
scenario_wm_bars_keep_keys() {
    program=figlate
    use_window_manager
    bars_keep_keys
}
