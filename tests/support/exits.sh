# How a client ended, for the scripts that start it (the end-to-end runner,
# the benchmark scripts and the shell test). Sourced, not run.
# The exit code of a client whose sanitizers reported a fault: the scripts set
# it in their clients' ASAN_OPTIONS and UBSAN_OPTIONS, so that it is never
# the code 1 of a client that stops with its error box.
SANITIZER_CODE=23
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:exitcode=$SANITIZER_CODE" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:exitcode=$SANITIZER_CODE"
# How a process ended, from its code as the shell gives it.
how_ended() {
    if [ "$1" -eq $SANITIZER_CODE ]; then
        echo "ended with code $1 (a sanitizer's report)"
    elif [ "$1" -gt 128 ] && name=$(kill -l "$(($1 - 128))" 2>/dev/null); then
        echo "ended by SIG$name"
    else
        echo "ended with code $1"
    fi
}
