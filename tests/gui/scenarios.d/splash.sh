# Scenarios of the product picture: the splash window at start-up and the About box.
# Sourced by tests/gui/scenarios, which holds the shared helpers.

splash_field() { ask splash | awk -v n="$1" '{ print $n }'; }
splash_open() { [ "$(ask splash)" != none ]; }
splash_closed() { [ "$(ask splash)" = none ]; }
# The picture window open as the About box (the start-up splash is another).
about_open() { [ "$(splash_field 11)" = about ]; }
# The screen pixel (X, Y) has the colour given; what it has is left in the caller's rim.
rim_shown() { rim=$(pixel "$1" "$2"); [ "$rim" = "$3" ]; }
# The credit page placed by the first paint (its baseline no longer the unplaced one).
credits_drawn() { local b; b=$(splash_field 15); [ -n "$b" ] && [ "$b" != -32767 ]; }
# The program's clock has seen the credits move since the box opened.
credits_moved() { local t; t=$(ask splash-times | cut -d' ' -f2); [ -n "$t" ] && [ "$t" != -1 ]; }

# The credits band of the About box as its own image.
credit_band() {
    local x y w
    read -r _ x y w _ <<<"$(ask splash)"
    import -window root "$work/band-full.png"
    convert "$work/band-full.png" -crop "$((w - 320))x168+$((x + 300))+$y" +repage "$work/$1.png"
}

scenario_splash() {
    step "a normal start shows the picture centred over the main window"
    keep_splash=1 start_program
    wait_for 30 "the first document" has_docs 1
    wait_for 20 "the splash window" splash_open
    local s
    s=$(ask splash)
    read -r _ x y w h _ fx fy fw fh mode colour _ <<<"$s"
    [ "$mode" = splash ] && [ "$colour" = 1 ] || fail "not the colour splash: $s"
    [ "$w" = 460 ] && [ "$h" = 240 ] || fail "not the picture's size: $s"
    local dx=$(((2 * x + w) - (2 * fx + fw))) dy=$(((2 * y + h) - (2 * fy + fh)))
    [ ${dx#-} -le 2 ] && [ ${dy#-} -le 2 ] || fail "not centred over the main window: $s"
    # The window is there before its picture reaches the screen, and the main window,
    # shown after it, covers it until the program's first idle pass raises it again.
    local rim
    wait_for_or_not 10 rim_shown $((x + 1)) $((y + 1)) 16,96,160 || fail "the rim of bitmap 102 is not shown: $rim ($s)"
    shot splash

    step "a click elsewhere closes it and still reaches the sketch"
    focus_view
    wait_for 10 "the splash to close" splash_closed

    step "About shows the picture; after six seconds the credits scroll"
    ask command 57664 >/dev/null
    wait_for 10 "the About box" splash_open
    local first
    first=$(splash_field 1)
    about_open || fail "not opened as the About box: $(ask splash)"
    [ "$(splash_field 13)" = 1 ] || fail "no credit page: $(ask splash)"
    wait_for 10 "the first credit page drawn" credits_drawn
    settle
    credit_band still-1
    local still_from still_to
    still_from=$(ask splash-times)
    sleep 0.5
    credit_band still-2
    still_to=$(ask splash-times)
    # The shots show the still period only where the program's clock says its credits had
    # not moved when the second was taken (a slow machine may have taken longer than that).
    if [ "${still_to#* }" = -1 ]; then
        compare -metric AE "$work/still-1.png" "$work/still-2.png" null: 2>/dev/null ||
            fail "the credits moved before six seconds (shots at $still_from and $still_to ms)"
    else
        echo "the still period was over before the second shot (box ages and credit moves: $still_from, $still_to);" \
             "its timing is checked in the program's clock"
    fi
    step "a second About meanwhile does nothing"
    ask command 57664 >/dev/null
    settle
    [ "$(splash_field 1)" = "$first" ] || fail "a second About made another window"
    wait_for 20 "the credits to scroll" credits_moved
    local moved
    moved=$(ask splash-times | cut -d' ' -f2)
    [ "$moved" -ge 6000 ] || fail "the credits moved ${moved} ms after the About box opened, before six seconds"
    credit_band moving-1
    band_moved() { credit_band moving-2; ! compare -metric AE "$work/moving-1.png" "$work/moving-2.png" null: 2>/dev/null; }
    wait_for 10 "the credit band to change after six seconds" band_moved
    step "a key closes it"
    # The key goes to the main window, which has the keyboard.
    xdotool windowfocus --sync "$(xdotool search --name '^Velmora' | head -n1)" key shift
    wait_for 10 "the About box to close" splash_closed
    end_program

    step "no splash when embedding"
    keep_splash=1 start_program /Embedding
    # The picture would be made with the main window, before the program goes idle.
    main_window_made() { [ "$(ask menus | head -n1)" != none ] && [ -n "$(ask menus | head -n1)" ]; }
    wait_for 30 "the main window made" main_window_made
    settle
    splash_closed || fail "a splash with /Embedding: $(ask splash)"
    end_program
}

# At 256 colours the About box shows the other picture, with white credits.
scenario_splash_256() {
    use_screen_of_depth 8
    keep_splash=1 start_program
    wait_for 30 "the first document" has_docs 1
    wait_for 20 "the splash window" splash_open
    read -r _ x y _ _ _ _ _ _ _ mode colour _ <<<"$(ask splash)"
    [ "$colour" = 0 ] || fail "the screen is not taken as 256 colours: $(ask splash)"
    local rim
    wait_for_or_not 10 rim_shown $((x + 1)) $((y + 1)) 255,0,0 || fail "the rim of bitmap 253 is not shown: $rim"
    focus_view
    wait_for 10 "the splash to close" splash_closed
    ask command 57664 >/dev/null
    wait_for 10 "the About box" about_open
    wait_for 10 "the first credit page drawn" credits_drawn
    read -r _ x y w _ <<<"$(ask splash)"
    # The picture and its credits reach the screen together, in one copy.
    wait_for_or_not 10 rim_shown $((x + 1)) $((y + 1)) 255,0,0 || fail "the About box's picture is not shown: $rim"
    import -window root "$work/about256.png"
    # White credit text on the dark picture: the band holds white pixels.
    local white
    white=$(convert "$work/about256.png" -crop "$((w - 320))x168+$((x + 300))+$y" +repage \
            -fill black +opaque white -format "%[fx:int(mean*w*h)]" info:)
    [ "$white" -gt 20 ] || fail "no white credits in the band ($white white pixels)"
}

# A close asked by another program while the picture of start-up shows, over unsaved
# work: no input of the program's own comes first to close the picture, which holds the
# activation (the main window minimised, another program's window that was active has
# closed). The picture gives way to the question whether to save, and the question stays
# until it is answered, past the picture's 15 seconds; Cancel keeps the program with its
# work. Left to the picture, the question closed with it, unanswered, and the program
# ended without saving. Once the picture's time is up there is nothing of this to see: the
# question must be seen while it still runs, in the program's clock, or the scenario fails
# for want of a test.
scenario_splash_save_question() {
    step "notepad, then figlate given a segment"
    wine notepad >/dev/null 2>>"$wine_errors" &
    local notepad_pid=$!
    notepad_window() { xdotool search --name '^Untitled - Notepad$' 2>/dev/null | head -n1; }
    notepad_shown() { [ -n "$(notepad_window)" ]; }
    wait_for 60 "notepad's window" notepad_shown
    program=figlate
    keep_splash=1 start_program
    wait_for 30 "the first document" has_docs 1
    wait_for 20 "the splash window" splash_open
    # When the picture was made, in the program's clock (the clock read first: the picture's
    # age read after it can only make it seem older).
    local clock age made
    clock=$(ask cpu | awk '{ print $2 }')
    age=$(ask splash-times | awk '{ print $1 }')
    [[ $clock =~ ^[0-9]+$ && $age =~ ^[0-9]+$ ]] || fail "no clock or picture age: $clock, $age"
    made=$((clock - age))
    picture_age() { echo $(($(ask cpu | awk '{ print $2 }') - made)); }
    [ "$(ask build-segment 100 100 200 150)" = ok ] || fail "no segment in the sketch"

    step "figlate minimised, a click on notepad, and notepad closed: the picture is active"
    [ "$(ask minimise)" = ok ] || fail "the main window not minimised"
    # Notepad's page, beside the picture: taken in once notepad has the keyboard.
    xdotool mousemove 60 100 click 1
    wait_for 10 "notepad to take the click" keyboard_in Notepad Edit
    ask -close "Untitled - Notepad" >/dev/null || fail "no notepad window to close"
    notepad_ended() { ! kill -0 "$notepad_pid" 2>/dev/null; }
    wait_for 30 "notepad to end" notepad_ended
    splash_active() { [ "$(ask -keyboard | awk '{ print $1 }')" = "$(splash_field 1)" ]; }
    wait_for 10 "the picture to hold the activation" splash_active

    step "another program asks figlate to close while the picture shows"
    local asked_at
    asked_at=$(picture_age)
    splash_open || fail "the picture had gone ${asked_at} ms after it showed, before the close: too late to test"
    close_from_outside
    save_asked() { ask dialog | grep -qF "|Save changes to Untitled 1?|"; }
    wait_for 20 "the question whether to save the changed document" save_asked
    local seen_at
    seen_at=$(picture_age)
    [ "$seen_at" -lt 15000 ] ||
        fail "the question was seen ${seen_at} ms after the picture showed (the close asked at ${asked_at} ms), past its 15 s: too late to test"
    echo "the close asked ${asked_at} ms after the picture showed, the question seen at ${seen_at} ms"
    splash_closed || fail "the picture stays over the question: $(ask splash)"
    shot question

    step "the question stays past the picture's time"
    local from
    from=$(ask ticks)
    program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
    question_stays() {
        save_asked ||
            fail "the question closed unanswered$(wait_for_or_not 10 program_ended && echo ", and the program ended")"
        ticks_reach $((from + 16))
    }
    wait_for 60 "16 seconds of the program's clock under the question" question_stays
    local l t r b
    read -r l t r b <<<"$(ask dialog | awk -F'|' '$1 == 2 { print $4 }')"
    [ -n "$b" ] || fail "no Cancel button in the question: $(ask dialog | tr '\n' ' ')"
    click_taken mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
    wait_for 10 "the question to close" no_dialog
    [ "$(ask objects)" = "$objects_before_close" ] || fail "the sketch changed: $(ask objects)"
    [ "$(ask docs | cut -d'|' -f3)" = 1 ] || fail "the document is not changed any more: $(ask docs)"
    end_program
}
