#!/usr/bin/env bash
# The private X server of scripts/private-xvfb is not reset when its last client leaves:
# during a reset a client can be refused its display (a Wine program or desktop process then
# makes no window). A property put on the root window by one client, which leaves, is still
# there for the next (a reset clears it).
#
#   tests/scripts/private_xvfb_reset.sh
#
# Exit status: 0 passed, 1 failed, 77 skipped (Xvfb or xprop missing; in CI, with CI set and
# not "false", that fails instead).
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
. "$top/tests/scripts/common.sh"
need_tools Xvfb xprop
. "$top/scripts/private-xvfb"
start_private_xvfb 170
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null' EXIT
xprop -display ":$xvfb_display" -root -f _FIG_LAST_CLIENT 8s -set _FIG_LAST_CLIENT kept ||
    { echo "FAIL: could not set a property on the root window"; exit 1; }
seen=$(xprop -display ":$xvfb_display" -root _FIG_LAST_CLIENT 2>&1)
if ! grep -q '"kept"' <<<"$seen"; then
    echo "FAIL: the X server was reset when its last client left: $seen"
    exit 1
fi
echo "the private X server keeps its state when its last client leaves"
