#!/bin/sh
# Runs a test program in a private network namespace with its own loopback, so that servers on
# the fixed port never meet those of another test. Without namespaces it runs the program as it is.
#   netns-run.sh --probe      exits 0 when private namespaces work here
#   netns-run.sh PROGRAM ARGS runs PROGRAM in one
# With ORVA_TEST_HOSTS naming a file, the namespace also has a private mount namespace in which
# that file stands for /etc/hosts (the test presets pass a standard one, where "localhost" is
# [::1] first); a machine that cannot give it fails the test instead of running it otherwise.
if [ "$(id -u)" = 0 ]; then flags=-n; else flags=-rn; fi
if [ "$1" = "--probe" ]; then
  exec unshare "$flags" sh -c 'ip link set lo up' >/dev/null 2>&1
fi
if [ -n "$ORVA_TEST_HOSTS" ]; then
  [ -r "$ORVA_TEST_HOSTS" ] || { echo "netns-run: no hosts file $ORVA_TEST_HOSTS" >&2; exit 1; }
  if ! unshare "${flags}m" true 2>/dev/null; then
    echo "netns-run: no private mount namespace here (in a chroot, / must be a mount point)," \
         "so the test cannot have its own hosts file ($ORVA_TEST_HOSTS)" >&2
    exit 1
  fi
  exec unshare "${flags}m" sh -c 'ip link set lo up && mount --bind "$ORVA_TEST_HOSTS" /etc/hosts &&
    exec "$@"' netns-run "$@"
fi
if unshare "$flags" true >/dev/null 2>&1; then
  exec unshare "$flags" sh -c 'ip link set lo up && exec "$@"' netns-run "$@"
fi
exec "$@"
