# Maths symbols on paper with the weight they have on the screen: the triangle of
# "Area ΔABC" and the circled dot of "Area ⊙CD" are drawn as shapes with a pen, and beside
# the letters of their texts they must ink as much on a printed page as on the screen, no
# more. The print server and the page helpers are printing.sh's and printed_texts.sh's.

# The glyphs of a line of text in IMAGE within "left top right bottom": a line each,
# "first last top bottom ink", a glyph being a run of columns with ink (a pixel below 384
# in red + green + blue) and its ink the number of such pixels.
glyph_pieces() {
    local image=$1 l=$2 t=$3 r=$4 b=$5
    convert "$image" -crop "$((r - l))x$((b - t))+$l+$t" +repage -depth 8 txt:- 2>/dev/null |
        awk '/^#/ { next }
             { split($1, p, /[,:]/); c = $2; gsub(/[()]/, "", c); split(c, v, ",")
               if (v[1] + v[2] + v[3] >= 384) next
               x = p[1]; y = p[2]; ink[x]++
               if (!(x in top) || y < top[x]) top[x] = y
               if (!(x in bottom) || y > bottom[x]) bottom[x] = y
               if (x > w) w = x }
             END {
                 for (x = 0; x <= w; x++) {
                     if (!(x in ink)) continue
                     s = x; n = 0; t = 1e9; b = -1
                     for (; x in ink; x++) {
                         n += ink[x]
                         if (top[x] < t) t = top[x]
                         if (bottom[x] > b) b = bottom[x]
                     }
                     print s, x - 1, t, b, n
                 }
             }'
}

# The bands of rows of IMAGE that hold ink, "top bottom" a line, top to bottom.
ink_bands() {
    convert "$1" -depth 8 txt:- 2>/dev/null |
        awk '/^#/ { next }
             { split($1, p, /[,:]/); c = $2; gsub(/[()]/, "", c); split(c, v, ",")
               if (v[1] + v[2] + v[3] < 384) row[p[2]] = 1
               if (p[2] > h) h = p[2] }
             END { for (y = 0; y <= h; y++) { if (!(y in row)) continue; s = y; while (y in row) y++; print s, y - 1 } }'
}

# How heavy the symbol of a line of text is beside its first letter: from the pieces of
# glyph_pieces (the "A" of "Area" first, the symbol fifth), the symbol's ink over its box
# against the letter's, in thousandths. Fails, naming PLACE, where the fifth piece is not
# a glyph of about the letter's size.
symbol_weight() {
    local place=$1 pieces=$2
    echo "$pieces" | awk -v place="$place" '
        { f[NR] = $1; l[NR] = $2; t[NR] = $3; b[NR] = $4; n[NR] = $5 }
        END {
            if (NR < 5) { print "fail " place ": " NR " glyphs"; exit }
            wa = l[1] - f[1] + 1; ha = b[1] - t[1] + 1; ws = l[5] - f[5] + 1; hs = b[5] - t[5] + 1
            if (ws < 0.7 * wa || ws > 1.5 * wa || hs < 0.7 * ha || hs > 1.5 * ha) {
                print "fail " place ": the symbol is " ws " x " hs ", the letter " wa " x " ha; exit
            }
            printf "%d\n", 1000 * (n[5] / (ws * hs)) / (n[1] / (wa * ha))
        }'
}

printed_symbols() {
    start_print_server
    start_program
    wait_for 30 "the first document" has_docs 1

    step "the area of a triangle and of a circle, measured; the geometry hidden"
    # Points 0, 1 (segment 2) and 3, 4 (segment 5); the triangle's interior 6 on 0, 1, 3,
    # its area 7; the circle 8 about 3 through 4, its area 9.
    [ "$(ask build-segment 200 100 320 100)" = ok ] || fail "the first segment could not be made"
    [ "$(ask build-segment 260 200 300 200)" = ok ] || fail "the second segment could not be made"
    run_on_selection 9 7 "the triangle's interior" 0 1 3
    run_on_selection 37 8 "its area" 6
    run_on_selection 7 9 "the circle" 3 4
    run_on_selection 37 10 "its area" 8
    # Only the two texts are inked, on the screen and on paper.
    ask select 0 1 2 3 4 5 6 8 >/dev/null
    ask command "$(menu_id 20)" >/dev/null
    wait_for 20 "the geometry hidden" hidden_count_is 8
    ask select >/dev/null
    settle
    shot screen

    step "on the screen: each symbol's weight beside the A of its text"
    local i l t r b x y pieces screen_weights=()
    for i in 7 9; do
        read -r l t r b <<<"$(ask bounds $i)"
        read -r x y <<<"$(screen_point "$l" "$t")"
        pieces=$(glyph_pieces "$work/screen.png" "$x" "$y" $((x + r - l)) $((y + b - t)))
        screen_weights+=("$(symbol_weight "text $i on the screen" "$pieces")")
    done
    echo "on the screen, in thousandths of the letter's: ${screen_weights[*]}"
    case "${screen_weights[*]}" in *fail*) fail "${screen_weights[*]}" ;; esac

    step "File > Print at 100%, rendered at the printer's 300 dots per inch: the same weights"
    print_to_figa paper
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r300 -sOutputFile="$work/paper-300.png" \
        "$(last_job_file FigA)" >/dev/null 2>&1 || fail "Ghostscript could not read the job"
    local bands
    bands=$(ink_bands "$work/paper-300.png")
    [ "$(echo "$bands" | grep -c .)" = 2 ] || fail "not two lines of text on paper: $bands"
    local k=0 screen paper
    while read -r t b; do
        pieces=$(glyph_pieces "$work/paper-300.png" 0 "$t" 2480 $((b + 1)))
        paper=$(symbol_weight "line $((k + 1)) on paper" "$pieces")
        screen=${screen_weights[$k]}
        echo "line $((k + 1)): the symbol weighs $paper thousandths of the letter on paper, $screen on the screen"
        case "$paper" in fail*) fail "$paper" ;; esac
        # Heavier by more than 15% is the fault; much lighter would be a glyph lost.
        [ $((paper * 100)) -le $((screen * 115)) ] || fail "line $((k + 1)): the symbol prints heavier than on the screen"
        [ $((paper * 100)) -ge $((screen * 70)) ] || fail "line $((k + 1)): the symbol prints lighter than on the screen"
        k=$((k + 1))
    done <<<"$bands"
}

scenario_printed_symbols() {
    printed_symbols
}

scenario_release2_printed_symbols() {
    program=figlate
    printed_symbols
}
