# A caption longer than the sketch's coordinates reach, as a new user makes one: the text
# tool's double click, 5,000 characters pasted from another program ("word000 word001 ...
# word624 ", about 32,000 pixels wide) and a few keys typed after them. The window follows
# the caret only as far as it still shows the sketch, and the caption, edited and then
# selected, is drawn there with every character kept. In both programs.

# Dark pixels in a band of the view's client area, 200 pixels wide ending 30 pixels left of
# its right edge, from 6 pixels above to 6 below screen row Y.
view_row_ink() {
    local right
    right=$(ask viewright)
    import -window root "$work/row.png"
    convert "$work/row.png" -crop "200x13+$((right - 230))+$(($1 - 6))" -colorspace Gray -threshold 50% \
        -format "%[fx:int(w*h*(1-mean)+0.5)]" info:
}

long_caption_in() {
    program=$1
    start_program
    wait_for 30 "the first document" has_docs 1
    local text="" i
    for ((i = 0; i < 625; i++)); do text+=$(printf 'word%03d ' "$i"); done

    step "$program: 5,000 characters pasted into a new caption and three typed after them"
    # shellcheck disable=SC2046
    xdotool mousemove $(ask toolbutton 32779) click 1
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point 100 80) click --repeat 2 --delay 80 1
    wait_for 10 "caption editing" eval '[ "$(ask editing)" = 1 ]'
    clip put-text "$text" >/dev/null
    xdotool key ctrl+v
    wait_for 60 "the pasted text in the caption" eval 'ask edited-text | grep -q word624'
    xdotool type --delay 40 "end"
    wait_for 60 "the typed keys after it" eval 'ask edited-text | grep -q "word624 end"'
    settle
    # The view's right edge shows no further than where the sketch ends.
    local y edge
    read -r _ y <<<"$(screen_point 0 91)"
    read -r edge _ <<<"$(screen_point 30000 91)"
    [ "$edge" -ge "$(($(ask viewright) - 1))" ] ||
        fail "the window followed the caret past the sketch's end (at x 30000: $edge, the view ends at $(ask viewright))"
    wait_for 10 "the edited text drawn at the caret's end of the window" eval '[ "$(view_row_ink "$y")" -gt 40 ]'
    shot editing

    step "editing ended: the caption is drawn where the window is, every character kept"
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point 29900 250) click 1
    wait_for 10 "editing to end" eval '[ "$(ask editing)" = 0 ]'
    settle
    ask caption 0 | grep -q "word000 word001.*word624 end" || fail "the caption lost characters: $(ask caption 0 | cut -c1-200)"
    wait_for 10 "the caption's text in the view" eval '[ "$(view_row_ink "$y")" -gt 40 ]'
    shot ended
    end_program
    program_pid=
}

scenario_long_caption() { long_caption_in figmantle; }
scenario_release2_long_caption() { long_caption_in figlate; }
