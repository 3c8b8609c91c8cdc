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
# need_tools TOOL...: skips (as skip does) where one of the tools is not on PATH.
need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup installs it)"
    done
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
# environment holds ENTRY, or whose WINEPREFIX is the folder PREFIX where ENTRY is
# prefix:PREFIX, a line each (scripts/process-tree first).
desktop_processes() {
    local p list
    if [[ $1 == prefix:* ]]; then list=$(processes_in "${1#prefix:}"); else list=$(processes_with "$1"); fi
    for p in $list; do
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
    need_tools Xvfb xdotool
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
# end_prefix_test STATUS PASSED PATH...: the end of a test of scripts/wine-env's commands,
# once what it started itself has been ended: anything that carries its mark and still runs
# is ended, named, and fails it; its X server (when it started one) stops, the PATHs go, and
# PASSED is said when it passed. Exits with the test's status.
end_prefix_test() {
    local status=$1 passed=$2 left
    shift 2
    trap - EXIT
    unset "$run_mark"
    left=$(end_processes_with "$run_mark=1") || true
    if [ -n "$left" ]; then
        echo "FAIL: left running at the end (ended now):"
        echo "$left"
        status=1
    fi
    if [ -n "${xvfb_pid:-}" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$@"
    [ "$status" != 0 ] || echo "$passed"
    exit "$status"
}
# show_outputs: the last lines of each command's output that the test kept in the folder
# work (a file NAME.txt each), for a failure.
show_outputs() {
    local f
    for f in "$work"/*.txt; do
        [ -s "$f" ] && tr -d '\r' <"$f" | tail -n 30 | sed "s/^/   $(basename "$f" .txt): /"
    done
    return 0
}
# fail WHAT: the test fails, saying WHAT, with the last lines of its commands' outputs (a test
# defines finish, which ends it); a test that says more defines its own. step WHAT: what the
# test tries next.
fail() {
    echo "FAIL: $*"
    show_outputs
    finish 1
}
step() { echo "-- $*"; }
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
# all_gone [USERS]: nothing that the test started runs (what it started before its mark, as
# its X server, aside), and no user of the prefix is recorded in its folder of users (USERS,
# or users).
all_gone() {
    [ -z "$(processes_with "$run_mark=1")" ] &&
        { [ ! -e "${1:-$users}" ] || [ "$(cd "${1:-$users}" && ls -A)" = lock ]; }
}
# waiting_at_lock N: at least N processes wait for the prefix's lock (flock requests
# blocked on its file).
waiting_at_lock() {
    local inode
    inode=$(stat -c %i "$users/lock") || return 1
    [ "$(grep -c -- "-> FLOCK .*:$inode " /proc/locks)" -ge "$1" ]
}
# use_stand_ins [COMMAND...]: the stand-ins of tests/scripts/held_command.sh for wine,
# wineboot, wineserver, mv and each COMMAND, in the folder work, first in PATH of all the
# test starts from now on,
# and the pipes through which a held call and the test speak, open on hold_at_fd and
# hold_go_fd (a command the test starts closes them: its programs would keep them open).
use_stand_ins() {
    local command
    mkdir -p "$work/stand-ins" "$work/hold"
    for command in wine wineboot wineserver mv "$@"; do
        ln -sf "$top/tests/scripts/held_command.sh" "$work/stand-ins/$command"
    done
    export PATH="$work/stand-ins:$PATH"
    mkfifo "$work/hold/at" "$work/hold/go"
    # Opened for reading and writing, neither end waits for the other to open.
    exec {hold_at_fd}<>"$work/hold/at" {hold_go_fd}<>"$work/hold/go"
}
# hold_at WHEN CALL [PREFIX [NTH]]: the first (or NTH) call of a command started from now on
# that matches CALL (its name and arguments), where WINEPREFIX matches PREFIX, is held WHEN
# (before or after it runs) until let_go; wait_held WHAT waits for it to be held (the
# stand-in's process id in held_pid), failing when the command called first (first) ends
# before. no_hold: none from now on.
hold_at() {
    rm -rf "$work/hold"/held.*
    # What an earlier hold left in the pipes is not this one's.
    while read -r -t 0.01 -u "$hold_at_fd" _; do :; done
    while read -r -t 0.01 -u "$hold_go_fd" _; do :; done
    export FIG_HOLD_DIR="$work/hold" FIG_HOLD_WHEN=$1 FIG_HOLD_CALL=$2 FIG_HOLD_PREFIX=${3:-*} \
        FIG_HOLD_NTH=${4:-1}
}
wait_held() {
    local started=$SECONDS
    held_pid=
    # The moment comes for certain; the limit only ends a test whose command failed on the way.
    until read -r -t 1 -u "$hold_at_fd" held_pid; do
        [ -z "${first:-}" ] || ! ended "$first" || fail "the command ended before $1"
        [ $((SECONDS - started)) -lt $((300 * patience)) ] || fail "timed out waiting for $1"
    done
}
let_go() { echo go >&"$hold_go_fd"; }
no_hold() { unset FIG_HOLD_DIR FIG_HOLD_WHEN FIG_HOLD_CALL FIG_HOLD_PREFIX FIG_HOLD_NTH; }
# The limit within which an interrupted command gives its prompt back, in seconds: a few,
# times the patience over that of a machine that runs 32-bit programs itself.
prompt_limit() { echo $((5 * patience / 3)); }
# returns_promptly PID [WHILE]: the command PID, just sent a signal, ends within the
# prompt_limit, which fails the test (saying WHILE what) otherwise; says how soon it ended.
returns_promptly() {
    local from=$SECONDS
    until ended "$1"; do
        [ $((SECONDS - from)) -le "$(prompt_limit)" ] ||
            fail "the interrupted command did not return within $(prompt_limit) s${2:+, $2}"
        sleep 0.05
    done
    echo "   returned $((SECONDS - from)) s after the signal"
}
# own_road OUTPUT COMMAND...: the command on a road of its own into Wine, as commands typed
# in several terminals take: where Wine runs emulated in a private namespace
# (scripts/with-i386), a namespace of its own. Run inside a command that took that road
# (scripts/wine-ctest, scripts/test), a command would stay in its namespace; in a user and
# mount namespace with an empty binfmt_misc of its own, scripts/with-i386 chooses afresh.
# (Where Wine runs natively, or through the machine's own binfmt_misc, commands share the
# machine's namespace.) The command's output and errors go to OUTPUT, the shell's own
# elsewhere: where Wine runs natively the shell that runs the command reports its killing
# ("line N: PID Killed"), which is not the command's output.
own_road() {
    local out=$1
    shift
    if [ "${FIG_I386_ROAD:-}" = private ] && unshare --user --map-root-user --mount true 2>/dev/null; then
        env -u FIG_I386_ROAD unshare --user --map-root-user --mount sh -c \
            'mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null; exec "$@"' sh "$@" \
            >"$out" 2>&1 </dev/null
    else
        "$@" >"$out" 2>&1 </dev/null
    fi
}
# run_as_user NAME SCRIPT ARGS...: where the test runs as root, who passes every permission
# check, SCRIPT runs again as the ordinary user NAME (made with useradd when there is none,
# and removed at the end), and the test ends with that run's status. The user gets a copy of
# the project's scripts and of its tests of them that it can read (the project may lie in a
# folder only root reads), a home and a temporary folder of its own in the folder work (and
# the folder AS_USER_OWNS names, when set), and a road into Wine of its own. Skips where no
# user can be made.
run_as_user() {
    local name=$1 script=$2 copy status=0
    shift 2
    make_test_user "$name" || skip "no user can be made here (useradd)"
    copy="$work/as-$name"
    mkdir -p "$copy/project/tests" "$copy/home" "$copy/tmp"
    cp -a "$top/scripts" "$copy/project/"
    cp -a "$top/tests/scripts" "$copy/project/tests/"
    chown -R "$name:" "$copy/home" "$copy/tmp" ${AS_USER_OWNS:+"$AS_USER_OWNS"}
    chmod 711 "$work" "$copy"
    chmod -R a+rX "$copy/project"
    setpriv --reuid="$name" --regid="$name" --init-groups \
        env -u FIG_I386_ROAD -u FIG_I386_ENDS HOME="$copy/home" TMPDIR="$copy/tmp" USER="$name" \
        LOGNAME="$name" bash "$copy/project/tests/scripts/${script##*/}" "$@" </dev/null || status=$?
    end_users_test
    return "$status"
}
# The comment of every user these tests make: one an earlier run left (a run killed before
# its end, or ended by CTest's time limit) is theirs to take over and remove.
test_user_mark="made by the tests of the run scripts"
# make_test_user NAME [USERADD ARGS...]: the user NAME, made (noted in made_users, which
# end_users_test removes), or taken over where an earlier run of these tests left it, its
# processes ended; fails where it is another's, or none can be made.
made_users=()
make_test_user() {
    local name=$1
    shift
    if id -u "$name" >/dev/null 2>&1; then
        [ "$(getent passwd "$name" | cut -d: -f5)" = "$test_user_mark" ] || return 0
        pkill -KILL -u "$name" 2>/dev/null || true
    else
        useradd --no-create-home --home-dir /nonexistent --shell /bin/bash -c "$test_user_mark" "$@" \
            "$name" >/dev/null 2>&1 || return 1
    fi
    made_users+=("$name")
}
# The tests of what other users can do to a user's prefix, run as root.
# begin_users_test USER... [-- COMMAND...]: after begin_prefix_test, the folder work (which
# others may pass through) with the test's temporary folder in it, and the stand-ins of
# use_stand_ins (for COMMAND... too); each USER made where it is not there (useradd; the
# end removes them: end_users_test); a copy of the project's scripts and their tests that the
# users can read (copy: the project may lie in a folder only root reads), stand-ins for
# them in work/bin that note every Wine command called in calls, and a shared sticky folder,
# as /tmp is (shared). Skips where no user can be made.
begin_users_test() {
    local u c names=() commands=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do names+=("$1"); shift; done
    [ $# = 0 ] || { shift; commands=("$@"); }
    unset WINEPREFIX users
    work=$(mktemp -d)
    chmod 711 "$work"
    export TMPDIR="$work/tmp"
    mkdir -p "$TMPDIR"
    use_stand_ins "${commands[@]}"
    for u in "${names[@]}"; do
        make_test_user "$u" || skip "no user can be made here (useradd)"
    done
    copy="$work/project"
    mkdir -p "$copy/tests"
    cp -a "$top/scripts" "$copy/"
    cp -a "$top/tests/scripts" "$copy/tests/"
    chmod -R a+rX "$copy"
    mkdir -p "$work/bin"
    for c in wine wineboot wineserver mv "${commands[@]}"; do
        ln -s "$copy/tests/scripts/held_command.sh" "$work/bin/$c"
    done
    chmod 755 "$work/bin"
    chmod 1777 "$work/hold"
    chmod 666 "$work/hold/at" "$work/hold/go"
    calls="$work/calls.log"
    : >"$calls"
    chmod 666 "$calls"
    shared="$work/shared"
    mkdir -p "$shared"
    chmod 1777 "$shared"
}
# (Their processes first: userdel refuses a user who still runs something.)
end_users_test() {
    local u n
    for u in "${made_users[@]}"; do
        pkill -KILL -u "$u" 2>/dev/null || true
        for n in $(seq 50); do pgrep -u "$u" >/dev/null || break; sleep 0.1; done
        userdel "$u" >/dev/null 2>&1 || echo "FAIL: the user $u made for the test could not be removed"
    done
}
# as USER NAME PREFIX COMMAND...: scripts/wine-env with COMMAND, run as USER (root for root)
# with a home and a temporary folder of its own and a road into Wine of its own, with the
# mask in user_mask (022 when empty), the group in user_group as its own (the user's when
# empty), the PATH in user_path (the test's when empty) and a display where with_display is
# set; its output in NAME.txt and its status in started.
as() {
    local user=$1 name=$2 prefix=$3 home display=(-u DISPLAY)
    shift 3
    [ -z "${with_display:-}" ] || display=()
    home="$work/home-$user"
    mkdir -p "$home/tmp"
    chown -R "$user:" "$home"
    started=0
    setpriv --reuid="$user" --regid="${user_group:-$user}" --init-groups \
        env -u FIG_I386_ROAD -u FIG_I386_ENDS -u FIG_CHECKED_WAY "${display[@]}" \
        HOME="$home" TMPDIR="$home/tmp" USER="$user" PATH="$work/bin:${user_path:-$PATH}" FIG_CALLS_LOG="$calls" \
        WINEPREFIX="$prefix" bash -c 'umask "$1"; shift; exec "$@"' bash "${user_mask:-022}" \
        timeout $((300 * patience)) "$copy/scripts/wine-env" "$@" \
        >"$work/$name.txt" 2>&1 </dev/null {hold_at_fd}>&- {hold_go_fd}>&- || started=$?
    return "$started"
}
# runs NAME: the start NAME ran its program (which says "ran").
runs() { [ "$started" = 0 ] && tr -d '\r' <"$work/$1.txt" | grep -qx ran || fail "$1: the program did not run (status $started)"; }
# refused NAME PATTERN...: the start NAME ended 125 and said lines matching each PATTERN.
refused() {
    local name=$1 pattern
    shift
    [ "$started" = 125 ] || fail "$name: status $started, and said: $(cat "$work/$name.txt")"
    for pattern in "$@"; do
        grep -q -- "$pattern" "$work/$name.txt" || fail "$name: said no line matching $pattern: $(cat "$work/$name.txt")"
    done
}
# looks FOLDER...: every entry under the folders with its owner, mode and ACL, and the sums
# of the files: whether anything changed.
looks() {
    find "$@" -printf '%p %y %u %g %m %l\n' 2>/dev/null | LC_ALL=C sort
    find "$@" -type f -exec md5sum {} + 2>/dev/null | LC_ALL=C sort
    getfacl -R -s -p "$@" 2>/dev/null
}
# users_documents USER: a folder of the user's with files of theirs, which links of another
# user's lead to (docs), and how it looks (docs_before).
users_documents() {
    docs="$work/home-$1/docs"
    mkdir -p "$docs"
    echo "taxes" >"$docs/2024-taxes.pdf"
    echo "log" >"$docs/log.txt"
    echo "server" >"$docs/server"
    chown -R "$1:" "$work/home-$1"
    docs_before=$(looks "$docs")
}
# prefix_to_give: a prefix made once (without its server's name and the scripts' folder: a
# copy is another prefix), which give USER PATH copies to PATH as USER's.
prefix_to_give() {
    mkdir -p "$work/made"
    WINEPREFIX="$work/made" timeout $((300 * patience)) "$top/scripts/wine-env" true >"$work/made.txt" 2>&1 </dev/null ||
        fail "no prefix could be made"
    rm -rf "$work/made/.fig-scripts" "$work/made/wineserver"
}
give() { cp -a "$work/made" "$2"; chown -R "$1:$1" "$2"; }
