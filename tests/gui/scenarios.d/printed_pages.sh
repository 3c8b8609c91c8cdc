# A sketch of one horizontal line printed as a user meets it: alone (its points hidden)
# it still has something to print; on one page and across two pages its arrowheads stand
# at the edge of what is printed, none where the pages join. The print server and the
# page and preview helpers are printing.sh's.

# The row of a printed page (rendered at 96 dpi) that holds the most ink, then the first
# and last inked column of that row: "row first last", or nothing on a blank page.
line_on_page() {
    convert "$1" -depth 8 txt:- 2>/dev/null |
        awk '/^#/ { next }
             { split($1, p, /[,:]/); c = $2; gsub(/[()]/, "", c); split(c, v, ",")
               if (v[1] + v[2] + v[3] >= 384) next
               x = p[1]; y = p[2]; n[y]++
               if (!((y, "f") in e) || x < e[y, "f"]) e[y, "f"] = x
               if (x > e[y, "l"]) e[y, "l"] = x }
             END { for (y in n) if (n[y] > best) { best = n[y]; row = y }
                   if (best) print row, e[row, "f"], e[row, "l"] }'
}

# The ink of a printed page off its line's row (2 to 7 rows above or below it) within 14
# columns of X inward, from X towards the page's middle at column MID: an arrowhead's
# strokes reach 8 back from its point and 4 to either side.
ink_beside_end() {
    local page=$1 row=$2 x=$3 mid=$4 from to
    if [ "$x" -lt "$mid" ]; then from=$x to=$((x + 14)); else from=$((x - 14)) to=$x; fi
    convert "$page" -crop "$((to - from + 1))x15+$from+$((row - 7))" +repage -depth 8 txt:- 2>/dev/null |
        awk '/^#/ { next }
             { split($1, p, /[,:]/); c = $2; gsub(/[()]/, "", c); split(c, v, ",")
               if (v[1] + v[2] + v[3] < 384 && (p[2] <= 5 || p[2] >= 9)) n++ }
             END { print n + 0 }'
}

# Checks the ends of the line on the rendered page NAME: an arrowhead at its left end
# when LEFT is 1 and none when 0, and likewise at its right end.
check_line_ends() {
    local name=$1 page="$work/$1.png" row first last width side x arrow ink
    read -r row first last <<<"$(line_on_page "$page")"
    [ -n "$row" ] || fail "$name: no line on the page"
    width=$(identify -format '%w' "$page")
    echo "$name: the line in row $row from column $first to $last"
    [ $((last - first)) -ge 200 ] || fail "$name: the line is $((last - first)) long"
    while read -r side x arrow; do
        ink=$(ink_beside_end "$page" "$row" "$x" $((width / 2)))
        echo "$name, $side end: $ink pixels of ink beside the line"
        if [ "$arrow" = 1 ]; then
            [ "$ink" -ge 6 ] || fail "$name: no arrowhead at the $side end"
        else
            [ "$ink" = 0 ] || fail "$name: an arrowhead at the $side end, where the page joins the next"
        fi
    done <<<"left $first $2
right $last $3"
}

# Prints the front sketch to FigA from the print dialog and renders the job as NAME-*.png;
# prints the number of pages.
print_job_pages() {
    local jobs
    jobs=$(jobs_of FigA)
    wait_for 30 "the print dialog" print_dialog_open
    ask dialog-click 1 >/dev/null
    wait_for 60 "a job in FigA" queue_has_jobs FigA $((jobs + 1))
    wait_for 30 "the job's data in the spool" job_file_ready FigA
    render_pages "$(last_job_file FigA)" "$1"
}

printed_pages() {
    start_print_server
    start_program
    wait_for 30 "the first document" has_docs 1

    step "a horizontal segment with its points hidden: the preview shows it on one page"
    [ "$(ask build-segment 100 300 400 300)" = ok ] || fail "the segment could not be made"
    ask select 0 1 >/dev/null
    ask command "$(menu_id 20)" >/dev/null
    wait_for 20 "the points hidden" hidden_count_is 2
    ask select >/dev/null
    local alerts idle_text
    alerts=$(alert_count)
    idle_text=$(ask status)
    click_menu_item 0 95
    preview_or_alert() { preview_open || has_alerts $((alerts + 1)); }
    wait_for 30 "the preview" preview_or_alert
    [ "$(alert_count)" = "$alerts" ] || fail "an alert: $(ask alerts | tail -n1)"
    preview_has "shown 1 of 1 " || fail "not one page: $(ask preview)"
    click_bar 58112
    wait_for 10 "the preview closed" preview_closed
    # The preview's "Page 1" leaves the status bar with it.
    wait_for 10 "the status bar's text as before the preview" status_is "$idle_text"

    step "the line through its points in its place: printed on one page, an arrowhead at either edge"
    ask select 0 1 >/dev/null
    ask command "$(menu_id 63)" >/dev/null
    wait_for 20 "the line" object_count_is -eq 4
    ask select 2 >/dev/null
    ask command "$(menu_id 20)" >/dev/null
    wait_for 20 "the segment hidden" hidden_count_is 3
    ask select >/dev/null
    settle
    click_menu_item 0 96
    [ "$(print_job_pages one)" = 1 ] || fail "the line alone is not one page"
    check_line_ends one-1 1 1

    step "at 300% in the preview: two pages side by side; its Print prints them"
    click_menu_item 0 95
    wait_for 30 "the preview" preview_open
    type_scale 300
    wait_for 10 "300 in the box" scale_is 300
    wait_for 10 "two pages" preview_has "shown 2 of 2 "
    click_bar 58116
    wait_for 10 "the preview closed by Print" preview_closed
    [ "$(print_job_pages two)" = 2 ] || fail "the job is not two pages"
    wait_for 10 "the status bar's text as before the preview" status_is "$idle_text"

    step "the arrowheads at the outer edges of the two pages, none where they join"
    check_line_ends two-1 1 0
    check_line_ends two-2 0 1
}

scenario_printed_pages() {
    printed_pages
}

scenario_release2_printed_pages() {
    program=figlate
    printed_pages
}
