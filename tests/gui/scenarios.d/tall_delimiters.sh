# Parentheses taller than one line are drawn as parentheses: the sample of the later
# release's Plot Table Data dialog puts the two chosen headings in parentheses, and a
# heading with a bar over its label is taller than a line of the dialog's font. Sourced by
# tests/gui/scenarios; menu_id and menu_row are program.sh's, control and control_field
# command_dialogs.sh's.

# The two outer pieces of ink in a band of the screen (x from $1 to $3, y from $2 to $4)
# and what lies between them, one line each:
#   "left|right FIRST LAST TOP BOTTOM UPPER MIDDLE LOWER ACROSS": the piece's columns and
#   rows, the x of its outer edge (the left piece's leftmost ink, the right piece's
#   rightmost) on its top row, its middle row and its bottom row, and how many of its
#   columns have ink on its top row;
#   "between TOP BOTTOM": the rows of the ink between the pieces.
# A piece is a run of columns with ink, ended by a column without. Ink is a pixel darker
# than the band's top left one (the background) by 40 in each channel on average; the
# thin strokes of a font are drawn in greys.
outer_ink_pieces() {
    import -window root "$work/band.png"
    convert "$work/band.png" -crop "$(($3 - $1))x$(($4 - $2))+$1+$2" +repage -type TrueColor -depth 8 txt:- |
        awk -F'[ ,:()]+' '
            NR == 2 { background = $3 + $4 + $5 }
            NR > 1 && $3 + $4 + $5 < background - 120 { ink[$1, $2] = 1; col[$1]++; if ($1 > w) w = $1 }
            function rows(c0, c1, which,   x, y, found) {
                found = -1
                for (y = 0; y < 4096; y++)
                    for (x = c0; x <= c1; x++)
                        if ((x, y) in ink) { if (found < 0 || which == "bottom") found = y; break }
                return found
            }
            function edge(c0, c1, y, step,   x) {
                if (step > 0) { for (x = c0; x <= c1; x++) if ((x, y) in ink) return x }
                else { for (x = c1; x >= c0; x--) if ((x, y) in ink) return x }
                return -1
            }
            function piece(first, step, name,   c0, c1, x, top, bottom, n) {
                for (c0 = first; c0 >= 0 && c0 <= w && !col[c0]; c0 += step) {}
                if (c0 < 0 || c0 > w) { print name " none"; return }
                for (c1 = c0; c1 + step >= 0 && c1 + step <= w && col[c1 + step]; c1 += step) {}
                if (c1 < c0) { x = c0; c0 = c1; c1 = x }
                top = rows(c0, c1, "top"); bottom = rows(c0, c1, "bottom")
                n = 0
                for (x = c0; x <= c1; x++) if ((x, top) in ink) n++
                printf "%s %d %d %d %d %d %d %d %d\n", name, c0, c1, top, bottom,
                    edge(c0, c1, top, step), edge(c0, c1, int((top + bottom) / 2), step),
                    edge(c0, c1, bottom, step), n
                if (step > 0) leftEnd = c1; else rightStart = c0
            }
            END {
                piece(0, 1, "left"); piece(w, -1, "right")
                printf "between %d %d\n", rows(leftEnd + 1, rightStart - 1, "top"),
                    rows(leftEnd + 1, rightStart - 1, "bottom")
            }'
}

# Whether a piece (a line of outer_ink_pieces: side, first, last, top, bottom, upper,
# middle, lower, across) has the shape of a parenthesis at least $10 pixels high: a
# stroke at most half as wide as it is high, whose outer edge lies further out on its
# middle row than on its top and bottom rows, and whose top row has ink on less than half
# of its columns. The empty box of a missing glyph has a straight outer edge and a line
# across its top.
parenthesis_shaped() {
    local side=$1 first=$2 last=$3 top=$4 bottom=$5 upper=$6 middle=$7 lower=$8 across=$9 tall=${10}
    local width=$((last - first + 1)) height=$((bottom - top + 1))
    [ "$side" != none ] && [ "$height" -ge "$tall" ] && [ $((2 * width)) -le "$height" ] &&
        [ $((2 * across)) -lt "$width" ] || return 1
    if [ "$side" = left ]; then
        [ "$middle" -lt "$upper" ] && [ "$middle" -lt "$lower" ]
    else
        [ "$middle" -gt "$upper" ] && [ "$middle" -gt "$lower" ]
    fi
}

scenario_release2_tall_parentheses() {
    program=figlate
    start_program
    wait_for 30 "the first document" has_docs 1

    step "a table of a segment's length"
    [ "$(ask build-segment 100 100 300 200)" = ok ] || fail "the segment could not be made"
    # Its points are objects 0 and 1, the segment 2.
    ask select 2 >/dev/null
    ask command "$(menu_id 32)" >/dev/null
    wait_for 20 "the length" object_count_is -eq 4
    ask select 3 >/dev/null
    ask command "$(menu_id 109)" >/dev/null
    wait_for 20 "the table" object_count_is -eq 5
    ask select 4 >/dev/null
    plot_enabled() { [ "$(menu_row 113)" = "Plot &Table Data...|0|0" ]; }
    wait_for 20 "Plot Table Data enabled in the menus" plot_enabled

    step "the dialog's sample: both parentheses are drawn, taller than its text"
    ask command "$(menu_id 113)" >/dev/null
    wait_for 20 "the Plot Table Data dialog" dialog_title_is "Plot Table Data"
    local l t r b
    read -r l t r b <<<"$(control_field 1368 4)"
    [ -n "$b" ] || fail "no sample control: $(ask dialog)"
    settle
    # Which face draws them: a host's "Symbol" may have no symbol encoding, and then the
    # math symbol face is another one, or the parentheses are drawn with lines.
    echo "math symbol face: $(ask symbol-glyph 40 | sed -n 1p)"
    shot sample
    convert "$work/sample.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage "$work/sample-crop.png"
    local pieces left right top bottom tall
    pieces=$(outer_ink_pieces "$l" "$t" "$r" "$b")
    echo "$pieces"
    left=$(echo "$pieces" | awk '$1 == "left"')
    right=$(echo "$pieces" | awk '$1 == "right"')
    # The parentheses are stretched to what they hold: the bar over the heading to the
    # comma's tail, less the fading tips of the strokes.
    read -r _ top bottom <<<"$(echo "$pieces" | awk '$1 == "between"')"
    tall=$((bottom - top - 2))
    [ "$tall" -ge 8 ] || fail "no heading in the sample: $pieces"
    # shellcheck disable=SC2086
    parenthesis_shaped $left "$tall" || fail "the opening parenthesis is not drawn as one: $left"
    # shellcheck disable=SC2086
    parenthesis_shaped $right "$tall" || fail "the closing parenthesis is not drawn as one: $right"
    click_control 2
    wait_for 10 "the dialog closed" no_dialog
}
