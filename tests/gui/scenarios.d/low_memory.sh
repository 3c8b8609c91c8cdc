# The low-memory warning, shown when a view cannot have its off-screen canvas: closed with
# its OK button, it gives the activation back to the program, not to another program's
# window behind it, and the program takes the keys that follow.
# Sourced by tests/gui/scenarios, which holds the shared helpers.

scenario_low_memory_warning() {
    step "Wine's Notepad open behind the program"
    wine notepad >/dev/null 2>>"$wine_errors" </dev/null &
    local notepad_pid=$!
    notepad_open() { xdotool search --name "Notepad" >/dev/null 2>&1; }
    wait_for 30 "a Notepad window" notepad_open
    start_program
    wait_for 30 "the first document" has_docs 1
    wait_for 10 "the program active" front_is main

    step "no memory for the canvas of a new sketch: Ctrl+N brings the warning"
    [ "$(ask canvas-fail on)" = ok ] || fail "the canvas cannot be made to fail"
    xdotool key ctrl+n
    warning_shown() { ask dialog | head -n1 | grep -qx "Low On Memory"; }
    wait_for 20 "the low-memory warning" warning_shown
    wait_for 10 "the second document" has_docs 2
    ask dialog | grep -q "You are very low on memory" || fail "the warning says: $(ask dialog)"
    [ "$(ask canvas-fail off)" = ok ] || fail "the canvas is still made to fail"
    shot warning

    step "OK closes it: the program is active again and takes Ctrl+N"
    local ok l t r b
    ok=$(ask dialog | awk -F'|' '$1 == 1 || $1 == 2 { print $4; exit }')
    [ -n "$ok" ] || fail "no OK button in the warning: $(ask dialog)"
    read -r l t r b <<<"$ok"
    xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 1
    wait_for 20 "the warning to close" no_dialog
    # Without an owner it left every window of the program disabled as it closed, and the
    # system gave the activation to Notepad.
    wait_for 10 "the program active after the warning" front_is main
    xdotool key ctrl+n
    wait_for 20 "a third document from the keys" has_docs 3
    no_dialog || fail "a second warning came up: $(ask dialog | head -n1)"
    kill "$notepad_pid" 2>/dev/null || true
}
