# Scenario of the texts in the later release's pictures: a measurement and a caption,
# each copied alone, played in another program from both clipboard pictures, and the
# page saved as a Windows metafile and played there too; every text's ink is where the
# screen shows it. Sourced by tests/gui/scenarios; the helpers are clipboard.sh's,
# first_use.sh's, release2_shell.sh's and printed_texts.sh's.

# "l t r b groups" of the dark ink in the screen rectangle of sketch rectangle L T R B of
# the screenshot IMAGE, with the points' dots left out, relative to the rectangle's
# corner.
screen_text_ink() {
    local image=$1 l=$2 t=$3 r=$4 b=$5 x1 y1 x2 y2 ink il it ir ib ig
    read -r x1 y1 <<<"$(screen_point "$l" "$t")"
    read -r x2 y2 <<<"$(screen_point "$r" "$b")"
    ink=$(ink_of_area "$image" $((x1 - 3)) $((y1 - 3)) $((x2 - x1 + 6)) $((y2 - y1 + 6)) 3 "$(cat "$work/screen-dots.txt")")
    [ "$ink" != none ] || { echo none; return; }
    read -r il it ir ib ig <<<"$ink"
    echo $((il - x1)) $((it - y1)) $((ir - x1)) $((ib - y1)) "$ig"
}

# Checks the ink "l t r b groups" FOUND against WANT (the screen's): each edge within 2
# pixels, at least as many pieces. With "size" only the width and the height are compared
# (a picture of a text alone sits in a margin of its own); with "edges" the pieces are not.
ink_agrees() {
    local what=$1 found=$2 want=$3 how=${4:-place}
    [ "$found" != none ] || fail "$what: no ink, the screen shows $want"
    local fl ft fr fb fg wl wt wr wb wg d
    read -r fl ft fr fb fg <<<"$found"
    read -r wl wt wr wb wg <<<"$want"
    local diffs="$((fr - fl - wr + wl)) $((fb - ft - wb + wt))"
    [ "$how" = size ] || diffs="$diffs $((fl - wl)) $((ft - wt)) $((fr - wr)) $((fb - wb))"
    for d in $diffs; do
        [ "${d#-}" -le 2 ] || fail "$what: ink at $found, the screen's at $want"
    done
    # Pieces drawn over each other run together: never fewer apart than on the screen.
    [ "$how" = edges ] || [ "$fg" -ge "$wg" ] || fail "$what: $fg pieces of ink, the screen shows $wg"
}

# Copies object I alone and checks both clipboard pictures, played by another program,
# against the screen's ink SCREEN of it.
copied_text_agrees() {
    local what=$1 i=$2 screen=$3 played emf wmf
    ask select "$i" >/dev/null
    clip put-text marker >/dev/null
    click_menu_item 1 98
    wait_for 10 "$what on the clipboard" clip_has YRN400ScriptFormat
    rm -f "$work/emf.bmp" "$work/wmf.bmp"
    played=$(clip play-pictures "$(windows_path "$work")")
    echo "$what: $(tr '\n' ' ' <<<"$played")"
    [ -s "$work/emf.bmp" ] && [ -s "$work/wmf.bmp" ] || fail "$what: the pictures did not play: $played"
    emf=$(ink_of_area "$work/emf.bmp" 0 0 4000 4000 3 "")
    wmf=$(ink_of_area "$work/wmf.bmp" 0 0 4000 4000 3 "")
    echo "$what: screen $screen, enhanced $emf, old-style $wmf"
    ink_agrees "$what, enhanced picture" "$emf" "$screen" size
    ink_agrees "$what, old-style picture" "$wmf" "$screen" size
    # Both pictures have one frame: the texts at one place in it.
    ink_agrees "$what, old-style picture against the enhanced one" "$wmf" "$emf" edges
}

scenario_release2_picture_texts() {
    program=figlate
    start_program

    step "segment AB in red with its labels shown, its length, a caption"
    segment_length_caption 100 100 260 180 250 40 "Caption (-7.06, -5.09)"
    ask select 0 1 2 >/dev/null
    ask command 32860 >/dev/null
    wait_for 10 "the segment red" colour_is 2 255,0,0
    ask select >/dev/null
    focus_view
    settle
    shot screen
    { echo "$(screen_point 100 100) 5"; echo "$(screen_point 260 180) 5"; } | tr '\n' ' ' >"$work/screen-dots.txt"
    local length caption label
    # shellcheck disable=SC2046
    length=$(screen_text_ink "$work/screen.png" $(ask bounds 3))
    # shellcheck disable=SC2046
    caption=$(screen_text_ink "$work/screen.png" $(ask bounds 4))
    # shellcheck disable=SC2046
    label=$(screen_text_ink "$work/screen.png" $(ask label-rect 0))
    echo "on the screen: length $length, caption $caption, label $label"
    [ "$length" != none ] && [ "$caption" != none ] && [ "$label" != none ] || fail "texts missing on the screen"

    step "Edit > Copy of the measurement alone: both pictures show its whole text"
    copied_text_agrees "the measurement" 3 "$length"

    step "Edit > Copy of the caption alone: both pictures show its whole text"
    copied_text_agrees "the caption" 4 "$caption"

    step "Save As a Windows metafile: every text where the screen shows it"
    ask select >/dev/null
    ask command 57604 >/dev/null
    answer_file_dialog "$(windows_path "$work/texts.wmf")"
    wait_for 30 "the picture file" test -s "$work/texts.wmf"
    local w h wl wt wr wb
    read -r w h _ <<<"$(played "$work/texts.wmf" "$(windows_path "$work/texts.bmp")")"
    [ -s "$work/texts.bmp" ] || fail "the picture file did not play"
    read -r wl wt wr wb <<<"$(ask window)"
    echo "the page's window $wl $wt $wr $wb, played $w x $h"
    local dots
    dots="$((100 - wl)) $((100 - wt)) 5 $((260 - wl)) $((180 - wt)) 5"
    local name l t r b found want
    while read -r name l t r b; do
        found=$(ink_of_area "$work/texts.bmp" $((l - wl - 3)) $((t - wt - 3)) $((r - l + 6)) $((b - t + 6)) 3 "$dots")
        if [ "$found" != none ]; then
            local fl ft fr fb fg
            read -r fl ft fr fb fg <<<"$found"
            found="$((fl - l + wl)) $((ft - t + wt)) $((fr - l + wl)) $((fb - t + wt)) $fg"
        fi
        case $name in length) want=$length ;; caption) want=$caption ;; *) want=$label ;; esac
        echo "$name in the file: $found, on the screen $want"
        ink_agrees "the file's $name" "$found" "$want"
    done <<EOF
length $(ask bounds 3)
caption $(ask bounds 4)
label $(ask label-rect 0)
EOF
}
