#!/usr/bin/env bash
# scripts/wine-env ends what its command started, also what its prefix's server does not
# reach: a Wine program that connects only after the server has ended (it starts a server and
# services of its own: where Wine runs emulated a program takes seconds to connect, so one
# started just before the command ends does so), and the services of a server that went
# without ending them. When scripts/wine-env has returned, no process carrying this test's
# mark (scripts/process-tree) may be left.
#
#   tests/scripts/wine_env_end.sh BUILD_DIR
#
# Exit status: 0 passed, 1 failed.
set -uo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build=$(cd "$1" && pwd)
. "$top/scripts/process-tree"
new_run_mark
export WINEPREFIX="$build/wpfx-env-end"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A console program that lives a minute, when nothing ends it.
lasting='wine cmd /c "ping -n 60 127.0.0.1 >nul" </dev/null >/dev/null 2>&1'
# what the command does (a shell line)|whether wine-env must say it ended something
while IFS='|' read -r label command said; do
    echo "== $label"
    out=$("$top/scripts/wine-env" bash -c "$command" 2>&1)
    echo "$out" | sed 's/^/   /'
    left=$(processes_with "$run_mark=1")
    if [ -n "$left" ]; then
        fail "$label: left running after scripts/wine-env returned:"
        for p in $left; do echo "   $p $(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | cut -c1-100)"; done
        kill -KILL $left 2>/dev/null
    fi
    if [ "$said" = yes ] && ! grep -q "^wine-env: ended what the command left running" <<<"$out"; then
        fail "$label: scripts/wine-env did not name what it ended"
    fi
done <<CASES
a program started as the command ends|$lasting & exit 0|no
the services of a server killed|wineboot; $lasting & sleep 1; wineserver -k9|yes
CASES

[ "$failures" = 0 ] || exit 1
echo "scripts/wine-env's end: nothing left"
