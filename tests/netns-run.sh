#!/bin/sh
# Runs a test program in a private network namespace with its own loopback, so that servers on
# the fixed port never meet those of another test. Without namespaces it runs the program as it is.
#   netns-run.sh --probe      exits 0 when private namespaces work here
#   netns-run.sh PROGRAM ARGS runs PROGRAM in one
if [ "$(id -u)" = 0 ]; then set -- -n "$@"; else set -- -rn "$@"; fi
flag=$1; shift
if [ "$1" = "--probe" ]; then
  exec unshare "$flag" sh -c 'ip link set lo up' >/dev/null 2>&1
fi
if unshare "$flag" true >/dev/null 2>&1; then
  exec unshare "$flag" sh -c 'ip link set lo up && exec "$@"' netns-run "$@"
fi
exec "$@"
