#!/bin/sh
# Checks the include lines that the build's include roots cannot stop: only
# platform/ includes SDL, OpenGL, EGL or POSIX system headers, and no source
# file of a layer reaches around its include root with a "../" path. (An
# include of a higher layer already fails to compile.)
set -eu
cd "$(dirname "$0")/.."
LAYERS="foundation world state net render gui app screen dialogs sidewindows client"
SYSTEM='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(SDL[^>]*|GL/[^>]*|GLES[^>]*|EGL/[^>]*|KHR/[^>]*|X11/[^>]*|sys/[^>]*|unistd\.h|fcntl\.h|pthread\.h|dirent\.h|dlfcn\.h|netdb\.h|netinet/[^>]*|arpa/[^>]*|poll\.h|termios\.h|pwd\.h|grp\.h|spawn\.h|semaphore\.h|sched\.h|regex\.h|strings\.h|libgen\.h|glob\.h|fnmatch\.h|syslog\.h|ifaddrs\.h|net/[^>]*|linux/[^>]*)>'
RELATIVE='^[[:space:]]*#[[:space:]]*include[[:space:]]*"\.\./'
failed=0
for layer in $LAYERS; do
    [ -d "$layer" ] || continue
    found=$(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' --include='*.in' \
        -e "$SYSTEM" -e "$RELATIVE" "$layer" || true)
    if [ -n "$found" ]; then
        echo "$found" | sed "s|\$| (only platform/ may include system headers; no \"../\" includes)|" >&2
        failed=1
    fi
done
if [ "$failed" != 0 ]; then
    echo "check-includes: include lines break the layering" >&2
    exit 1
fi
echo "check-includes: the layers keep to their includes"
