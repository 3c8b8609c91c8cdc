# Help from a sheet that keeps the main window usable for picking (the Properties sheet),
# with no help folder beside the program: the shell's folder browser asks for the folder,
# a window of the sheet's own that runs its own loop. While it is up the main window takes
# no command: its menus, keys, toolbox and close button do nothing and the sketch takes
# no click. Cancelled, help is not found; afterwards the sheet picks from the sketch as
# before, and once it is closed nothing chosen meanwhile comes up by itself. Sourced by
# tests/gui/scenarios (folder_browser_open from release2_shell.sh, the ps_ helpers from
# properties_sheet.sh, click_control and tabulate_distance_ab from command_dialogs.sh,
# hover_object, main_close_button and the x_ helpers from window_manager.sh and
# scenarios).

# What a command of the main window would change: the documents, the current tool, the
# selection and the sheet's title.
main_window_state() { echo "$(doc_count)|$(ask tool)|$(ask selection)|$(ps_title)"; }
# The program's active window has this title, and under a window manager the manager
# shows it active too.
active_window_is() {
    [ "$(ask sketch-hold | cut -d'|' -f4)" = "$1" ] || return 1
    [ -z "$wm_pid" ] || x_active_is "$1"
}
# The sheet of this title holds the sketch: its pick hook, active, and under a window
# manager shown active by it too.
sheet_holds() {
    [ "$(ask sketch-hold)" = "$1|1|1|$1" ] || return 1
    [ -z "$wm_pid" ] || x_active_is "$1"
}

help_under_sheet() {
    own_program_folder
    start_with_segment
    step "$program: AB measured and tabulated; the table's Properties sheet"
    tabulate_distance_ab
    ask select 4 >/dev/null
    ps_open
    local sheet alerts
    sheet=$(ps_title)
    wait_for 10 "the sheet holding the sketch" sheet_holds "$sheet"
    alerts=$(alert_count)

    step "$program: the sheet's Help; no help folder, so the folder browser asks for it"
    ps_click 9
    wait_for 20 "the folder browser" folder_browser_open
    wait_for 10 "the folder browser active" active_window_is "$(ask dialog | head -n1)"
    local before
    before=$(main_window_state)
    step "$program: the main window's File menu does not open"
    # shellcheck disable=SC2046
    xdotool mousemove $(ask menurect 0 | centre) click 1
    settle
    if ! no_popup; then
        local opened
        opened=$(ask popup-menu | head -n3 | tr '\n' ' ')
        # Closed again, so that the program can be ended after the failure.
        xdotool key Escape sleep 0.2 key Escape
        fail "the File menu opened under the folder browser: $opened"
    fi
    step "$program: a click on A in the sketch, Ctrl+N and a click on the toolbox's compass do nothing"
    # shellcheck disable=SC2046
    xdotool mousemove $(screen_point 100 100) click 1
    xdotool key ctrl+n
    # shellcheck disable=SC2046
    xdotool mousemove $(ask toolbutton 32775) click 1
    settle
    if [ -n "$wm_pid" ]; then
        step "$program: the window manager's close button of the main window does nothing"
        # shellcheck disable=SC2046
        xdotool mousemove $(main_close_button) click 1
        settle
    fi
    [ "$(main_window_state)" = "$before" ] ||
        fail "the main window took a command under the folder browser: $(main_window_state), before $before"
    folder_browser_open || fail "the folder browser went: $(ask dialog | head -n1)"
    shot under-browser

    step "$program: Cancel in the folder browser, then OK in \"Help Not Found\": the sheet holds the sketch again"
    click_control 2
    wait_for 20 "the help alert" has_alerts $((alerts + 1))
    ask alerts | tail -n1 | grep -q "^Help Not Found|" || fail "another alert: $(ask alerts | tail -n1)"
    wait_for 10 "the alert active" active_window_is "Help Not Found"
    xdotool key Return
    wait_for 10 "the sheet holding the sketch again" sheet_holds "$sheet"

    step "$program: a click on A picks it: the sheet shows A's properties"
    hover_object 0
    xdotool click 1
    on_a() { [[ "$(ps_title)" == "Properties of Point"* ]]; }
    wait_for 10 "the sheet on A" on_a
    sheet=$(ps_title)
    wait_for 10 "the sheet holding the sketch after the pick" sheet_holds "$sheet"
    [ "$(doc_count)" = 1 ] || fail "the documents changed: $(ask docs)"

    step "$program: Cancel closes the sheet; nothing chosen under the browser comes up afterwards"
    ps_cancel
    local mark
    mark=$(ask idle-mark)
    idle_or_dialog() { [ "$(ask idle-reached)" -ge "$mark" ] || dialog_open; }
    wait_for 20 "the program's next idle pass" idle_or_dialog
    no_dialog || fail "a dialog came up by itself: $(ask dialog | tr '\n' ' ' | cut -c1-300)"
    [ "$(doc_count)" = 1 ] || fail "the documents changed: $(ask docs)"
    [ "$(alert_count)" = $((alerts + 1)) ] || fail "another alert: $(ask alerts | tail -n1)"
    end_program
}

# figlate under a window manager, as the fault was met; figmantle with Wine's own windows.
scenario_wm_help_under_sheet() {
    program=figlate
    use_window_manager
    help_under_sheet
}
scenario_help_under_sheet() {
    help_under_sheet
}
