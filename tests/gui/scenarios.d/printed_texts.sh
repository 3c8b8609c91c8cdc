# Texts on printed pages and in Print Preview: point labels, a length measurement (pieces
# with a bar over AB), a caption and a calculation, each where the screen shows it, at
# the page's scale, its pieces apart as on the screen. The print server and the page
# helpers are printing.sh's.

# segment_length_caption X1 Y1 X2 Y2 CX CY TEXT: in a new document, segment AB with its
# labels shown, its length and a caption at (CX, CY): objects 0 A, 1 B, 2 AB, 3 m AB,
# 4 the caption.
segment_length_caption() {
    wait_for 30 "the first document" has_docs 1
    [ "$(ask build-segment "$1" "$2" "$3" "$4")" = ok ] || fail "the segment could not be made"
    ask select 0 1 >/dev/null
    ask command "$(menu_id 67)" >/dev/null
    labels_shown() { [ "$(ask labels | head -n2 | cut -d'|' -f1 | tr -d '\n')" = 11 ]; }
    wait_for 10 "the labels of A and B" labels_shown
    ask select 2 >/dev/null
    ask command "$(menu_id 32)" >/dev/null
    wait_for 20 "the length of AB" object_count_is -eq 4
    ask select >/dev/null
    make_caption "$5" "$6" "$7"
    wait_for 10 "the caption" object_count_is -eq 5
}

# Segment AB from (200, 150) to (400, 230) with its labels shown, its length, a caption
# and a calculation with parentheses, all within the sketch's window; the segment and its
# points in red, so that the geometry and the texts can be told apart on paper. Objects:
# 0 A, 1 B, 2 AB, 3 m AB, 4 the caption, 5 the calculation.
build_text_sketch() {
    segment_length_caption 200 150 400 230 250 50 "Printed where shown"
    new_calculation "(2+3)*4"
    # It comes below the caption: 40 further down, where the page's search for either
    # text does not reach the other.
    # shellcheck disable=SC2046
    click_taken mousemove $(ask toolbutton 32782) click 1
    wait_for 10 "the arrow tool" tool_is 1
    local l t r b
    read -r l t r b <<<"$(ask bounds 5)"
    drag_to $(((l + r) / 2)) $(((t + b) / 2)) $(((t + b) / 2 + 40))
    # The whole drag taken in, its release too, before the selection changes: a step on
    # the way is not where the drag ends.
    moved_down() { [ "$(ask bounds 5 | cut -d' ' -f2)" = $((t + 40)) ]; }
    wait_for 10 "the calculation 40 lower" moved_down
    settle
    ask select 0 1 2 >/dev/null
    ask command 32860 >/dev/null
    wait_for 10 "the segment red" colour_is 2 255,0,0
    ask select >/dev/null
    settle
    print_text_regions >"$work/regions.txt"
}

# The texts' places in sketch units, one a line: "name left top right bottom".
print_text_regions() {
    local i
    for i in 0 1; do echo "label$i $(ask label-rect $i)"; done
    echo "length $(ask bounds 3)"
    echo "caption $(ask bounds 4)"
    echo "calculation $(ask bounds 5)"
}

# Ink of a part of a picture: "left top right bottom" (in the picture) of the dark pixels
# that are not the red of the geometry nor within the discs DOTS ("x y r x y r ...", the
# points' dots with their dark rims), then the number of groups of inked columns that at
# least GAP clear columns part; "none" without ink.
ink_of_area() {
    local image=$1 x=$2 y=$3 w=$4 h=$5 gap=$6 dots=$7
    [ "$x" -ge 0 ] || { w=$((w + x)); x=0; }
    [ "$y" -ge 0 ] || { h=$((h + y)); y=0; }
    convert "$image" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 txt:- 2>/dev/null |
        awk -v ox="$x" -v oy="$y" -v gap="$gap" -v dots="$dots" '
            BEGIN { nd = split(dots, d, " ") }
            /^#/ { next }
            {
                split($1, p, /[,:]/)
                c = $2; gsub(/[()]/, "", c); split(c, v, ",")
                r = v[1] + 0; g = v[2] + 0; b = v[3] + 0
                # Dark, and not a shade of the geometry red.
                if (r + g + b >= 400 || (r > 120 && r > 2 * (g + 10) && r > 2 * (b + 10))) next
                px = p[1] + ox; py = p[2] + oy
                for (i = 1; i + 2 <= nd; i += 3)
                    if ((px - d[i]) ^ 2 + (py - d[i + 1]) ^ 2 <= d[i + 2] ^ 2) next
                if (n == 0 || px < l) l = px
                if (n == 0 || px > rr) rr = px
                if (n == 0 || py < t) t = py
                if (n == 0 || py > bb) bb = py
                col[px] = 1; n++
            }
            END {
                if (n == 0) { print "none"; exit }
                groups = 0; clear = gap
                for (cx = l; cx <= rr; cx++) {
                    if (col[cx]) { if (clear >= gap) groups++; clear = 0 } else clear++
                }
                print l, t, rr + 1, bb + 1, groups
            }'
}

# The bounding box "left top right bottom" of the geometry red in a picture, or in the
# part of it from (X1, Y1) to (X2, Y2) when they are given.
red_box() {
    local image=$1 x1=${2:-0} y1=${3:-0} x2=${4:-} y2=${5:-}
    if [ -n "$x2" ]; then
        convert "$image" -crop "$((x2 - x1))x$((y2 - y1))+$x1+$y1" +repage "$work/red-part.png"
        image="$work/red-part.png"
    fi
    local w h x y
    read -r w h x y <<<"$(colour_box "$image" 255,0,0)"
    [ -n "$w" ] && [ "$w" -gt 0 ] || return 1
    echo "$((x1 + x)) $((y1 + y)) $((x1 + x + w)) $((y1 + y + h))"
}
# While the sketch shows: the texts' places on the screen ("name left top right bottom"
# in screen-texts.txt), the part of the screen that holds them and the segment, grown
# by 20 pixels (screen-area.txt), and the centres of the dots of A and B (screen-dots.txt).
note_screen_places() {
    local text l t r b x1 y1 x2 y2
    local al=200 at=150 ar=400 ab=230
    : >"$work/screen-texts.txt"
    while read -r text l t r b; do
        [ "$l" != none ] || fail "$text has no place in the sketch"
        read -r x1 y1 <<<"$(screen_point "$l" "$t")"
        read -r x2 y2 <<<"$(screen_point "$r" "$b")"
        echo "$text $x1 $y1 $x2 $y2" >>"$work/screen-texts.txt"
        [ "$l" -lt "$al" ] && al=$l
        [ "$t" -lt "$at" ] && at=$t
        [ "$r" -gt "$ar" ] && ar=$r
        [ "$b" -gt "$ab" ] && ab=$b
    done <"$work/regions.txt"
    read -r x1 y1 <<<"$(screen_point "$al" "$at")"
    read -r x2 y2 <<<"$(screen_point "$ar" "$ab")"
    echo $((x1 - 20)) $((y1 - 20)) $((x2 + 20)) $((y2 + 20)) >"$work/screen-area.txt"
    { screen_point 200 150; screen_point 400 230; } >"$work/screen-dots.txt"
}

# Checks the texts of PICTURE (a page rendered at 96 dpi, or a screenshot of the
# preview, searched from (X1, Y1) to (X2, Y2) when they are given) against SCREEN, the
# screenshot of the sketch: the red box of the geometry gives the map from one to the
# other (its centre and its scale), and each text's ink must lie within TOL pixels of the
# screen's ink carried over by that map, in at least as many pieces (groups of columns
# parted by clear ones) as on the screen. NAME heads failures.
check_texts_against_screen() {
    local picture=$1 screen=$2 name=$3 tol=$4
    shift 4
    local sl st sr sb pl pt pr pb
    # shellcheck disable=SC2046
    read -r sl st sr sb <<<"$(red_box "$screen" $(cat "$work/screen-area.txt"))" || fail "$name: no red geometry on the screen"
    read -r pl pt pr pb <<<"$(red_box "$picture" "$@")" || fail "$name: no red geometry in $picture"
    # The map: the red box's centre to its centre, scaled (in thousandths) by the ratio of
    # the boxes' widths across and of their heights down.
    local kx=$(((pr - pl) * 1000 / (sr - sl))) ky=$(((pb - pt) * 1000 / (sb - st)))
    [ $((kx - ky)) -le 40 ] && [ $((ky - kx)) -le 40 ] || fail "$name: the geometry is scaled $kx/1000 across, $ky/1000 down"
    local k=$(((kx + ky) / 2))
    local scx=$(((sl + sr) / 2)) scy=$(((st + sb) / 2)) pcx=$(((pl + pr) / 2)) pcy=$(((pt + pb) / 2))
    to_x() { echo $((pcx + ($1 - scx) * kx / 1000)); }
    to_y() { echo $((pcy + ($1 - scy) * ky / 1000)); }
    # The dots of A and B, 6 pixels across on the screen, with a pixel to spare.
    local screen_dots="" page_dots="" dx dy
    while read -r dx dy; do
        screen_dots="$screen_dots $dx $dy 5"
        page_dots="$page_dots $(to_x "$dx") $(to_y "$dy") $(((5 * k + 999) / 1000 + 1))"
    done <"$work/screen-dots.txt"
    # The tolerance is in screen pixels: at the page's scale it grows with it.
    [ "$k" -le 1000 ] || tol=$(((tol * k + 999) / 1000))
    echo "$name: the map takes the screen's ($scx, $scy) to ($pcx, $pcy), scaled $kx/1000 across, $ky/1000 down"
    local text x1 y1 x2 y2 screen_ink page_ink
    while read -r text x1 y1 x2 y2; do
        local sgap=3 pgap=$(((3 * k + 500) / 1000))
        [ "$pgap" -ge 2 ] || pgap=2
        screen_ink=$(ink_of_area "$screen" $((x1 - 3)) $((y1 - 3)) $((x2 - x1 + 6)) $((y2 - y1 + 6)) $sgap "$screen_dots")
        [ "$screen_ink" != none ] || fail "$name: no ink of $text on the screen at $x1 $y1 $x2 $y2"
        local il it ir ib ig el et er eb
        read -r il it ir ib ig <<<"$screen_ink"
        # Where the ink belongs in the picture, and the area searched: that grown by the
        # tolerance and a margin. The map's own error, a pixel in the red box's size,
        # grows with the distance from its centre: a pixel more every 100.
        el=$(to_x "$il") et=$(to_y "$it") er=$(to_x "$ir") eb=$(to_y "$ib")
        local far=$(((el - pcx) ** 2 > (er - pcx) ** 2 ? el - pcx : er - pcx))
        local t=$((tol + (far < 0 ? -far : far) / 100 + ((et - pcy) < 0 ? pcy - et : et - pcy) / 100))
        local m=$((t + 1))
        page_ink=$(ink_of_area "$picture" $((el - m)) $((et - m)) $((er - el + 2 * m)) $((eb - et + 2 * m)) $pgap "$page_dots")
        echo "$name $text: screen $screen_ink, expected $el $et $er $eb (within $t), found $page_ink"
        [ "$page_ink" != none ] || fail "$name: no ink of $text near $el $et $er $eb"
        local fl ft fr fb fg
        read -r fl ft fr fb fg <<<"$page_ink"
        # The far edge may move by the difference between the screen's font and the
        # printer's: a twentieth of the width more.
        local wt=$((t + (er - el) / 20))
        [ $((fl - el)) -le "$t" ] && [ $((el - fl)) -le "$t" ] && [ $((ft - et)) -le "$t" ] &&
            [ $((et - ft)) -le "$t" ] && [ $((fr - er)) -le "$wt" ] && [ $((er - fr)) -le "$wt" ] &&
            [ $((fb - eb)) -le "$t" ] && [ $((eb - fb)) -le "$t" ] ||
            fail "$name: $text is inked at $fl $ft $fr $fb, not at $el $et $er $eb"
        # Pieces drawn over each other run together: never fewer apart than on the screen.
        [ "$fg" -ge "$ig" ] || fail "$name: $text shows $fg pieces apart, the screen $ig"
    done <"$work/screen-texts.txt"
}

# Prints the front sketch to FigA with the print dialog's OK and renders the job's page
# as NAME-1.png.
print_to_figa() {
    local jobs
    jobs=$(jobs_of FigA)
    ask command 57607 >/dev/null
    wait_for 30 "the print dialog" print_dialog_open
    ask dialog-click 1 >/dev/null
    wait_for 60 "a job in FigA" queue_has_jobs FigA $((jobs + 1))
    wait_for 30 "the job's data in the spool" job_file_ready FigA
    [ "$(render_pages "$(last_job_file FigA)" "$1")" = 1 ] || fail "the job is not one page"
}

# The part of the preview's first page that the window shows: "left top right bottom".
preview_area() {
    local l t r b wl wt wr wb
    read -r l t r b <<<"$(ask preview-page 0)"
    read -r wl wt wr wb <<<"$(ask preview-window)"
    [ "$l" -ge "$wl" ] || l=$wl
    [ "$t" -ge "$wt" ] || t=$wt
    [ "$r" -le "$wr" ] || r=$wr
    [ "$b" -le "$wb" ] || b=$wb
    echo "$l $t $r $b"
}
# The preview's page on the screen, shot as NAME.png once two shots in a row are alike:
# the program has taken its input in, and the screen shows all it drew.
preview_shot() {
    settle
    local previous=
    drawn_alike() {
        shot "$1"
        local now
        now=$(md5sum <"$work/$1.png")
        [ "$now" = "$previous" ] && return 0
        previous=$now
        return 1
    }
    wait_for 10 "the preview drawn" drawn_alike "$1"
}

printed_texts() {
    start_print_server
    start_program
    build_text_sketch
    focus_view
    settle
    shot screen
    note_screen_places
    cat "$work/regions.txt"

    step "File > Print at 100%: each text where the screen shows it, its pieces apart"
    print_to_figa paper
    check_texts_against_screen "$work/paper-1.png" "$work/screen.png" paper 4

    step "Print Preview zoomed in twice (a printer inch a screen inch): the same"
    ask command 57609 >/dev/null
    wait_for 30 "the preview" preview_open
    click_bar 58117
    wait_for 10 "zoom 1" preview_has "zoom 1 "
    click_bar 58117
    wait_for 10 "zoom 2" preview_has "zoom 2 "
    preview_shot preview-zoomed
    # shellcheck disable=SC2046
    check_texts_against_screen "$work/preview-zoomed.png" "$work/screen.png" "preview zoomed in" 4 $(preview_area)

    step "Fit To Page, whole page: the texts at the page's scale"
    click_bar 58118
    wait_for 10 "zoom 1" preview_has "zoom 1 "
    click_bar 58118
    wait_for 10 "zoom 0" preview_has "zoom 0 "
    click_bar 58119
    wait_for 10 "fitted" preview_has "fit 1"
    preview_shot preview-fit
    # shellcheck disable=SC2046
    check_texts_against_screen "$work/preview-fit.png" "$work/screen.png" "preview fitted" 4 $(preview_area)

    step "the preview's Print at that scale: the page shows the texts as the preview did"
    click_bar 58116
    wait_for 10 "the preview closed by Print" preview_closed
    wait_for 30 "the print dialog" print_dialog_open
    local jobs
    jobs=$(jobs_of FigA)
    ask dialog-click 1 >/dev/null
    wait_for 60 "a job in FigA" queue_has_jobs FigA $((jobs + 1))
    wait_for 30 "the job's data in the spool" job_file_ready FigA
    [ "$(render_pages "$(last_job_file FigA)" fitted)" = 1 ] || fail "the fitted job is not one page"
    check_texts_against_screen "$work/fitted-1.png" "$work/screen.png" "paper fitted" 4
}

scenario_printing_texts() {
    printed_texts
}

scenario_release2_printing_texts() {
    program=figlate
    printed_texts
}
