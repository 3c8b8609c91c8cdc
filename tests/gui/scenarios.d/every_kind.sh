# The page that holds an object of every kind (the document tests write it as a fuzz
# seed), opened in the program: every object drawn, and the iterated images of a
# coloured segment each in its own colour.

# How many pixels of a screen region are not white, in the screenshot region.png.
inked_pixels() {
    convert "$work/region.png" -crop "$3x$4+$1+$2" +repage -fx '(r+g+b < 2.98) ? 1 : 0' \
        -format "%[fx:int(mean * w * h + 0.5)]" info:
}

# Each existing, shown object of the front view of the program asked through $1 that lies
# in the view up to $2 pixels right and $3 down (view coordinates) has ink inside its
# bounds, in the screenshot region.png; $4 names the place for the messages. Sets
# inked_objects to the number checked.
shown_objects_inked() {
    local asker=$1 right=$2 bottom=$3 place=$4 n i line vx vy l t r b
    read -r vx vy <<<"$("$asker" viewpoint 0 0)"
    n=$("$asker" objects | grep -c .)
    inked_objects=0
    for ((i = 0; i < n; i++)); do
        line=$("$asker" objects | sed -n "$((i + 1))p")
        # Existing and shown; iterations themselves draw nothing.
        case "$line" in "14 "*) continue ;; *" 1 0 "*) ;; *) continue ;; esac
        read -r l t r b <<<"$("$asker" bounds $i)"
        ((l < 0)) && l=0
        ((t < 0)) && t=0
        ((r > right)) && r=$right
        ((b > bottom)) && b=$bottom
        ((l < r && t < b)) || continue
        [ "$(inked_pixels $((vx + l)) $((vy + t)) $((r - l + 1)) $((b - t + 1)))" -gt 0 ] ||
            fail "$place: object $i ($line) is not drawn in its bounds $l $t $r $b"
        inked_objects=$((inked_objects + 1))
    done
}

# Opens the page of every kind in the running program and waits until it is in front.
open_every_kind_page() {
    local file="$work/every_kind.yrn"
    cp "$top/fuzz/seeds/document_read_fuzz/every_kind" "$file"
    ask command 57601 >/dev/null
    answer_file_dialog "$(windows_path "$file")"
    every_kind_in_front() { ask docs | grep -q '^every_kind'; }
    wait_for 30 "the page of every kind" every_kind_in_front
    settle
}

scenario_every_kind_page() {
    start_program
    wait_for 30 "the first document" has_docs 1
    step "open the page of every kind"
    open_every_kind_page
    ask select >/dev/null
    settle
    shot opened

    step "every shown object in the view is drawn"
    local vx vy
    read -r vx vy <<<"$(ask viewpoint 0 0)"
    import -window root "$work/region.png"
    shown_objects_inked ask 500 $(($(ask viewbottom) - vy - 4)) "the page"
    [ "$inked_objects" -ge 25 ] || fail "only $inked_objects objects lie in the view"

    step "the iterated images of the coloured segment show their own colours"
    local per_cm k y want got seen=""
    per_cm=$(colors | awk '$2 == 41 && $4 != "-" { v = $4 } END { printf "%.17g\n", 160 / v }')
    for k in 1 2 3; do
        y=$((46 + 12 * k))
        want=$(spectrum_of "$(unit_of "$(awk -v k="$k" -v c="$per_cm" 'BEGIN { print (160 - 12 * k) / c }')" 0 5 1)")
        got=$(pixel_at 200 $y)
        close_colors "$got" "$want" || fail "image $k at y $y is $got, not $want"
        case " $seen " in *" $got "*) fail "two images share the colour $got" ;; esac
        seen="$seen $got"
    done
}

# ---- The page of every kind printed and previewed ---------------------------------------
# Its lines, axes, grid and plots reach far beyond the window; the print takes the extent
# the window shows of them (their defining points, the grid's visible part), so the page
# prints on the few sheets its visible content needs, each text beside its object. The
# print server and the page helpers are printing.sh's and printed_texts.sh's.

# Opens the every-kind page, nothing selected.
open_every_kind_to_print() {
    start_program
    wait_for 30 "the first document" has_docs 1
    open_every_kind_page
    ask select >/dev/null
    settle
}

# "left top right bottom" that the page's shown objects take up as its window shows them:
# objects whose bounds reach the world's edge (lines, rays, axes, grids, loci) cut to the
# window, the others whole.
every_kind_visible_extent() {
    local wl wt wr wb n i line cls l t r b
    read -r wl wt wr wb <<<"$(ask window)"
    local el=32767 et=32767 er=-32768 eb=-32768
    n=$(ask objects | grep -c .)
    for ((i = 0; i < n; i++)); do
        line=$(ask objects | sed -n "$((i + 1))p")
        case "$line" in *" 1 0 "*) ;; *) continue ;; esac
        cls=${line%% *}
        [ "$cls" != 14 ] || continue
        read -r l t r b <<<"$(ask bounds $i)"
        case "$cls" in 2 | 6 | 8 | 9 | 15)
            ((l < wl)) && l=$wl
            ((t < wt)) && t=$wt
            ((r > wr)) && r=$wr
            ((b > wb)) && b=$wb
            ;;
        esac
        ((l < r && t < b)) || continue
        ((l < el)) && el=$l
        ((t < et)) && et=$t
        ((r > er)) && er=$r
        ((b > eb)) && eb=$b
    done
    echo "$el $et $er $eb"
}

# The bounding box "w h x y" of the dark red of the page's traced circle (its locus, 100
# across in the sketch) in a picture, or in its part "left top right bottom".
locus_red_box() {
    local image=$1
    if [ $# -ge 5 ]; then
        convert "$1" -crop "$(($4 - $2))x$(($5 - $3))+$2+$3" +repage "$work/red-part.png"
        image="$work/red-part.png"
    fi
    colour_box "$image" 128,0,0
}

# The number of dark pixels (black text and frames, not the coloured geometry nor the
# grey grid) of PICTURE within "left top right bottom", and the columns they span.
dark_ink() {
    local l=$2 t=$3 r=$4 b=$5
    ((l >= 0)) || l=0
    ((t >= 0)) || t=0
    ((r > l && b > t)) || { echo "0 0"; return; }
    convert "$1" -crop "$((r - l))x$((b - t))+$l+$t" +repage -depth 8 txt:- 2>/dev/null |
        awk '/^#/ { next }
             { split($1, p, /[,:]/); c = $2; gsub(/[()]/, "", c); split(c, v, ",")
               if (v[1] + v[2] + v[3] < 200) { n++; col[p[1]] = 1 } }
             END { for (x in col) w++; print n + 0, w + 0 }'
}

# Each text of the page (captions, measurements, calculations, tables) inked on PICTURE
# where its bounds land by the map that takes the sketch's point (SX, SY) to (PX, PY) at
# the scale K/1000: ink in the box grown by TOL, across at least half its width.
check_every_kind_texts() {
    local picture=$1 sx=$2 sy=$3 px=$4 py=$5 k=$6 tol=$7 name=$8
    local n i line cls l t r b checked=0
    n=$(ask objects | grep -c .)
    for ((i = 0; i < n; i++)); do
        line=$(ask objects | sed -n "$((i + 1))p")
        case "$line" in *" 1 0 "*) ;; *) continue ;; esac
        cls=${line%% *}
        case "$cls" in 0 | 7 | 11 | 17) ;; *) continue ;; esac
        read -r l t r b <<<"$(ask bounds $i)"
        local ml=$((px + (l - sx) * k / 1000)) mt=$((py + (t - sy) * k / 1000))
        local mr=$((px + (r - sx) * k / 1000)) mb=$((py + (b - sy) * k / 1000))
        local dots cols
        read -r dots cols <<<"$(dark_ink "$picture" $((ml - tol)) $((mt - tol)) $((mr + tol)) $((mb + tol)))"
        echo "$name: text $i ($line) at $ml $mt $mr $mb: $dots dark pixels over $cols columns"
        [ "$dots" -gt 0 ] && [ $((2 * cols)) -ge $((mr - ml)) ] ||
            fail "$name: text $i ($line) is not inked at $ml $mt $mr $mb"
        checked=$((checked + 1))
    done
    [ "$checked" -ge 5 ] || fail "$name: only $checked texts"
}

# The dark columns (below 400 in r+g+b) of PICTURE within "left top right bottom",
# counted from its left, one line.
dark_columns() {
    local l=$2 t=$3 r=$4 b=$5
    ((l >= 0)) || l=0
    ((t >= 0)) || t=0
    convert "$1" -crop "$((r - l))x$((b - t))+$l+$t" +repage -depth 8 txt:- 2>/dev/null |
        awk '/^#/ { next }
             { split($1, p, /[,:]/); c = $2; gsub(/[()]/, "", c); split(c, v, ",")
               if (v[1] + v[2] + v[3] < 400) col[p[1]] = 1 }
             END { for (x in col) printf "%d ", x; print "" }'
}

# Glyph spacing against paper: for the dark columns of paper PAPER and of the preview
# PREVIEW (a line each, the same place), their first and last on each, then for each
# clear run of at least two columns between paper's glyphs the clear run of the preview
# at its middle, wider by how much (0 or less where the preview has ink there); and how
# many of the preview's glyphs (its runs of dark columns) have no ink on paper within a
# column of them. Prints "first last first last worst missing".
glyph_gaps() {
    awk -v a="$1" -v b="$2" 'BEGIN {
        na = split(a, A, " "); nb = split(b, B, " ")
        for (i = 1; i <= na; i++) P[A[i]] = 1
        for (i = 1; i <= nb; i++) Q[B[i]] = 1
        pf = -1; for (x = 0; x < 1000; x++) if (P[x]) { if (pf < 0) pf = x; pl = x }
        qf = -1; for (x = 0; x < 1000; x++) if (Q[x]) { if (qf < 0) qf = x; ql = x }
        worst = -99
        for (x = pf; x <= pl;) {
            if (P[x]) { x++; continue }
            s = x; while (!P[x] && x <= pl) x++; e = x - 1
            if (e - s + 1 < 2) continue
            m = int((s + e) / 2)
            if (Q[m]) ex = -(e - s + 1)
            else { l = m; while (l > 0 && !Q[l - 1]) l--; r = m; while (r < 999 && !Q[r + 1]) r++; ex = (r - l + 1) - (e - s + 1) }
            if (ex > worst) worst = ex
        }
        missing = 0
        for (x = qf; qf >= 0 && x <= ql;) {
            if (!Q[x]) { x++; continue }
            s = x; while (Q[x]) x++; e = x - 1
            inked = 0
            for (c = s - 1; c <= e + 1; c++) if (P[c]) inked = 1
            if (!inked) missing++
        }
        print pf, pl, qf, ql, worst, missing
    }'
}

# The calculations' texts (a name with a subscript, an equals sign, a number) in the
# preview zoomed in twice (a printer inch a screen inch) and on paper rendered at the
# screen's resolution: within a pixel or two of the same place, and no glyph further
# from the next than on paper, give or take a pixel (played at the screen's size the
# glyphs stood apart: "m 1"), and every glyph the preview shows inked on paper (the
# parentheses of "f(x)", drawn from the symbol face, printed blank). PL PT: the preview
# page's top left on the screen, where
# paper's (0, 0) shows; (SX, SY) of the sketch is (PX, PY) on paper.
check_glyphs_as_on_paper() {
    local preview=$1 paper=$2 pl=$3 pt=$4 sx=$5 sy=$6 px=$7 py=$8
    local n i line l t r b checked=0
    n=$(ask objects | grep -c .)
    for ((i = 0; i < n; i++)); do
        line=$(ask objects | sed -n "$((i + 1))p")
        case "$line" in "11 "*" 1 0 "*) ;; *) continue ;; esac
        read -r l t r b <<<"$(ask bounds $i)"
        local ml=$((px + l - sx - 4)) mt=$((py + t - sy - 2)) mr=$((px + r - sx + 4)) mb=$((py + b - sy + 2))
        local pf pl2 qf ql worst missing
        read -r pf pl2 qf ql worst missing <<<"$(glyph_gaps "$(dark_columns "$paper" $ml $mt $mr $mb)" \
            "$(dark_columns "$preview" $((pl + ml)) $((pt + mt)) $((pl + mr)) $((pt + mb)))")"
        echo "text $i ($line): paper columns $pf..$pl2, preview $qf..$ql, gaps wider by $worst at most," \
            "$missing glyphs of the preview blank on paper"
        [ "$pf" -ge 0 ] && [ "$qf" -ge 0 ] || fail "text $i is not inked on paper and in the preview"
        [ $((qf - pf)) -le 1 ] && [ $((pf - qf)) -le 1 ] && [ $((ql - pl2)) -le 2 ] && [ $((pl2 - ql)) -le 2 ] ||
            fail "text $i spans $qf..$ql in the preview, $pf..$pl2 on paper"
        [ "$worst" -le 1 ] || fail "text $i: a gap between glyphs $worst columns wider in the preview than on paper"
        [ "$missing" -eq 0 ] || fail "text $i: $missing glyphs that the preview shows are blank on paper"
        checked=$((checked + 1))
    done
    [ "$checked" -ge 3 ] || fail "only $checked calculations"
}

every_kind_printed() {
    start_print_server
    open_every_kind_to_print
    local visible vl vt vr vb
    visible=$(every_kind_visible_extent)
    read -r vl vt vr vb <<<"$visible"
    echo "the shown objects as the window shows them: $visible"
    # The traced circle's centre in the sketch: paper's map is found by it.
    local i lx= ly=
    for i in $(ask objects | awk '$1 == 6 && $4 == 1 && $5 == 0 { print NR - 1 }'); do
        # shellcheck disable=SC2046
        set -- $(ask bounds "$i")
        if [ $(($3 - $1)) -ge 90 ] && [ $(($3 - $1)) -le 130 ]; then
            lx=$((($1 + $3) / 2)) ly=$((($2 + $4) / 2))
        fi
    done
    [ -n "$lx" ] || fail "no traced circle on the page: $(ask objects)"

    step "Print Preview: as many pages as the visible objects need, their extent"
    ask command 57609 >/dev/null
    wait_for 30 "the preview" preview_open
    local state pages el et er eb
    state=$(ask preview)
    echo "preview: $state"
    pages=$(echo "$state" | sed 's/.* of \([0-9]*\) .*/\1/')
    read -r el et er eb <<<"$(echo "$state" | sed 's/.* extent \(-*[0-9]* -*[0-9]* -*[0-9]* -*[0-9]*\).*/\1/')"
    # Labels may stand out of their objects' bounds a little.
    [ "$el" -ge $((vl - 40)) ] && [ "$et" -ge $((vt - 40)) ] && [ "$er" -le $((vr + 40)) ] && [ "$eb" -le $((vb + 40)) ] ||
        fail "the print extent $el $et $er $eb reaches beyond the shown objects $visible"
    # A page holds at least 700 by 1000 units at 100% (A4 or Letter at 96 dots per inch),
    # less a margin of 24 on each side.
    local need=$((((er - el + 48 + 699) / 700) * ((eb - et + 48 + 999) / 1000)))
    [ "$pages" -ge 1 ] && [ "$pages" -le "$need" ] || fail "$pages pages, where the extent needs $need"
    # Print Large Plots is there to choose only when a plot (a locus) is over seven inches
    # (at 96 dots per inch) across or down: the function's plot here.
    local large=0
    for i in $(ask objects | awk '$1 == 6 && $4 == 1 && $5 == 0 { print NR - 1 }'); do
        # shellcheck disable=SC2046
        set -- $(ask bounds "$i")
        [ $(($3 - $1)) -gt 672 ] || [ $(($4 - $2)) -gt 672 ] && large=1
    done
    large_box_is() { ask preview-control 1261 | grep -q " $1 0|"; }
    wait_for 10 "Print Large Plots enabled $large, not ticked" large_box_is "$large"

    step "zoomed in twice: a printer inch a screen inch"
    click_bar 58117
    wait_for 10 "zoom 1" preview_has "zoom 1 "
    click_bar 58117
    wait_for 10 "zoom 2" preview_has "zoom 2 "
    preview_shot preview-zoomed
    local page_l page_t
    read -r page_l page_t _ _ <<<"$(ask preview-page 0)"
    click_bar 58112
    wait_for 10 "the preview closed" preview_closed

    step "File > Print at 100%: each text beside its object, its glyphs as the preview shows them"
    local jobs
    jobs=$(jobs_of FigA)
    ask command 57607 >/dev/null
    wait_for 30 "the print dialog" print_dialog_open
    ask dialog-click 1 >/dev/null
    wait_for 60 "a job in FigA" queue_has_jobs FigA $((jobs + 1))
    wait_for 30 "the job's data in the spool" job_file_ready FigA
    [ "$(render_pages "$(last_job_file FigA)" paper)" = "$pages" ] || fail "the job is not $pages pages"
    local w h x y
    read -r w h x y <<<"$(locus_red_box "$work/paper-1.png")"
    [ -n "$w" ] && [ "$w" -gt 0 ] || fail "no traced circle on paper"
    echo "paper: the traced circle $w x $h at $x $y"
    [ "$w" -ge 100 ] && [ "$w" -le 110 ] || fail "the traced circle is $w across on paper, not 105"
    check_every_kind_texts "$work/paper-1.png" "$lx" "$ly" $((x + w / 2)) $((y + h / 2)) 1000 6 paper
    check_glyphs_as_on_paper "$work/preview-zoomed.png" "$work/paper-1.png" "$page_l" "$page_t" \
        "$lx" "$ly" $((x + w / 2)) $((y + h / 2))

    step "Fit To Page: the geometry at a scale that shows it"
    ask command 57609 >/dev/null
    wait_for 30 "the preview" preview_open
    click_bar 58119
    wait_for 10 "fitted to one page" preview_has "shown 1 of 1 .* fit 1"
    local percent
    percent=$(ask preview | sed 's/.* percent \([0-9]*\).*/\1/')
    [ "$percent" -ge 50 ] || fail "fitted at $percent%"
    preview_shot preview-fit
    local box
    # shellcheck disable=SC2046
    box=$(locus_red_box "$work/preview-fit.png" $(preview_area))
    [ -n "$box" ] && [ "${box%% *}" -ge 20 ] || fail "the fitted page shows no traced circle: '$box'"
    click_bar 58112
    wait_for 10 "the preview closed" preview_closed
}

scenario_every_kind_printed() {
    every_kind_printed
}

scenario_release2_every_kind_printed() {
    program=figlate
    every_kind_printed
}

# ---- Copy and Paste of every kind ---------------------------------------------------------

# "class kind type" of every object of the front sketch, sorted: what a copy of the whole
# page must give again. The values of the measurements and calculations, sorted. Each
# asks the program through $1 (ask, or ask_other for a second copy).
object_census() { "$1" objects | awk '{ print $1, $2, $3 }' | sort; }
value_census() { "$1" values | awk '{ print $2 }' | sort; }
# A copy, then what it showed: no alert and no dialog.
copy_selection() {
    local before
    before=$(alert_count)
    xdotool key ctrl+c
    settle
    no_dialog || fail "$1: a dialog after Copy: $(ask dialog | head -n 3 | tr '\n' ' ')"
    [ "$(alert_count)" = "$before" ] || fail "$1: an alert after Copy: $(ask alerts | tail -n 1)"
}

# The front sketch of the program asked through $1 holds what $census and $values say,
# after a paste into the place $2 names.
same_objects_as_copied() {
    [ "$(object_census "$1")" = "$census" ] ||
        fail "$2: the pasted objects differ: $(diff <(echo "$census") <(object_census "$1") | tr '\n' ' ')"
    [ "$(value_census "$1")" = "$values" ] ||
        fail "$2: the pasted values differ: $(diff <(echo "$values") <(value_census "$1") | tr '\n' ' ')"
}

# In the front view of the program asked through $1: each existing, shown object in the
# view has ink inside its bounds, and a click on each point in the view selects that point
# alone. $2 names the place for the messages.
drawn_and_hit_where_shown() {
    local asker=$1 place=$2 n i line vx vy right bottom l t r b x y sx sy checked=0 hit
    n=$("$asker" objects | grep -c .)
    read -r vx vy <<<"$("$asker" viewpoint 0 0)"
    right=$(($("$asker" viewright) - vx - 4))
    # Above the horizontal scroll bar.
    bottom=$(($("$asker" viewbottom) - vy - 20))
    import -window root "$work/region.png"
    shown_objects_inked "$asker" "$right" "$bottom" "$place"
    [ "$inked_objects" -ge 10 ] || fail "$place: only $inked_objects pasted objects lie in the view"

    checked=0
    for ((i = 0; i < n; i++)); do
        line=$("$asker" objects | sed -n "$((i + 1))p")
        case "$line" in "1 "*" 1 0 "*) ;; *) continue ;; esac
        read -r _ _ _ _ _ x y <<<"$line"
        x=${x%.*} y=${y%.*}
        ((x > 8 && y > 8 && x < right && y < bottom)) || continue
        [ "$(inked_pixels $((vx + x - 1)) $((vy + y - 1)) 3 3)" -gt 0 ] ||
            fail "$place: pasted point $i is not drawn at ($x, $y)"
        read -r sx sy <<<"$("$asker" viewpoint "$x" "$y")"
        "$asker" select >/dev/null
        click_taken_by "$asker" mousemove "$sx" "$sy" click 1
        hit=$("$asker" selection)
        [ "$(wc -w <<<"$hit")" = 1 ] || fail "$place: a click on pasted point $i at ($x, $y) selects: '$hit'"
        line=$("$asker" objects | sed -n "$((${hit% } + 1))p")
        read -r _ _ _ _ _ sx sy <<<"$line"
        # Loci, plots and iterated images lie above points for the mouse: one through the
        # point may take the click.
        case "$line" in 6" "* | 15" "*) continue ;; esac
        [ "${line%% *}" = 1 ] && [ "${sx%.*}" = "$x" ] && [ "${sy%.*}" = "$y" ] ||
            fail "$place: a click on pasted point $i at ($x, $y) hits object ${hit% }: $line"
        checked=$((checked + 1))
    done
    [ "$checked" -ge 3 ] || fail "$place: only $checked pasted points lie in the view"
}

# In the front view of the program asked through $1: a free point in the view, dragged
# from where it is drawn by the mouse, follows the mouse. $2 names the place.
dragged_where_shown() {
    local asker=$1 place=$2 n i line x y sx sy right bottom vx vy
    read -r vx vy <<<"$("$asker" viewpoint 0 0)"
    right=$(($("$asker" viewright) - vx - 30))
    bottom=$(($("$asker" viewbottom) - vy - 40))
    n=$("$asker" objects | grep -c .)
    for ((i = 0; i < n; i++)); do
        line=$("$asker" objects | sed -n "$((i + 1))p")
        case "$line" in "1 4 0 1 0 "*) ;; *) continue ;; esac
        read -r _ _ _ _ _ x y <<<"$line"
        x=${x%.*} y=${y%.*}
        ((x > 8 && y > 8 && x < right && y < bottom)) && break
    done
    ((i < n)) || fail "$place: no free point in the view to drag"
    "$asker" select >/dev/null
    read -r sx sy <<<"$("$asker" viewpoint "$x" "$y")"
    click_taken_by "$asker" mousemove "$sx" "$sy" mousedown 1 sleep 0.2 mousemove $((sx + 6)) $((sy + 4)) sleep 0.1 \
        mousemove $((sx + 12)) $((sy + 9)) sleep 0.2 mouseup 1
    line=$("$asker" objects | sed -n "$((i + 1))p")
    read -r _ _ _ _ _ sx sy <<<"$line"
    [ "${sx%.*}" = $((x + 12)) ] && [ "${sy%.*}" = $((y + 9)) ] ||
        fail "$place: point $i dragged from ($x, $y) by (12, 9) is at ($sx, $sy)"
}

every_kind_copy_and_paste() {
    start_program
    wait_for 30 "the first document" has_docs 1
    open_every_kind_page
    focus_view
    local n i line kind seen=" " census values docs
    n=$(ask objects | grep -c .)

    step "each kind copied alone: no alert"
    for ((i = 0; i < n; i++)); do
        line=$(ask objects | sed -n "$((i + 1))p")
        kind=$(awk '{ print $2 }' <<<"$line")
        case "$seen" in *" $kind "*) continue ;; esac
        seen="$seen$kind "
        ask select $i >/dev/null
        copy_selection "object $i ($line)"
    done

    step "everything copied together: no alert"
    ask select $(seq 0 $((n - 1))) >/dev/null
    copy_selection "every object"
    census=$(object_census ask)
    values=$(value_census ask)

    step "pasted into a new sketch: the same objects, selected"
    docs=$(doc_count)
    xdotool key ctrl+n
    wait_for 30 "the new sketch" has_docs $((docs + 1))
    new_sketch_in_front() { [ "$(ask objects | grep -c .)" = 0 ]; }
    wait_for 10 "the new sketch in front" new_sketch_in_front
    focus_view
    xdotool key ctrl+v
    pasted() { [ "$(ask objects | grep -c .)" -ge "$n" ]; }
    wait_for 30 "the paste" pasted
    settle
    same_objects_as_copied ask "the new sketch"
    [ "$(ask selection | wc -w)" -gt 0 ] || fail "nothing pasted is selected"

    step "each pasted object drawn inside its bounds, each pasted point hit where it is drawn"
    drawn_and_hit_where_shown ask "the new sketch"

    step "pasted into a second copy of the program: the same objects, drawn and hit where shown"
    start_other_copy
    local paste_code
    paste_code=$(ask_other menus | awk -F'|' '$4 == 99 && !f { print $3; f = 1 }')
    ask_other command "$paste_code" >/dev/null
    pasted_there() { [ "$(ask_other objects | grep -c .)" -ge "$n" ]; }
    wait_for 30 "the paste in the second copy" pasted_there
    same_objects_as_copied ask_other "the second copy"
    drawn_and_hit_where_shown ask_other "the second copy"
    dragged_where_shown ask_other "the second copy"
    stop_other
    trap on_exit EXIT
    # Ours takes the keys again.
    focus_view

    step "Cut, Paste, Clear and Undo of everything there"
    ask select $(seq 0 $((n - 1))) >/dev/null
    xdotool key ctrl+x
    emptied() { [ "$(ask objects | grep -c .)" = 0 ]; }
    wait_for 20 "everything cut" emptied
    xdotool key ctrl+v
    wait_for 30 "the paste of what was cut" pasted
    settle
    same_objects_as_copied ask "pasted after Cut"
    ask select $(seq 0 $((n - 1))) >/dev/null
    xdotool key Delete
    wait_for 20 "everything cleared" emptied
    xdotool key ctrl+z
    wait_for 20 "everything back" pasted
    settle
    same_objects_as_copied ask "back after Clear"
    [ "$(alert_count)" = 0 ] || fail "alerts: $(ask alerts | tr '\n' ' ')"

    step "a pasted point dragged from where it is drawn follows the mouse"
    dragged_where_shown ask "the new sketch"
}

# A second copy of the same program in a prefix of its own, one for each program (the
# scenarios of both may run side by side), made with the fonts of every test prefix; its
# first document in front. ask_other asks it; stop_other ends it.
other_prefix() { echo "$build/wpfx-gui-other-$program"; }
ask_other() { WINEPREFIX=$(other_prefix) timeout $((20 * patience)) wine "$build/figdriver.exe" "$@" 2>>"$wine_errors" | tr -d '\r'; }
start_other_copy() {
    other_pid=
    local prefix
    prefix=$(other_prefix)
    WINEPREFIX=$prefix "$top/scripts/wine-env" true </dev/null >/dev/null 2>&1 ||
        fail "the second copy's prefix could not be made"
    # Detached from the test's output: a server left holding the pipe would keep the test
    # from ending.
    WINEPREFIX=$prefix wineserver -p >/dev/null 2>&1 </dev/null
    hold_desktop_of "$prefix"
    WINEPREFIX=$prefix wine "$build/${program}_test.exe" >/dev/null 2>>"$wine_errors" </dev/null &
    other_pid=$!
    stop_other() {
        ask_other command 57665 >/dev/null || true
        # Its save prompt on the way out: No.
        ask_other dialog-click 7 >/dev/null 2>&1 || true
        # Given its time to quit before it is ended.
        other_gone() { ! kill -0 "$other_pid" 2>/dev/null; }
        [ -z "${other_pid:-}" ] || wait_for_or_not 5 other_gone || true
        [ -n "${other_pid:-}" ] && kill "$other_pid" 2>/dev/null || true
        WINEPREFIX=$(other_prefix) wineserver -k 2>/dev/null || true
    }
    trap 'on_exit; stop_other' EXIT
    other_answers() { [ "$(ask_other ping)" = pong ]; }
    wait_for 90 "the second copy to answer" other_answers
    wait_for 20 "the second copy's first document" eval '[ "$(ask_other docs | grep -c .)" = 1 ]'
    # Its splash, as start_program closes ours: a click on its status bar.
    local splash fx fy fw fh
    splash=$(ask_other splash) || true
    if [ -n "$splash" ] && [ "$splash" != none ]; then
        read -r _ _ _ _ _ _ fx fy fw fh _ <<<"$splash"
        xdotool mousemove $((fx + fw / 2)) $((fy + fh - 12)) click 1
        other_splash_gone() { [ "$(ask_other splash)" = none ]; }
        wait_for 10 "the second copy's splash to close" other_splash_gone
    fi
}

scenario_every_kind_copy() { every_kind_copy_and_paste; }
scenario_every_kind_copy_later() {
    program=figlate
    every_kind_copy_and_paste
}
