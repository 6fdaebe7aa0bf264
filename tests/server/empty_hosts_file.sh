#!/bin/sh
# The server and its clients with a hosts file that names no "localhost" (an empty one, as good as
# none): the server still listens on both loopbacks, and orvactl reaches it at its address and
# stops it. Run by netns-run.sh with ORVA_TEST_HOSTS=/dev/null.
#   empty_hosts_file.sh BUILD_DIR
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
fail() { echo "FAIL: $*" >&2; exit 1; }

[ ! -s /etc/hosts ] || fail "the hosts file is not empty here"
"$build/bin/orvahost" 2>"$work/err" &
server=$!
i=0
until "$build/bin/orvactl" status >"$work/out" 2>&1; do
  i=$((i + 1))
  if [ $i -ge 100 ] || ! kill -0 $server 2>/dev/null; then
    cat "$work/err" "$work/out" >&2
    kill $server 2>/dev/null
    fail "no server answers at localhost"
  fi
  sleep 0.1
done
grep -q "a server answers at http://localhost:18041" "$work/out" || fail "$(cat "$work/out")"
listening=$(ss -Hltn 'sport = :18041' | awk '{print $4}' | sort | tr '\n' ' ')
echo "listening: $listening"
case "$listening" in
  "127.0.0.1:18041 [::1]:18041 " | "127.0.0.1:18041 ") ;;
  *) kill $server; fail "listening on: $listening" ;;
esac
"$build/bin/orvactl" stop || { kill $server; fail "orvactl stop"; }
wait $server
code=$?
[ $code -eq 0 ] || fail "the server exited with $code: $(cat "$work/err")"
echo "PASS"
