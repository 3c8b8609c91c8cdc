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
# selection, the sheet's title and the front dialog (the folder browser).
main_window_state() { echo "$(doc_count)|$(ask tool)|$(ask selection)|$(ps_title)|$(ask dialog | head -n1)"; }
# The checks of what the main window takes under the folder browser. With
# FIG_GUI_GO_ON=1 a failed one is said and the scenario goes on, failing at its end, so
# that one run shows every check that fails (each takes the state it left as its start).
checks_failed=0
check_failed() {
    [ "${FIG_GUI_GO_ON:-}" = 1 ] || fail "$@"
    echo "CHECK FAILED ($scenario): $*"
    checks_failed=$((checks_failed + 1))
}
# The main window took nothing from what was sent since the last call (the state then
# is in main_state).
main_state=
main_window_took() {
    local now
    now=$(main_window_state)
    [ "$now" = "$main_state" ] ||
        check_failed "the main window took $1 under the folder browser: $now, before $main_state"
    main_state=$now
}
# The keys go to the main window where a click on it would send them: X gives it the
# focus (under a window manager, the manager activates it, as it does the window under a
# click). A window that takes no input refuses it: the window of title $1 (the folder
# browser) stays active, and the keys go there.
give_main_window_the_keys() {
    local main_x
    main_x=$(x_window_named "$(main_title)")
    [ -n "$main_x" ] || fail "no X window of the main window \"$(main_title)\""
    if [ -n "$wm_pid" ]; then
        xdotool windowactivate "$main_x" 2>/dev/null || true
        wm_caught_up
    else
        xdotool windowfocus "$main_x"
    fi
    settle
    wait_for_or_not 10 active_window_is "$1" ||
        check_failed "the main window took the activation under the folder browser: $(ask sketch-hold)"
}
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
    browser_active() { local title; title=$(ask dialog | head -n1); [ -n "$title" ] && active_window_is "$title"; }
    wait_for 10 "the folder browser active" browser_active
    local browser
    browser=$(ask dialog | head -n1)
    main_state=$(main_window_state)
    step "$program: the main window's File menu does not open"
    # shellcheck disable=SC2046
    click_taken mousemove $(ask menurect 0 | centre) click 1
    settle
    if ! no_popup; then
        local opened
        opened=$(ask popup-menu | head -n3 | tr '\n' ' ')
        # Closed again, so that the program can be ended after the failure.
        xdotool key Escape sleep 0.2 key Escape
        wait_for 10 "the File menu closed" no_popup
        check_failed "the File menu opened under the folder browser: $opened"
    fi
    main_window_took "the click on the File menu"

    step "$program: a click on A in the sketch does nothing"
    # shellcheck disable=SC2046
    click_taken mousemove $(screen_point 100 100) click 1
    settle
    main_window_took "the click in the sketch"

    step "$program: Ctrl+N, given to the main window as a click on it would, does nothing"
    give_main_window_the_keys "$browser"
    xdotool key ctrl+n
    settle
    main_window_took "Ctrl+N"

    step "$program: a click on the toolbox's compass does nothing"
    # shellcheck disable=SC2046
    click_taken mousemove $(ask toolbutton 32775) click 1
    settle
    main_window_took "the click on the toolbox's compass"
    if [ -n "$wm_pid" ]; then
        step "$program: the window manager's close button of the main window does nothing"
        # shellcheck disable=SC2046
        xdotool mousemove $(main_close_button) click 1
        # The manager's close reaches the program only once the manager has handled the click.
        wm_caught_up
        let_program_run 2
        main_window_took "the close button"
    fi
    folder_browser_open || check_failed "the folder browser went: $(ask dialog | head -n1)"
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
    [ "$(doc_count)" = 1 ] || check_failed "the documents changed: $(ask docs)"

    step "$program: Cancel closes the sheet; nothing chosen under the browser comes up afterwards"
    ps_cancel
    local mark
    mark=$(ask idle-mark)
    idle_or_dialog() { [ "$(ask idle-reached)" -ge "$mark" ] || dialog_open; }
    wait_for 20 "the program's next idle pass" idle_or_dialog
    no_dialog || check_failed "a dialog came up by itself: $(ask dialog | tr '\n' ' ' | cut -c1-300)"
    [ "$(doc_count)" = 1 ] || check_failed "the documents changed: $(ask docs)"
    [ "$(alert_count)" = $((alerts + 1)) ] || fail "another alert: $(ask alerts | tail -n1)"
    end_program
    [ "$checks_failed" = 0 ] || fail "$checks_failed checks failed"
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
