# What the shell tests need of the machine. Sourced, not run:
# need_tools TOOL:PACKAGE... ends the test (code 1) with one line for the
# first tool that is not on the PATH, naming the Debian package that
# provides it; a test never passes for want of a tool.
need_tools() {
    for need in "$@"; do
        command -v "${need%%:*}" >/dev/null 2>&1 || {
            echo "FAIL: ${need%%:*} is missing: the package ${need#*:} provides it (scripts/deps.sh installs it)"
            exit 1
        }
    done
}
# The tools of a test on a virtual display (tests/support/free-display.sh).
need_display_tools() { need_tools Xvfb:xvfb xdpyinfo:x11-utils "$@"; }
# The client's error box is the system's (SDL's) where the display has a
# 12-point medium X core font, else the client's own; a display without one
# would test only the second.
need_box_fonts() {
    xlsfonts -display "$1" -fn '-*-*-medium-r-normal--*-120-*-*-*-*-*-*' 2>/dev/null | grep -q '^-' || {
        echo "FAIL: the display $1 has no 12-point medium X font for the system's message box:" \
            "the package xfonts-base provides one (scripts/deps.sh installs it)"
        exit 1
    }
}
