# The Motion Controller bar as the user meets it: shown by Animate, its buttons, the
# speed box and the spin, the target menu, and its states following the front document.
# Sourced by tests/gui/scenarios, which holds the shared helpers (and motion.sh's).

# The bar's own line: "motion shown floating left top right bottom ...".
motion_bar() { ask bars | awk '$1 == "motion"'; }
motion_bar_shown() { [ "$(motion_bar | cut -d' ' -f2)" = 1 ]; }
motion_bar_hidden() { [ "$(motion_bar | cut -d' ' -f2)" = 0 ]; }
# A control or button of the motion bar: id|text|rect|enabled|checked.
motion_control() { ask bars | sed -n '/^motion /,$p' | awk -F'|' -v id="$1" '$1 == "  " id'; }
motion_rect() { motion_control "$1" | cut -d'|' -f3; }
motion_enabled() { [ "$(motion_control "$1" | cut -d'|' -f4)" = 1 ]; }
motion_checked() { [ "$(motion_control "$1" | cut -d'|' -f5)" = 1 ]; }
motion_text() { motion_control "$1" | cut -d'|' -f2; }
spin_at_rest() { [ "$(motion_control spin-position | cut -d'|' -f2,3)" = "100|100" ]; }
# The speed of the motion of object I (1 = medium).
speed_of() { ask motions | awk -v i="$1" '$1 == i { print $2; exit }'; }
speed_is() { [ "$(speed_of "$1")" = "$2" ]; }
paused_is() { [ "$(ask motions | awk 'NR == 1 { print $3 }')" = "$1" ]; }
motion_count_is() { [ "$(ask motions | grep -c . || true)" = "$1" ]; }
click_motion() {
    # shellcheck disable=SC2046
    click_taken mousemove $(motion_rect "$1" | centre) click 1
}
# The angle (degrees) of object 6 about the circle's centre.
angle_of_6() { polar $(object_xy 6) 130 130 | cut -d' ' -f2; }
# The angle's change over a few frames, folded into -180..180.
angle_step() {
    local a b
    a=$(angle_of_6)
    wait_frames 2
    b=$(angle_of_6)
    awk -v a="$a" -v b="$b" 'BEGIN { d = b - a; if (d > 180) d -= 360; if (d < -180) d += 360; print d }'
}
hot_is() { [ "$(ask hot)" = "$1" ]; }
hot_is_one_of() { local h; h=$(ask hot); [[ " $1 " == *" $h "* ]]; }
target_text_is() { [ "$(motion_text 1196)" = "$1" ]; }
speed_text_is() { [ "$(motion_text 1195)" = "$1" ]; }
speed_text_reads_2() { motion_text 1195 | grep -Eq '^2([.,]0*)?$'; }
not_speed_text_2() { ! speed_text_reads_2; }

scenario_motion_controller() {
    start_program
    wait_for 30 "the first document" has_docs 1
    build_animation_sketch
    motion_bar_hidden || fail "the bar shows before any animation: $(motion_bar)"

    step "Animate on the circle's point shows the bar at the frame's bottom left"
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point 470 25) click 1 sleep 0.2 mousemove $(screen_point 130 70) click 1
    wait_for 10 "the circle's point selected" selection_is "6 "
    display_menu 26
    wait_for 10 "the Motion Controller" motion_bar_shown
    local bar_left bar_bottom frame_w frame_h
    read -r _ _ _ bar_left _ _ bar_bottom _ <<<"$(motion_bar)"
    read -r frame_w frame_h <<<"$(xdotool getwindowgeometry "$(xdotool search --name '^Velmora - ' | head -n1)" |
        awk '/Geometry/ { split($2, g, "x"); print g[1], g[2] }')"
    awk -v l="$bar_left" -v b="$bar_bottom" -v h="$frame_h" 'BEGIN { exit !(l > 0 && l < 120 && b < h && b > h - 120) }' ||
        fail "the bar is not at the frame's bottom left: bar $(motion_bar), frame $frame_w x $frame_h"
    wait_for 10 "Stop and Pause enabled" motion_enabled 1190
    motion_enabled 1191 && motion_enabled 1195 && motion_enabled 1197 || fail "controls disabled: $(ask bars)"
    wait_for 10 "the target names the point" target_text_is "Target: Point #5"

    step "the point moves: two screenshots differ around the circle"
    local one two
    # shellcheck disable=SC2046
    one=$(crop_sum $(screen_point 60 60) 150 150)
    wait_frames 10
    # shellcheck disable=SC2046
    two=$(crop_sum $(screen_point 60 60) 150 150)
    [ "$one" != "$two" ] || fail "the picture did not change while animating"

    step "Pause holds the point and checks the button; a second press resumes"
    click_motion 1191
    wait_for 10 "paused" paused_is 1
    wait_for 10 "Pause checked" motion_checked 1191
    local held
    held=$(object_xy 6)
    # Paused, the frames go on: the program's own count shows the time that passed.
    wait_frames 20
    [ "$(object_xy 6)" = "$held" ] || fail "the point moved while paused"
    click_motion 1191
    wait_for 10 "resumed" paused_is 0
    wait_frames 5
    [ "$(object_xy 6)" != "$held" ] || fail "the point did not go on"

    step "the spin's up arrow held raises the speed step by step, then snaps back to 100"
    local before s1 s2 spin_x spin_top
    before=$(speed_of 6)
    read -r spin_x spin_top _ _ <<<"$(motion_rect 1197)"
    xdotool mousemove $((spin_x + 6)) $((spin_top + 4)) mousedown 1
    # Two rises one after the other while the arrow is held, however slowly they come.
    speed_above() { awk -v s="$(speed_of 6)" -v b="$1" 'BEGIN { exit !(s > b) }'; }
    wait_for 10 "the speed to rise" speed_above "$before"
    s1=$(speed_of 6)
    wait_for 10 "the speed to rise again" speed_above "$s1"
    s2=$(speed_of 6)
    xdotool mouseup 1
    awk -v a="$before" -v b="$s1" -v c="$s2" 'BEGIN { exit !(b > a && c > b) }' ||
        fail "the speed did not rise step by step: $before, $s1, $s2"
    wait_for 10 "the spin back at 100" spin_at_rest

    step "\"2\" typed sets the speed to 2 at once; an emptied box on leaving comes back"
    # shellcheck disable=SC2046
    xdotool mousemove $(motion_rect 1195 | centre) click 1 sleep 0.2 key End
    xdotool key BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace type 2
    wait_for 10 "speed 2" speed_is 6 2.0000
    xdotool key Return
    wait_for 10 "the box shows the speed" speed_text_reads_2
    # shellcheck disable=SC2046
    xdotool mousemove $(motion_rect 1195 | centre) click 1 sleep 0.2 key End
    xdotool key BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
    wait_for 10 "an empty box" speed_text_is ""
    speed_is 6 2.0000 || fail "emptying the box changed the speed: $(ask motions)"
    # shellcheck disable=SC2046
    xdotool key Tab sleep 0.2 mousemove $(ask toolbutton 32782) click 1
    wait_for 10 "the speed text restored" speed_text_reads_2

    step "the box left unedited keeps the spin's speed; a click back just after Esc takes the keys"
    # The spin's speed differs from the last one typed, which the box must not bring back.
    xdotool mousemove $((spin_x + 6)) $((spin_top + 4)) click 1
    wait_for 10 "the speed to rise" speed_above 2.0000
    wait_for 10 "the spin back at 100" spin_at_rest
    wait_for 10 "the box shows the new speed" not_speed_text_2
    local raised shown
    raised=$(speed_of 6)
    shown=$(motion_text 1195)
    # One command, so that the second click at the same place comes within the double-click
    # time of the first, after Esc has sent the focus back to the sketch. Shift+Home and
    # Delete empty the box in one edit: no shorter number is typed on the way.
    # shellcheck disable=SC2046
    xdotool mousemove $(motion_rect 1195 | centre) click 1 key Escape click 1 key End shift+Home Delete
    wait_for 10 "an empty box" speed_text_is ""
    motion_enabled 1195 || fail "the keys went to the sketch: $(ask motions | tr '\n' ' ')"
    speed_is 6 "$raised" || fail "leaving the box changed the speed from $raised: $(ask motions | tr '\n' ' ')"
    # shellcheck disable=SC2046
    xdotool key Tab sleep 0.2 mousemove $(ask toolbutton 32782) click 1
    wait_for 10 "the speed text restored" speed_text_is "$shown"

    step "Reverse turns the point the other way"
    # Slowly: two samples a few frames apart tell the way round only while the point turns
    # less than half a circle between them, and a loaded machine's frames take longer.
    # shellcheck disable=SC2046
    xdotool mousemove $(motion_rect 1195 | centre) click 1 sleep 0.2 key End
    xdotool key BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace type 0.1
    wait_for 10 "speed 0.1" speed_is 6 0.1000
    xdotool key Return
    local was now
    was=$(angle_step)
    motion_enabled 1192 || fail "Reverse disabled: $(ask bars)"
    click_motion 1192
    wait_frames 3
    now=$(angle_step)
    awk -v a="$was" -v b="$now" 'BEGIN { exit !(a * b < 0) }' || fail "the direction stayed: $was then $now"

    step "two moving objects: the target menu highlights the hovered one and selects the chosen"
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point 470 25) click 1 sleep 0.2 mousemove $(screen_point 300 230) click 1
    wait_for 10 "the segment's point selected" selection_is "7 "
    display_menu 26
    wait_for 10 "two motions" motion_count_is 2
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point 470 25) click 1
    wait_for 10 "nothing selected" selection_is ""
    wait_for 10 "the target is every motion" target_text_is "Target: All motions"
    # shellcheck disable=SC2046
    xdotool mousemove $(motion_rect 1196 | centre) click 1
    wait_for 10 "the target menu" popup_open
    ask popup-menu | grep -q "Set Target:" || fail "the menu has no title: $(ask popup-menu)"
    local first second
    # shellcheck disable=SC2046
    xdotool mousemove $(ask popup-rect 3 | centre)
    wait_for 10 "the second item's object highlighted" hot_is_one_of "6 7"
    second=$(ask hot)
    # shellcheck disable=SC2046
    xdotool mousemove $(ask popup-rect 2 | centre)
    wait_for 10 "the first item's object highlighted instead" hot_is_one_of "$((13 - second))"
    first=$(ask hot)
    xdotool click 1
    wait_for 10 "the menu closed" no_popup
    wait_for 10 "the chosen object selected" selection_is "$first "
    wait_for 10 "the highlight gone" hot_is none

    [ "$(speed_of 6)" != "" ] || fail "no motion of the circle's point"
    step "Stop ends the selected point's motion only"
    click_motion 1190
    wait_for 10 "one motion left" motion_count_is 1

    step "a second document shows its own states; going back shows the first's"
    xdotool key ctrl+n
    wait_for 30 "a second document" has_docs 2
    wait_for 10 "Stop disabled in the new document" not_enabled 1190
    wait_for 10 "the speed box empty" speed_text_is ""
    not_enabled 1191 && target_text_is "Target: None" || fail "the new document shows the other's states: $(ask bars)"
    xdotool key ctrl+F6
    # The first document's remaining motion can be paused again, and the target names its
    # selection.
    wait_for 10 "Pause enabled again" motion_enabled 1191
    wait_for 10 "the target of the first document" target_text_is "Target: Point #6"
    end_program
}
not_enabled() { ! motion_enabled "$1"; }

# A text pasted into a number field reads as typing its keys would, whichever way it is
# pasted: through the edit's own menu, or Shift+Insert and Ctrl+Shift+Insert, on which the
# edit pastes by itself.
# In the speed box "2e3" sets 2000 (the symbol face shows the exponent as "E"), where
# Shift+Insert filtered it into "23"; a text the box cannot read, or one longer than the 256
# characters it reads, is refused whole with a beep, the box keeping its text and the speed
# ("4." with 300 zeros and "e3" was read as its first 256 characters, 4); "1e400" ends as
# typed, the speed at the engine's limit (1E4) and Enter refusing the text with a beep; "-5"
# pasted or typed is refused with a beep on Enter, where it came back silently. New
# Parameter's value field takes the same road.
# The box's text reads as V (the engine's text of that speed, "2E3" where the box is too
# narrow for its decimals).
speed_text_reads() { motion_text 1195 | tr E, e. | awk -v v="$1" 'NF == 1 { exit !($1 + 0 == v) } { exit 1 }'; }
speed_text_reads_2000() { speed_text_reads 2000; }
# Runs item KEY (its letter) of the speed box's own menu, opened with the right button.
speed_box_menu() {
    # shellcheck disable=SC2046
    xdotool mousemove $(motion_rect 1195 | centre) click 3
    wait_for 10 "the speed box's menu" popup_open
    xdotool key "$1"
    wait_for 10 "the menu to close" no_popup
}
# Puts TEXT on the clipboard, selects the whole speed box with keys and presses Shift+Insert
# (or the keys given second).
shift_insert_speed() {
    clip put-text "$1" >/dev/null
    # shellcheck disable=SC2046
    click_taken mousemove $(motion_rect 1195 | centre) click 1
    xdotool key End shift+Home "${2:-shift+Insert}"
    settle
}
beeps_reach() { [ "$(ask beeps)" -ge "$1" ]; }
# The program, which had beeped FROM times, beeps once more for WHAT, and no more once it
# has taken in what it was sent (no_beep_since: not at all).
one_beep_since() {
    wait_for 10 "the beep of $2" beeps_reach $(($1 + 1))
    settle
    [ "$(ask beeps)" = $(($1 + 1)) ] || fail "$2 beeped $(($(ask beeps) - $1)) times"
}
no_beep_since() {
    settle
    [ "$(ask beeps)" = "$1" ] || fail "$2 beeped $(($(ask beeps) - $1)) times"
}
speed_box_paste() {
    local long_text beeps
    long_text="4.$(printf '0%.0s' $(seq 1 300))e3"
    start_program
    wait_for 30 "the first document" has_docs 1
    [ "$(ask build-parameter 1)" = ok ] || fail "no parameter"
    wait_for 10 "the parameter" object_count_is -eq 1
    ask select 0 >/dev/null

    step "$program: Animate shows the Motion Controller, the parameter moving at speed 1; \"Speed:\" shows whole"
    display_menu 26
    wait_for 10 "the Motion Controller" motion_bar_shown
    wait_for 10 "the speed box enabled" motion_enabled 1195
    wait_for 10 "speed 1" speed_is 0 1.0000
    # The label as wide as its text in its font (its slot was as wide as at 96 dots per
    # inch, and the larger font's "Speed:" showed as "Spee").
    local l t r b width
    read -r l t r b <<<"$(motion_rect 1199)"
    width=$(motion_control 1199 | cut -d'|' -f6)
    [ "$(motion_text 1199)" = "Speed:" ] && [ -n "$width" ] && [ "$width" -le $((r - l)) ] ||
        fail "the speed label is $((r - l)) pixels wide for its text of $width: $(motion_control 1199)"

    step "$program: \"2e3\" pasted with Shift+Insert over the whole box sets 2000 at once; Enter shows it"
    beeps=$(ask beeps)
    shift_insert_speed 2e3
    pasted() { motion_text 1195 | grep -Eq '^2[eE]3$'; }
    wait_for 10 "the box to read 2e3" pasted
    wait_for 10 "speed 2000" speed_is 0 2000.0000
    xdotool key Return
    wait_for 10 "the box to show the speed" speed_text_reads_2000
    no_beep_since "$beeps" "pasting 2e3 and Enter"

    step "$program: \"2x3\" pasted with Shift+Insert or the box's menu is refused with a beep: the box and the speed stay"
    beeps=$(ask beeps)
    shift_insert_speed 2x3
    one_beep_since "$beeps" "the refused 2x3"
    speed_text_reads_2000 || fail "the refused paste changed the box to \"$(motion_text 1195)\""
    speed_is 0 2000.0000 || fail "the refused paste changed the speed: $(ask motions | tr '\n' ' ')"
    beeps=$(ask beeps)
    speed_box_menu a
    speed_box_menu p
    one_beep_since "$beeps" "2x3 refused through the menu"
    speed_text_reads_2000 || fail "the refused paste changed the box to \"$(motion_text 1195)\""
    speed_is 0 2000.0000 || fail "the refused paste changed the speed: $(ask motions | tr '\n' ' ')"

    step "$program: a number longer than the box reads is refused whole with a beep"
    beeps=$(ask beeps)
    shift_insert_speed "$long_text"
    one_beep_since "$beeps" "the refused long number"
    speed_text_reads_2000 || fail "the long number changed the box to \"$(motion_text 1195 | cut -c1-40)\""
    speed_is 0 2000.0000 || fail "the long number changed the speed: $(ask motions | tr '\n' ' ')"

    step "$program: \"-5\" pasted or typed, then Enter, is refused with a beep and the speed shown again"
    beeps=$(ask beeps)
    shift_insert_speed -5
    wait_for 10 "the box to read -5" speed_text_reads -5
    no_beep_since "$beeps" "pasting -5"
    xdotool key Return
    one_beep_since "$beeps" "Enter on a pasted -5"
    wait_for 10 "the speed shown again" speed_text_reads_2000
    speed_is 0 2000.0000 || fail "-5 changed the speed: $(ask motions | tr '\n' ' ')"
    beeps=$(ask beeps)
    # shellcheck disable=SC2046
    click_taken mousemove $(motion_rect 1195 | centre) click 1
    xdotool key End shift+Home minus 5
    wait_for 10 "the box to read -5" speed_text_reads -5
    xdotool key Return
    one_beep_since "$beeps" "Enter on a typed -5"
    wait_for 10 "the speed shown again" speed_text_reads_2000

    step "$program: \"1e400\" pasted ends as typed: the speed at the engine's limit, Enter refusing the text with a beep"
    beeps=$(ask beeps)
    shift_insert_speed 1e400
    wait_for 10 "the speed at the limit" speed_is 0 10000.0000
    pasted_1e400() { motion_text 1195 | grep -Eq '^1[eE]400$'; }
    pasted_1e400 || fail "the box reads \"$(motion_text 1195)\""
    xdotool key Return
    one_beep_since "$beeps" "Enter on 1e400"
    speed_text_limit() { motion_text 1195 | grep -Eq '^1[eE]4$'; }
    wait_for 10 "the box to show the limit" speed_text_limit

    step "$program: Ctrl+Shift+Insert, on which the edit pastes too, takes the same road: \"2e3\" sets 2000, \"2x3\" and the long number are refused whole with a beep"
    beeps=$(ask beeps)
    shift_insert_speed 2e3 ctrl+shift+Insert
    wait_for 10 "the box to read 2e3" pasted
    wait_for 10 "speed 2000" speed_is 0 2000.0000
    xdotool key Return
    wait_for 10 "the box to show the speed" speed_text_reads_2000
    no_beep_since "$beeps" "pasting 2e3 with Ctrl+Shift+Insert and Enter"
    for refused in 2x3 "$long_text"; do
        beeps=$(ask beeps)
        shift_insert_speed "$refused" ctrl+shift+Insert
        one_beep_since "$beeps" "${refused:0:8} refused on Ctrl+Shift+Insert"
        speed_text_reads_2000 || fail "Ctrl+Shift+Insert of ${refused:0:8} changed the box to \"$(motion_text 1195 | cut -c1-40)\""
        speed_is 0 2000.0000 || fail "Ctrl+Shift+Insert of ${refused:0:8} changed the speed: $(ask motions | tr '\n' ' ')"
    done

    step "$program: New Parameter's value takes Shift+Insert and Ctrl+Shift+Insert the same way"
    ask command "$(menu_id 108)" >/dev/null
    wait_for 20 "the New Parameter dialog" dialog_title_is "New Parameter"
    local shown
    beeps=$(ask beeps)
    clip put-text 2e3 >/dev/null
    ask dialog-set 1252 "" >/dev/null
    click_control 1252
    xdotool key shift+Insert
    value_reads() { [ "$(control_field 1252 3)" = "$1" ]; }
    wait_for 10 "the value 2e3" value_reads 2e3
    xdotool key Return
    value_2000() { control_field 1252 3 | awk 'NF == 1 { exit !($1 + 0 == 2000) } { exit 1 }'; }
    wait_for 10 "2e3 and Enter read as 2000" value_2000
    no_beep_since "$beeps" "pasting 2e3 into the value"
    shown=$(control_field 1252 3)
    for keys in shift+Insert ctrl+shift+Insert; do
        for refused in 2x3 "$long_text"; do
            beeps=$(ask beeps)
            clip put-text "$refused" >/dev/null
            click_control 1252
            xdotool key End shift+Home "$keys"
            one_beep_since "$beeps" "the value's refused ${refused:0:8} on $keys"
            [ "$(control_field 1252 3)" = "$shown" ] ||
                fail "the refused ${refused:0:8} on $keys changed the value to \"$(control_field 1252 3 | cut -c1-40)\""
        done
    done
    beeps=$(ask beeps)
    clip put-text 2e3 >/dev/null
    ask dialog-set 1252 "" >/dev/null
    click_control 1252
    xdotool key ctrl+shift+Insert
    wait_for 10 "the value 2e3 by Ctrl+Shift+Insert" value_reads 2e3
    no_beep_since "$beeps" "pasting 2e3 into the value with Ctrl+Shift+Insert"
    local alerts
    alerts=$(alert_count)
    clip put-text 1e400 >/dev/null
    click_control 1252
    xdotool key End shift+Home shift+Insert
    wait_for 10 "the value 1e400" value_reads 1e400
    click_control 1
    wait_for 10 "Value Needed" has_alerts $((alerts + 1))
    ask alerts | tail -n1 | grep -q "infinite" || fail "the refusal reads: $(ask alerts | tail -n1)"
    close_refusals
    wait_for 10 "back to New Parameter" dialog_title_is "New Parameter"
    click_control 2
    wait_for 10 "the dialog closed" no_dialog
}

scenario_speed_box_paste() { speed_box_paste; }
# At 120 dots per inch, where the interface font is larger.
scenario_speed_box_paste_figlate() {
    program=figlate
    use_screen_resolution 120
    speed_box_paste
}

# The target menu from the keyboard, in both programs: from the speed box Shift+Tab takes
# the keyboard to the target button and Tab brings it back; Space, F4, Alt+Down and Enter
# on the focused button open the menu over the button wherever the pointer is, Escape
# closes it with the keyboard still on the button; the arrows highlight a moving object and
# Enter makes it the target; Escape on the button gives the keyboard back to the sketch.
motion_focused() { [ "$(motion_control "$1" | cut -d'|' -f7)" = 1 ]; }
motion_opens_by() {
    xdotool key "$1"
    wait_for 10 "$1 to open the target menu" popup_open
    ask popup-menu | grep -q "Set Target:" || fail "$1 opened another menu: $(ask popup-menu)"
}
scenario_motion_target_keys() {
    local l t left top first
    for program in figmantle figlate; do
        start_program
        wait_for 30 "the first document" has_docs 1
        step "$program: two parameters animated; nothing selected, the target is every motion"
        [ "$(ask build-parameter 1)" = ok ] && [ "$(ask build-parameter 2)" = ok ] || fail "no parameters"
        wait_for 10 "the parameters" object_count_is -eq 2
        ask select 0 1 >/dev/null
        display_menu 26
        wait_for 10 "the Motion Controller" motion_bar_shown
        wait_for 10 "two motions" motion_count_is 2
        ask select >/dev/null
        wait_for 10 "the target is every motion" target_text_is "Target: All motions"

        step "$program: from the speed box, Shift+Tab to the target button and Tab back"
        # shellcheck disable=SC2046
        click_taken mousemove $(motion_rect 1195 | centre) click 1
        wait_for 10 "the speed box focused" motion_focused 1195
        xdotool key shift+Tab
        wait_for 10 "Shift+Tab to focus the target button" motion_focused 1196
        xdotool key Tab
        wait_for 10 "Tab to focus the speed box again" motion_focused 1195
        xdotool key Tab
        wait_for 10 "Tab round to the target button" motion_focused 1196

        step "$program: Space, F4, Alt+Down and Enter open the menu over the button, the pointer away; Escape closes it"
        xdotool mousemove 1000 740
        read -r l t _ _ <<<"$(motion_rect 1196)"
        for keys in space F4 alt+Down Return; do
            motion_opens_by "$keys"
            read -r left top _ _ <<<"$(ask popup-rect 0)"
            [ $((left - l)) -ge -8 ] && [ $((left - l)) -le 8 ] && [ $((top - t)) -ge -8 ] && [ $((top - t)) -le 8 ] ||
                fail "$keys opened the menu at $left $top, the button at $l $t"
            xdotool key Escape
            wait_for 10 "the menu closed by Escape" no_popup
            settle
            motion_focused 1196 || fail "the target button lost the keyboard after its menu: $(motion_control 1196)"
        done

        step "$program: Down highlights a moving object, Enter makes it the target"
        motion_opens_by space
        local n=0
        until hot_is_one_of "0 1" || [ $n -ge 4 ]; do
            xdotool key Down
            settle
            n=$((n + 1))
        done
        hot_is_one_of "0 1" || fail "Down highlighted no moving object: $(ask hot)"
        first=$(ask hot)
        xdotool key Return
        wait_for 10 "the menu closed" no_popup
        wait_for 10 "the chosen object selected" selection_is "$first "
        wait_for 10 "the target naming it" eval '! target_text_is "Target: All motions"'
        wait_for 10 "the highlight gone" hot_is none

        step "$program: Escape on the button gives the keyboard back to the sketch"
        xdotool key Escape
        wait_for 10 "the target button to let the keyboard go" eval '! motion_focused 1196'
        [ "$(ask active-focus | cut -d'|' -f3)" != Button ] || fail "the keyboard stayed on a button: $(ask active-focus)"
        end_program
        wait "$program_pid" 2>/dev/null || true
    done
}
