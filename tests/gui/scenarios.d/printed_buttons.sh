# Action buttons on printed pages and in Print Preview, where the screen shows them: two
# points, each with a Hide/Show button made from the Edit menu and dragged beside it, are
# printed at 100% and at 300% (over several pages), and each button must stand off its
# point by the screen's offset times the page's scale, the two apart. The print server and
# the page and preview helpers are printing.sh's, printed_texts.sh's and printed_pages.sh's;
# the button helpers action_buttons.sh's.

# The parts of IMAGE (or of its part from X, Y, W x H) in colour "r,g,b" (within FUZZ),
# of at least MIN pixels: one a line, "centre-x centre-y left top width height pixels" in
# the image's coordinates.
colour_parts() {
    local image=$1 colour=$2 fuzz=$3 min=$4 x=${5:-0} y=${6:-0} w=${7:-} h=${8:-}
    local crop=()
    [ -z "$w" ] || crop=(-crop "${w}x${h}+${x}+${y}" +repage)
    convert "$image" "${crop[@]}" -fuzz "$fuzz" -fill black +opaque "rgb($colour)" -fill white -opaque "rgb($colour)" \
        -colorspace gray -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
        awk -v ox="$x" -v oy="$y" -v min="$min" '
            $NF == "gray(255)" && $4 >= min {
                split($2, b, /[x+]/); split($3, c, ",")
                printf "%d %d %d %d %d %d %d\n", c[1] + ox + 0.5, c[2] + oy + 0.5, b[3] + ox, b[4] + oy, b[1], b[2], $4
            }'
}
# A point's dot: its fill in the point's colour. A button's face: the raised grey, of at
# least MIN pixels (the insides of the caption's letters are grey too, and smaller).
dots_of() { colour_parts "$1" "$2" 12% 3 "${@:3}"; }
faces_of() { colour_parts "$1" 192,192,192 6% "$2" "${@:3}"; }

# Drags action button N by its colour tab (which selects and drags, where the face
# presses) until its top-left corner stands at sketch (X, Y).
drag_button_to() {
    local n=$1 x=$2 y=$3 l t r b
    read -r l t r b <<<"$(button_field "$n" 5)"
    local dx=$((x - l)) dy=$((y - t)) gx=$((l + 3)) gy=$(((t + b) / 2)) i
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point "$gx" "$gy") mousedown 1
    for i in 1 2 3 4; do
        # shellcheck disable=SC2046
        xdotool sleep 0.15 mousemove $(screen_point $((gx + dx * i / 4)) $((gy + dy * i / 4)))
    done
    xdotool sleep 0.15 mouseup 1
    button_at() { [ "$(button_field "$n" 5 | cut -d' ' -f1-2)" = "$x $y" ]; }
    wait_for 10 "button $n at ($x, $y)" button_at
}

# A click on empty paper, then one on the object at sketch (X, Y): it alone is selected,
# as the hook says SELECTION.
select_alone() {
    focus_view
    wait_for 10 "nothing selected" selection_is ""
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point "$1" "$2") click 1
    wait_for 10 "object ${3% } alone selected" selection_is "$3"
}

# Point A (red) with button 0 and point B (blue) with button 1, each button made from the
# Edit menu with its point alone selected and dragged beside it; nothing selected after.
build_button_sketch() {
    wait_for 30 "the first document" has_docs 1
    # shellcheck disable=SC2046
    xdotool mousemove $(ask toolbutton 32774) click 1
    wait_for 10 "the point tool" tool_is 4
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point 100 120) click 1
    wait_for 20 "point A" object_count_is -eq 1
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point 330 140) click 1
    wait_for 20 "point B" object_count_is -eq 2
    # shellcheck disable=SC2046
    xdotool mousemove $(ask toolbutton 32782) click 1
    wait_for 10 "the arrow tool" tool_is 1

    step "A alone selected, Edit > Action Buttons > Hide/Show; the button dragged to A + (40, 60)"
    select_alone 100 120 "0 "
    action_buttons_menu 0
    wait_for 20 "A's button" button_count_is 1
    drag_button_to 0 140 180

    step "B alone selected, a second Hide/Show button, dragged to B + (30, 50)"
    select_alone 330 140 "1 "
    action_buttons_menu 0
    wait_for 20 "B's button" button_count_is 2
    drag_button_to 1 360 190

    step "A red, B blue, nothing selected"
    ask select 0 >/dev/null
    ask command 32860 >/dev/null
    wait_for 10 "A red" colour_is 0 255,0,0
    ask select 1 >/dev/null
    ask command 32865 >/dev/null
    wait_for 10 "B blue" colour_is 1 0,0,255
    focus_view
    wait_for 10 "nothing selected" selection_is ""
    settle
}

# On the screen: per point, "colour dot-x dot-y face-left face-top" of the point's dot and
# its button's face (buttons.txt), read from a screenshot of the view.
note_screen_buttons() {
    shot screen
    local vx vy vr vb
    read -r vx vy <<<"$(screen_point 0 0)"
    vr=$(ask viewright) vb=$(ask viewbottom)
    local area=("$vx" "$vy" $((vr - vx - 20)) $((vb - vy - 20)))
    faces_of "$work/screen.png" 200 "${area[@]}" >"$work/screen-faces.txt"
    [ "$(grep -c . "$work/screen-faces.txt")" = 2 ] || fail "not two button faces on the screen: $(cat "$work/screen-faces.txt")"
    : >"$work/buttons.txt"
    local n colour dot l t bx by face
    for n in 0 1; do
        colour=$([ "$n" = 0 ] && echo 255,0,0 || echo 0,0,255)
        dot=$(dots_of "$work/screen.png" "$colour" "${area[@]}")
        [ "$(grep -c . <<<"$dot")" = 1 ] || fail "not one dot of $colour on the screen: $dot"
        # The face that lies in the button's bounds.
        read -r l t _ _ <<<"$(button_field "$n" 5)"
        read -r bx by <<<"$(screen_point "$l" "$t")"
        face=$(awk -v x="$bx" -v y="$by" '$3 >= x && $3 <= x + 20 && $4 >= y && $4 <= y + 6 { print $3, $4 }' "$work/screen-faces.txt")
        [ -n "$face" ] || fail "no face of button $n on the screen at ($bx, $by): $(cat "$work/screen-faces.txt")"
        echo "$colour $(cut -d' ' -f1-2 <<<"$dot") $face" >>"$work/buttons.txt"
    done
    echo "on the screen (colour, dot, face):"
    cat "$work/buttons.txt"
}

# Checks the pictures NAME-*.png (pages rendered at 96 dpi, or a screenshot of the
# preview's page): each point's dot is on a page, and on a page holding it its button's
# face stands off it by the screen's offset times SCALE (thousandths), within 2 pixels and
# 2 more for each screen pixel the scale makes. The faces of the pages are listed in
# NAME-faces.txt ("page centre-x centre-y left top width height pixels").
check_buttons_on_pages() {
    local name=$1 scale=$2 page colour sx sy fx fy
    shift 2
    local tol=$((2 + (2 * scale + 999) / 1000)) min=$((200 * scale / 1000 * scale / 1000))
    : >"$work/$name-faces.txt"
    for page in "$work/$name"-*.png; do
        faces_of "$page" "$min" "$@" | sed "s|^|${page##*/} |" >>"$work/$name-faces.txt"
    done
    echo "$name: the faces (page, centre, left top width height, pixels):"
    cat "$work/$name-faces.txt"
    while read -r colour sx sy fx fy; do
        local dx dy ex ey found= seen=
        for page in "$work/$name"-*.png; do
            local dot
            dot=$(dots_of "$page" "$colour" "$@" | sort -k7 -n -r | head -n1)
            [ -n "$dot" ] || continue
            read -r dx dy _ <<<"$dot"
            ex=$((dx + (fx - sx) * scale / 1000)) ey=$((dy + (fy - sy) * scale / 1000))
            seen="$seen ${page##*/}: dot at ($dx, $dy), face expected at ($ex, $ey);"
            if awk -v p="${page##*/}" -v x="$ex" -v y="$ey" -v t="$tol" '
                    $1 == p && ($4 - x) ^ 2 <= t ^ 2 && ($5 - y) ^ 2 <= t ^ 2 { f = 1 } END { exit !f }' "$work/$name-faces.txt"; then
                found=1
                break
            fi
        done
        [ -n "$seen" ] || fail "$name: no dot of $colour on any page"
        [ -n "$found" ] || fail "$name: the button of the $colour point is not where the screen shows it (within $tol):$seen"
        echo "$name: the button of the $colour point stands off it as on the screen, times $scale/1000"
    done <"$work/buttons.txt"
}

printed_buttons() {
    start_print_server
    start_program
    build_button_sketch
    note_screen_buttons

    step "File > Print at 100%: one page, each button beside its point as on the screen"
    click_menu_item 0 96
    [ "$(print_job_pages paper)" = 1 ] || fail "the job is not one page"
    check_buttons_on_pages paper 1000
    [ "$(grep -c . "$work/paper-faces.txt")" = 2 ] || fail "not two faces apart on the page"

    step "Print Preview zoomed in twice (a printer inch a screen inch): the same"
    click_menu_item 0 95
    wait_for 30 "the preview" preview_open
    click_bar 58117
    wait_for 10 "zoom 1" preview_has "zoom 1 "
    click_bar 58117
    wait_for 10 "zoom 2" preview_has "zoom 2 "
    preview_shot preview-1
    local l t r b
    read -r l t r b <<<"$(preview_area)"
    check_buttons_on_pages preview 1000 "$l" "$t" $((r - l)) $((b - t))

    step "300% in the preview, its Print: several pages, each button beside its point at three times the offset"
    click_bar 58118
    wait_for 10 "zoom 1" preview_has "zoom 1 "
    click_bar 58118
    wait_for 10 "zoom 0" preview_has "zoom 0 "
    type_scale 300
    wait_for 10 "300 in the box" scale_is 300
    wait_for 10 "several pages" eval '! preview_has " of 1 "'
    click_bar 58116
    wait_for 10 "the preview closed by Print" preview_closed
    local pages
    pages=$(print_job_pages large)
    [ "$pages" -ge 2 ] || fail "the job at 300% is $pages page"
    check_buttons_on_pages large 3000
}

scenario_printed_buttons() {
    printed_buttons
}

scenario_release2_printed_buttons() {
    program=figlate
    printed_buttons
}
