# Scenario of the texts in the clipboard pictures, in both programs, on a screen of 120
# dots per inch (where a picture's map from its units to the screen's pixels is a hair
# under 1:1): a length measurement, a caption, a calculation with a subscript and a
# function's label, each copied alone, and both pictures (the enhanced one and the
# old-style one, figmantle's made by the system from its enhanced one) played by another
# program at their size and enlarged twice; every text's ink is as wide and as high as
# the screen's, in as many pieces, and no heavier. Sourced by tests/gui/scenarios; the
# helpers are clipboard.sh's, calculator.sh's, first_use.sh's, printed_texts.sh's and
# release2_picture_texts.sh's.

# The darkness of a part of an image: the sum over its pixels of how far each is from
# white, a black pixel counting 1.
ink_weight() {
    local image=$1 x=$2 y=$3 w=$4 h=$5
    convert "$image" -alpha off -crop "${w}x${h}+${x}+${y}" +repage -colorspace Gray \
        -format "%[fx:int(w*h*(1-mean)+0.5)]" info:
}

# The screen's ink of object I: "l t r b groups" relative to its screen rectangle, then
# its weight.
screen_text() {
    local i=$1 ink x1 y1 x2 y2 l t r b
    # shellcheck disable=SC2046
    ink=$(screen_text_ink "$work/screen.png" $(ask bounds "$i"))
    [ "$ink" != none ] || fail "object $i shows no text on the screen"
    read -r l t r b <<<"$(ask bounds "$i")"
    read -r x1 y1 <<<"$(screen_point "$l" "$t")"
    read -r x2 y2 <<<"$(screen_point "$r" "$b")"
    echo "$ink $(ink_weight "$work/screen.png" $((x1 - 3)) $((y1 - 3)) $((x2 - x1 + 6)) $((y2 - y1 + 6)))"
}

# Checks the ink of a played picture, "l t r b groups weight", against the screen's at
# TIMES its size: its width and height within 2 of the screen's pixels (a text alone in a
# picture sits in a margin of its own), at least as many pieces, and at most a fifth more
# darkness. (Wine realises a font at a scale a hair under a whole one a pixel smaller, as
# the player's scale here is: the glyphs may be that much smaller, but each stands where
# the screen puts it.) With SHAPES the text has glyphs that the picture carries as filled
# outlines (the parentheses of the symbol face, which may have no TrueType outlines), whose
# pixels the player fills without the screen's smoothing: a column of one may join the
# next glyph, and one piece fewer is allowed.
played_text_agrees() {
    local what=$1 found=$2 screen=$3 times=$4 shapes=${5:-0}
    [ "$found" != none ] || fail "$what: no ink"
    local fl ft fr fb fg fw sl st sr sb sg sw d
    read -r fl ft fr fb fg fw <<<"$found"
    read -r sl st sr sb sg sw <<<"$screen"
    for d in $((fr - fl - times * (sr - sl))) $((fb - ft - times * (sb - st))); do
        [ "${d#-}" -le $((2 * times)) ] || fail "$what: ink of $((fr - fl)) by $((fb - ft)) pixels, the screen's $((sr - sl)) by $((sb - st)) times $times"
    done
    [ "$fg" -ge $((sg - shapes)) ] || fail "$what: $fg pieces of ink, the screen shows $sg"
    [ $((5 * fw)) -le $((6 * times * times * sw)) ] || fail "$what: ink of weight $fw, the screen's $sw times $((times * times))"
}

picture_texts_played() {
    use_screen_resolution 120
    start_program

    step "segment AB with its labels and length, a caption, a calculation, a function"
    segment_length_caption 100 100 260 180 250 40 "Hide Segment"
    new_calculation "2+3"
    open_calculator 92 "New Function"
    calc_click 1099
    wait_for 10 "x" token_count_is 1
    xdotool type '*x'
    wait_for 10 "x*x" token_count_is 3
    calc_click 1
    wait_for 20 "the function" object_count_is -eq 7
    ask select >/dev/null
    focus_view
    settle
    shot screen
    { echo "$(screen_point 100 100) 5"; echo "$(screen_point 260 180) 5"; } | tr '\n' ' ' >"$work/screen-dots.txt"

    local i name shapes screen played times form ink
    for i in 3 4 5 6; do
        shapes=0
        case $i in 3) name="the length" ;; 4) name="the caption" ;; 5) name="the calculation" ;; *) name="the function" shapes=1 ;; esac
        screen=$(screen_text $i)
        step "Edit > Copy of $name alone ($screen on the screen): both pictures played at their size and twice as large"
        ask select $i >/dev/null
        clip put-text marker >/dev/null
        click_menu_item 1 98
        wait_for 10 "$name on the clipboard" clip_has YRN400ScriptFormat
        for times in 1 2; do
            rm -f "$work/emf.bmp" "$work/wmf.bmp"
            played=$(clip play-pictures "$(windows_path "$work")" $times)
            [ -s "$work/emf.bmp" ] && [ -s "$work/wmf.bmp" ] || fail "$name: the pictures did not play: $played"
            for form in emf wmf; do
                cp "$work/$form.bmp" "$work/object$i-$form-times$times.bmp"
                ink=$(ink_of_area "$work/$form.bmp" 0 0 4000 4000 $((3 * times)) "")
                [ "$ink" = none ] || ink="$ink $(ink_weight "$work/$form.bmp" 0 0 4000 4000)"
                echo "$name, $form played at $times times its size ($(grep "^$form" <<<"$played" | tr -d '\r')): $ink"
                played_text_agrees "$name, $form picture at $times times its size" "$ink" "$screen" $times $shapes
            done
        done
    done
}

scenario_picture_texts_played() {
    picture_texts_played
}

scenario_release2_picture_texts_played() {
    program=figlate
    picture_texts_played
}
