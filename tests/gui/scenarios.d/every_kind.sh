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
    idle_there() { [ "$("$asker" idle)" = idle ]; }
    n=$("$asker" objects | grep -c .)
    read -r vx vy <<<"$("$asker" viewpoint 0 0)"
    right=$(($("$asker" viewright) - vx - 4))
    # Above the horizontal scroll bar.
    bottom=$(($("$asker" viewbottom) - vy - 20))
    import -window root "$work/region.png"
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
            fail "$place: pasted object $i ($line) is not drawn in its bounds $l $t $r $b"
        checked=$((checked + 1))
    done
    [ "$checked" -ge 10 ] || fail "$place: only $checked pasted objects lie in the view"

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
        xdotool mousemove "$sx" "$sy" click 1
        wait_for 20 "$place: the click taken in" idle_there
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
    idle_there() { [ "$("$asker" idle)" = idle ]; }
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
    xdotool mousemove "$sx" "$sy" mousedown 1 sleep 0.2 mousemove $((sx + 6)) $((sy + 4)) sleep 0.1 \
        mousemove $((sx + 12)) $((sy + 9)) sleep 0.2 mouseup 1
    wait_for 20 "$place: the drag taken in" idle_there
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
ask_other() { WINEPREFIX=$(other_prefix) timeout $((20 * patience)) wine "$build/figdriver.exe" "$@" 2>/dev/null | tr -d '\r'; }
start_other_copy() {
    other_pid=
    local prefix
    prefix=$(other_prefix)
    WINEPREFIX=$prefix "$top/scripts/wine-env" true </dev/null >/dev/null 2>&1 ||
        fail "the second copy's prefix could not be made"
    # Detached from the test's output: a server left holding the pipe would keep the test
    # from ending.
    WINEPREFIX=$prefix wineserver -p >/dev/null 2>&1 </dev/null
    WINEPREFIX=$prefix wine "$build/${program}_test.exe" >/dev/null 2>&1 </dev/null &
    other_pid=$!
    stop_other() {
        ask_other command 57665 >/dev/null || true
        # Its save prompt on the way out: No.
        ask_other dialog-click 7 >/dev/null 2>&1 || true
        sleep 1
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
