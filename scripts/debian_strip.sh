#!/bin/sh
# Strips as Debian's dh_strip does, the compiler's .comment and the .note section included,
# which lintian reports as unneeded. scripts/package.sh makes it the build's CMAKE_STRIP, which
# CPack calls as "strip FILE".
exec strip --remove-section=.comment --remove-section=.note "$@"
