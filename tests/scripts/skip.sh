# Sourced by the tests of the scripts. skip REASON: the test cannot run here and says why
# (exit 77); in CI (CI set and not "false") that is a failure instead, as CI runs every test.
skip() {
    if [ -n "${CI:-}" ] && [ "${CI}" != false ]; then
        echo "FAIL: $* (CI runs every test)"
        exit 1
    fi
    echo "SKIP: $*"
    exit 77
}
