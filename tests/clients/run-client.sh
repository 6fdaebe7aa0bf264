#!/bin/sh
# Runs one SOAP client of this folder against a real server and compares what it printed with
# what the solver library, loaded in-process, gives for the same calls (reference.py).
#   run-client.sh ORVAHOST LIBORVACORE CLIENT-PROGRAM [ARGS...]
# Meant for a private network namespace (tests/netns-run.sh): the server takes the fixed port.
set -u
host=$1 core=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
server=""
finish() {
  if [ -n "$server" ] && kill -0 "$server" 2>/dev/null; then kill "$server"; wait "$server"; fi
  rm -rf "$work"
}
trap finish EXIT
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
export PYTHONPATH="$here" PYTHONDONTWRITEBYTECODE=1

# ORVA_REFERENCE_PRELOAD: what a sanitized solver library needs loaded before it.
if [ -n "${ORVA_REFERENCE_PRELOAD:-}" ]; then
  LD_PRELOAD="$ORVA_REFERENCE_PRELOAD" ASAN_OPTIONS=detect_leaks=0 \
    /usr/bin/python3 "$here/reference.py" "$core" >"$work/expected" || exit 1
else
  /usr/bin/python3 "$here/reference.py" "$core" >"$work/expected" || exit 1
fi
"$host" 2>"$work/server.err" &
server=$!
tries=0
until curl -sf -o /dev/null "http://127.0.0.1:18041/?wsdl"; do
  tries=$((tries + 1))
  if [ $tries -gt 100 ] || ! kill -0 "$server" 2>/dev/null; then
    echo "run-client: the server did not start" >&2
    cat "$work/server.err" >&2
    exit 1
  fi
  sleep 0.1
done
"$@" >"$work/got" 2>"$work/client.err"
status=$?
if [ $status -ne 0 ]; then
  echo "run-client: $* failed ($status)" >&2
  cat "$work/client.err" >&2
  exit 1
fi
# The last call was Server-Stop: the server ends by itself.
tries=0
while kill -0 "$server" 2>/dev/null && [ $tries -lt 100 ]; do
  tries=$((tries + 1))
  sleep 0.1
done
if kill -0 "$server" 2>/dev/null; then
  echo "run-client: the server did not stop after Server-Stop" >&2
  exit 1
fi
wait "$server"
server=""
if ! diff -u "$work/expected" "$work/got"; then
  echo "run-client: $* printed other answers than the solver library in-process" >&2
  exit 1
fi
echo "run-client: $* printed the same $(wc -l <"$work/got") lines as the solver library"
