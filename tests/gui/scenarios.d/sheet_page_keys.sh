# A property sheet's page changed by the keys (Ctrl+Tab, Ctrl+PgDn, Ctrl+Shift+Tab,
# Ctrl+PgUp) takes the keyboard onto the page it shows: an Alt key that names no control of
# that page then does nothing, and the program goes on answering. (The keyboard stayed on
# a control of the page just left, now hidden; the system's search for the Alt key's
# control, started there, never came back to it, and the program spun for good.)
# Sourced by tests/gui/scenarios (the helpers of properties_sheet.sh and
# preferences_sheet.sh serve here too).

# The line of "ask dialog" of the control with the keyboard (id|class|text|rect|shown|...).
pk_focus() { ask dialog | awk -F'|' '$8 == 1 { print; exit }'; }
# Whether the keyboard is on a shown control of those listed (the page shown), or on the
# tab strip when the first word is "tabs".
pk_focus_among() {
    local line id class control
    line=$(pk_focus)
    [ "$(cut -d'|' -f5 <<<"$line")" = 1 ] || return 1
    id=$(cut -d'|' -f1 <<<"$line")
    class=$(cut -d'|' -f2 <<<"$line")
    for control in "$@"; do
        [ "$control" = tabs ] && [ "$class" = SysTabControl32 ] && return 0
        [ "$id" = "$control" ] && return 0
    done
    return 1
}

# Whether the program has taken in its input, its answer awaited until the time given: a
# program that spins in a key's handling answers nothing, and is ended here rather than
# when the whole scenario runs out of time.
pk_keys=
pk_idle_answered_by() {
    if ! serve_one idle "$1"; then
        kill -KILL "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
        fail "the program answered nothing for $((10 * patience))s after the keys $pk_keys: it hangs (ended)"
    fi
    [ "$served_reply" = $'idle\n' ]
}
# Keys, then a wait until the program has taken them in.
pk_keys_taken() {
    pk_keys=$*
    xdotool key "$@"
    wait_for 10 "the program to take in the keys $*" pk_idle_answered_by $((SECONDS + 10 * patience))
}

# The Properties sheet of a segment, its two pages changed by the keys; Alt+Z (no page's)
# and the key letters of the page left (Alt+H, Alt+T) do nothing, Tab walks the page
# shown, and Alt+H on the page that has it still checks "Hidden".
pk_properties_by_keys() {
    local object_page=(1015 1016 1066 1159) label_page=(1064 1065 1067 1100) title
    start_with_segment
    ask select 2 >/dev/null
    step "$program: Edit > Properties... of the segment, on its Object page"
    ps_open
    ps_tabs_are "Object,Label" || fail "tabs: $(ps_sheet)"
    ps_active_is 0 || fail "not on the Object page: $(ps_sheet)"
    title=$(ps_title)

    step "$program: Ctrl+Tab to the Label page; the keyboard goes with it"
    pk_keys_taken ctrl+Tab
    ps_active_is 1 || fail "Ctrl+Tab did not show the Label page: $(ps_sheet)"
    pk_focus_among tabs "${label_page[@]}" || fail "the keyboard is not on the Label page: $(pk_focus)"

    step "$program: Alt+Z and the Object page's Alt+H do nothing"
    pk_keys_taken alt+z
    pk_keys_taken alt+h
    ps_active_is 1 || fail "the sheet left the Label page: $(ps_sheet)"
    [ "$(ps_control_checked 1066)" = 0 ] || fail "Alt+H checked Hidden on the page not shown"
    pk_focus_among tabs "${label_page[@]}" || fail "the keyboard left the Label page: $(pk_focus)"

    step "$program: Tab goes on over the Label page's controls"
    pk_keys_taken Tab
    pk_focus_among "${label_page[@]}" || fail "Tab went elsewhere than the Label page: $(pk_focus)"

    step "$program: Ctrl+PgDn back to the Object page; the Label page's Alt+T opens nothing"
    pk_keys_taken ctrl+Next
    ps_active_is 0 || fail "Ctrl+PgDn did not show the Object page: $(ps_sheet)"
    pk_focus_among tabs "${object_page[@]}" || fail "the keyboard is not on the Object page: $(pk_focus)"
    pk_keys_taken alt+t
    [ "$(ask dialog | head -n1)" = "$title" ] || fail "Alt+T brought up \"$(ask dialog | head -n1)\" from the page not shown"

    step "$program: Ctrl+Shift+Tab and Alt+Z on the Label page; Ctrl+PgUp, then Alt+H checks Hidden"
    pk_keys_taken ctrl+shift+Tab
    ps_active_is 1 || fail "Ctrl+Shift+Tab did not show the Label page: $(ps_sheet)"
    pk_keys_taken alt+z
    pk_focus_among tabs "${label_page[@]}" || fail "the keyboard is not on the Label page: $(pk_focus)"
    pk_keys_taken ctrl+Prior
    ps_active_is 0 || fail "Ctrl+PgUp did not show the Object page: $(ps_sheet)"
    pk_keys_taken alt+h
    [ "$(ps_control_checked 1066)" = 1 ] || fail "Alt+H did not check Hidden on the Object page: $(ps_control 1066)"

    step "$program: Escape closes the sheet and leaves the segment shown"
    pk_keys_taken Escape
    wait_for 10 "the sheet to close" ps_sheet_closed
    ps_hidden_is 2 0 || fail "the segment is hidden after Escape"
}

scenario_sheet_page_keys() {
    for program in figmantle figlate; do
        pk_properties_by_keys
        end_program
        wait "$program_pid" 2>/dev/null || true
    done
}

# The same with the Preferences sheet under a window manager: from Units to Color by
# Ctrl+Tab, where Alt+Z and the Units page's Alt+D do nothing; back by Ctrl+PgUp, where
# Alt+N still checks "New Sketches".
scenario_sheet_page_keys_managed() {
    local units_page=(1111 1112 1110 1108 1115 1263 1264)
    local color_page=(1261 1008 1009 1010 1011 1012 1013 1014 1015 1159 1166 1263 1264)
    use_window_manager
    program=figlate
    start_program
    wait_for 30 "the first document" has_docs 1
    step "$program: Edit > Preferences... on its Units page, the sheet active"
    pref_open
    pref_active_is 0 || fail "not on Units: $(pref_active)"
    wait_for 10 "the sheet active" x_active_is Preferences
    [ "$(pref_checked 1264)" = 0 ] || fail "New Sketches is checked at the start"

    step "$program: Ctrl+Tab to Color; Alt+Z and the Units page's Alt+D do nothing"
    pk_keys_taken ctrl+Tab
    pref_active_is 1 || fail "Ctrl+Tab did not show the Color page: $(pref_active)"
    pk_focus_among tabs "${color_page[@]}" || fail "the keyboard is not on the Color page: $(pk_focus)"
    pk_keys_taken alt+z
    pk_keys_taken alt+d
    pref_active_is 1 || fail "the sheet left the Color page: $(pref_active)"
    pk_focus_among tabs "${color_page[@]}" || fail "the keyboard left the Color page: $(pk_focus)"
    pk_keys_taken Tab
    pk_focus_among "${color_page[@]}" || fail "Tab went elsewhere than the Color page: $(pk_focus)"

    step "$program: Ctrl+PgUp back to Units; Alt+Z, then Alt+N checks New Sketches"
    pk_keys_taken ctrl+Prior
    pref_active_is 0 || fail "Ctrl+PgUp did not show the Units page: $(pref_active)"
    pk_focus_among tabs "${units_page[@]}" || fail "the keyboard is not on the Units page: $(pk_focus)"
    pk_keys_taken alt+z
    pk_keys_taken alt+n
    [ "$(pref_checked 1264)" = 1 ] || fail "Alt+N did not check New Sketches: $(pref_control 1264)"

    step "$program: Escape closes the sheet"
    pk_keys_taken Escape
    wait_for 20 "the sheet to close" eval '! pref_sheet_open'
}
