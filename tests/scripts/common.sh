# Sourced by the tests of the scripts.
#
# skip REASON: the test cannot run here and says why (exit 77); in CI (CI set and not
# "false") that is a failure instead, as CI runs every test.
skip() {
    if [ -n "${CI:-}" ] && [ "${CI}" != false ]; then
        echo "FAIL: $* (CI runs every test)"
        exit 1
    fi
    echo "SKIP: $*"
    exit 77
}
# test_patience: what each limit of a test is multiplied by, that of the GUI scenarios:
# GUI_PATIENCE when set, else 3, or 9 where Wine runs emulated. A limit is what an idle
# machine needs.
test_patience() {
    if [ -n "${GUI_PATIENCE:-}" ]; then
        echo "$GUI_PATIENCE"
    elif [ "$("$top/scripts/with-i386" --road)" = native ]; then
        echo 3
    else
        echo 9
    fi
}
# desktop_processes ENTRY: the desktop processes of Wine (explorer.exe /desktop) whose
# environment holds ENTRY, a line each (scripts/process-tree first).
desktop_processes() {
    local p
    for p in $(processes_with "$1"); do
        tr '\0' ' ' 2>/dev/null <"/proc/$p/cmdline" | grep -q 'explorer\.exe /desktop' && echo "$p"
    done
    return 0
}
# begin_prefix_test DISPLAY_NUMBER PREFIX: the start of a test of scripts/wine-env's
# commands: Xvfb and xdotool are needed; an X server of the test's own (display number
# DISPLAY_NUMBER, scripts/private-xvfb) is started before the mark that everything after it
# carries (scripts/process-tree's new_run_mark); WINEPREFIX is PREFIX in the build folder
# and users its folder of users. Sets patience for what follows.
begin_prefix_test() {
    local tool
    for tool in Xvfb xdotool; do
        command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup installs it)"
    done
    . "$top/scripts/process-tree"
    # Each limit is what an idle machine needs, times the patience of the GUI scenarios.
    patience=$(test_patience)
    . "$top/scripts/private-xvfb"
    start_private_xvfb "$1"
    export DISPLAY=":$xvfb_display"
    new_run_mark
    export WINEPREFIX="$build/$2"
    users=$(prefix_users_dir "$WINEPREFIX")
}
# The tests of scripts/wine-env's commands set patience, run_mark (scripts/process-tree's
# new_run_mark), users (the prefix's folder of users) and fail (which ends the test):
# wait_for LIMIT WHAT COMMAND...: COMMAND answers yes within LIMIT seconds times the
# patience, or the test fails, naming WHAT.
wait_for() {
    local limit=$1 what=$2 started=$SECONDS
    shift 2
    until "$@"; do
        [ $((SECONDS - started)) -lt $((limit * patience)) ] ||
            fail "timed out after $((SECONDS - started)) s waiting for: $what"
        sleep 0.2
    done
}
# ended PID: the process has gone.
ended() { ! kill -0 "$1" 2>/dev/null; }
# all_gone: nothing that the test started runs (what it started before its mark, as its X
# server, aside), and no user of the prefix is recorded.
all_gone() {
    [ -z "$(processes_with "$run_mark=1")" ] && [ "$(cd "$users" && ls -A)" = lock ]
}
