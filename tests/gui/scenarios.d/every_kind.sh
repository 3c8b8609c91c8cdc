# The page that holds an object of every kind (the document tests write it as a fuzz
# seed), opened in the program: every object drawn, and the iterated images of a
# coloured segment each in its own colour.

# How many pixels of a screen region are not white, in the screenshot region.png.
inked_pixels() {
    convert "$work/region.png" -crop "$3x$4+$1+$2" +repage -fx '(r+g+b < 2.98) ? 1 : 0' \
        -format "%[fx:int(mean * w * h + 0.5)]" info:
}

scenario_every_kind_page() {
    local file="$work/every_kind.yrn"
    cp "$top/fuzz/seeds/document_read_fuzz/every_kind" "$file"
    start_program
    wait_for 30 "the first document" has_docs 1
    step "open the page of every kind"
    ask command 57601 >/dev/null
    answer_file_dialog "$(windows_path "$file")"
    opened() { ask docs | grep -q '^every_kind'; }
    wait_for 30 "the document" opened
    ask select >/dev/null
    settle
    shot opened

    step "every shown object in the view is drawn"
    local vx vy bottom n i line l t r b checked=0
    read -r vx vy <<<"$(ask viewpoint 0 0)"
    bottom=$(($(ask viewbottom) - vy - 4))
    import -window root "$work/region.png"
    n=$(ask objects | grep -c .)
    for ((i = 0; i < n; i++)); do
        line=$(ask objects | sed -n "$((i + 1))p")
        # Existing and shown; iterations themselves draw nothing.
        case "$line" in "14 "*) continue ;; *" 1 0 "*) ;; *) continue ;; esac
        read -r l t r b <<<"$(ask bounds $i)"
        ((l < 0)) && l=0
        ((t < 0)) && t=0
        ((r > 500)) && r=500
        ((b > bottom)) && b=$bottom
        ((l < r && t < b)) || continue
        [ "$(inked_pixels $((vx + l)) $((vy + t)) $((r - l + 1)) $((b - t + 1)))" -gt 0 ] ||
            fail "object $i ($line) is not drawn in $l $t $r $b"
        checked=$((checked + 1))
    done
    [ "$checked" -ge 25 ] || fail "only $checked objects lie in the view"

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

# ---- Copy and Paste of every kind ---------------------------------------------------------
# Kept apart from the page scenario above: the page is opened by a function of its own.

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

# "class kind type" of every object of the front sketch, sorted: what a copy of the whole
# page must give again.
object_census() { ask objects | awk '{ print $1, $2, $3 }' | sort; }
# The values of the measurements and calculations, sorted.
value_census() { ask values | awk '{ print $2 }' | sort; }
# A copy, then what it showed: no alert and no dialog.
copy_selection() {
    local before
    before=$(alert_count)
    xdotool key ctrl+c
    settle
    no_dialog || fail "$1: a dialog after Copy: $(ask dialog | head -n 3 | tr '\n' ' ')"
    [ "$(alert_count)" = "$before" ] || fail "$1: an alert after Copy: $(ask alerts | tail -n 1)"
}

every_kind_copy_and_paste() {
    start_program
    wait_for 30 "the first document" has_docs 1
    open_every_kind_page
    focus_view
    local n i line kind seen=" "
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
    local census values
    census=$(object_census)
    values=$(value_census)

    step "pasted into a new sketch: the same objects"
    local docs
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
    [ "$(object_census)" = "$census" ] ||
        fail "the pasted objects differ: $(diff <(echo "$census") <(object_census) | tr '\n' ' ')"
    [ "$(value_census)" = "$values" ] ||
        fail "the pasted values differ: $(diff <(echo "$values") <(value_census) | tr '\n' ' ')"
    [ "$(ask selection | wc -w)" -gt 0 ] || fail "nothing pasted is selected"

    step "each pasted object in the view is drawn inside its bounds"
    local vx vy right bottom l t r b x y sx sy checked=0 hit
    read -r vx vy <<<"$(ask viewpoint 0 0)"
    right=$(($(ask viewright) - vx - 4))
    # Above the horizontal scroll bar.
    bottom=$(($(ask viewbottom) - vy - 20))
    import -window root "$work/region.png"
    for ((i = 0; i < n; i++)); do
        line=$(ask objects | sed -n "$((i + 1))p")
        # Existing and shown; iterations themselves draw nothing.
        case "$line" in "14 "*) continue ;; *" 1 0 "*) ;; *) continue ;; esac
        read -r l t r b <<<"$(ask bounds $i)"
        ((l < 0)) && l=0
        ((t < 0)) && t=0
        ((r > right)) && r=$right
        ((b > bottom)) && b=$bottom
        ((l < r && t < b)) || continue
        [ "$(inked_pixels $((vx + l)) $((vy + t)) $((r - l + 1)) $((b - t + 1)))" -gt 0 ] ||
            fail "pasted object $i ($line) is not drawn in its bounds $l $t $r $b"
        checked=$((checked + 1))
    done
    [ "$checked" -ge 10 ] || fail "only $checked pasted objects lie in the view"

    step "each pasted point in the view is hit where it is drawn"
    checked=0
    for ((i = 0; i < n; i++)); do
        line=$(ask objects | sed -n "$((i + 1))p")
        case "$line" in "1 "*" 1 0 "*) ;; *) continue ;; esac
        read -r _ _ _ _ _ x y <<<"$line"
        x=${x%.*} y=${y%.*}
        ((x > 8 && y > 8 && x < right && y < bottom)) || continue
        [ "$(inked_pixels $((vx + x - 1)) $((vy + y - 1)) 3 3)" -gt 0 ] ||
            fail "pasted point $i is not drawn at ($x, $y)"
        read -r sx sy <<<"$(screen_point "$x" "$y")"
        ask select >/dev/null
        xdotool mousemove "$sx" "$sy" click 1
        settle
        hit=$(ask selection)
        [ "$(wc -w <<<"$hit")" = 1 ] || fail "a click on pasted point $i at ($x, $y) selects: '$hit'"
        line=$(ask objects | sed -n "$((${hit% } + 1))p")
        read -r _ _ _ _ _ sx sy <<<"$line"
        [ "${line%% *}" = 1 ] && [ "${sx%.*}" = "$x" ] && [ "${sy%.*}" = "$y" ] ||
            fail "a click on pasted point $i at ($x, $y) hits object ${hit% }: $line"
        checked=$((checked + 1))
    done
    [ "$checked" -ge 3 ] || fail "only $checked pasted points lie in the view"
}

scenario_every_kind_copy() { every_kind_copy_and_paste; }
scenario_every_kind_copy_later() {
    program=figlate
    every_kind_copy_and_paste
}
