# The desktop of a Wine test, sourced by the desktop tests: a private X display (Xvfb) with a
# freedesktop notification area (trayer), a Wine prefix of the test's own copied from one made
# once per build and architecture, and the real OrvaHost.exe on it. Everything started here is
# ended by its PID when the test ends; Wine's server only through `wineserver -k` of this prefix.
#
# The caller sets BUILD_DIR, ARCH (x86 or x64) and runs inside a private network namespace.

set -u
BIN=$BUILD_DIR/bin
WORK=$(mktemp -d "${TMPDIR:-/tmp}/orva-desktop.XXXXXX")
FAILURES=0
XVFB_PID= TRAYER_PID= HOST_PID=
TRAY_WINDOW="NXSoapSrv Tray Icon"
CONTROLLER="Orva Vavarira Duvara"
TOOLTIP="Orva Vavarira Duvara - http://localhost:18041"

finish() {
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null; fi
  for pid in $HOST_PID $TRAYER_PID $XVFB_PID; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap finish EXIT
trap 'exit 143' TERM INT  # a test that runs out of time still ends what it started

ok() { echo "ok: $*"; }
fail() {
  echo "FAILED: $*"
  FAILURES=$((FAILURES + 1))
}
check() {
  local what=$1
  shift
  if "$@"; then ok "$what"; else fail "$what"; fi
}
# eventually SECONDS COMMAND...: polls the command every 50 ms until it succeeds.
eventually() {
  local until=$(($(date +%s%N) + $1 * 1000000000))
  shift
  until "$@"; do
    [ "$(date +%s%N)" -lt "$until" ] || return 1
    sleep 0.05
  done
}

# The display, the notification area, and the prefix (made once per build and architecture,
# under a lock, and copied for each test: making one costs seconds).
start_desktop() {
  mkdir -p "$WORK/fb"
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -fbdir "$WORK/fb" 3>"$WORK/display" \
    2>/dev/null &
  XVFB_PID=$!
  eventually 10 test -s "$WORK/display" || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY=":$(cat "$WORK/display")"
  # Wine docks its icons only into a notification area that is there when they are added.
  local attempt
  for attempt in 1 2; do
    trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>"$WORK/trayer.err" &
    TRAYER_PID=$!
    # Every X client here has a time limit: a display that stops answering fails the test.
    eventually 20 timeout 3 "$BUILD_DIR/tests/windows/desktop/tray_selection" && break
    echo "trayer did not take the system tray selection (attempt $attempt):" \
      "$(kill -0 $TRAYER_PID 2>/dev/null && echo running || echo ended)" "$(cat "$WORK/trayer.err")"
    kill "$TRAYER_PID" 2>/dev/null
    [ "$attempt" = 2 ] && exit 1
  done

  make_prefix
}

# A fresh prefix of the test's own: a copy of one made once per build and architecture (under a
# lock; making one costs seconds).
make_prefix() {
  local template=$BUILD_DIR/wine-prefixes/desktop-$ARCH
  mkdir -p "$BUILD_DIR/wine-prefixes"
  (
    flock 9
    if [ ! -f "$template/.made" ]; then
      rm -rf "$template"
      if [ "$ARCH" = x86 ]; then export WINEARCH=win32; else export WINEARCH=win64; fi
      WINEPREFIX=$template WINEDEBUG=-all wineboot -i >/dev/null 2>&1
      WINEPREFIX=$template wineserver -w
      touch "$template/.made"
    fi
  ) 9>"$BUILD_DIR/wine-prefixes/desktop-$ARCH.lock"
  cp -a "$template" "$WORK/prefix"
  export WINEPREFIX=$WORK/prefix
}

# xwininfo's line for every window, as "ID NAME (CLASS) GEOMETRY"; a window with name `key`.
window_lines() { timeout 5 xwininfo -root -tree 2>/dev/null; }
window_id() { window_lines | grep -aF "\"$1\":" | awk '{print $1; exit}'; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
named_viewable() {
  local id
  for id in $(window_lines | grep -aF "\"$1\":" | awk '{print $1}'); do
    viewable "$id" && return 0
  done
  return 1
}
panel_window() { window_lines | grep -aF '"panel": ("panel" "trayer")' | awk '{print $1; exit}'; }

# The icon: Wine's window for it, embedded in the notification area. Prints "ID X Y W H".
docked_icon() {
  local panel id
  panel=$(panel_window)
  [ -n "$panel" ] || return 1
  id=$(xwininfo -tree -id "$panel" 2>/dev/null | grep -aF '("explorer.exe"' | awk '{print $1; exit}')
  [ -n "$id" ] && viewable "$id" || return 1
  xwininfo -id "$id" | awk -v id="$id" '
    /Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print id, x, y, w, h}'
}
icon_centre() { docked_icon | awk '{print $2 + int($4 / 2), $3 + int($5 / 2)}'; }

# The popup menu: an unnamed top-level window of the server's. Prints "ID X Y W H" while shown.
shown_menu() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | grep -aF '(has no name): ("orvahost.exe"' |
    awk '{print $1}'); do
    if viewable "$id"; then
      xwininfo -id "$id" | awk -v id="$id" '
        /Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print id, x, y, w, h}'
      return 0
    fi
  done
  return 1
}
no_menu() { ! shown_menu >/dev/null; }

# The server, with the traces of the shell's tooltip control and of the menus in its standard
# error: they say which text the shell shows and which items the menu draws.
start_server() {
  : >"$WORK/host.err"
  (cd "$BIN" && WINEDEBUG=+tooltips,+menu exec wine OrvaHost.exe) 2>"$WORK/host.err" &
  HOST_PID=$!
  eventually 30 server_answers || { fail "the server answers"; stop_server; return 1; }
  eventually 15 tray_window_exists || { fail "the tray window exists"; stop_server; return 1; }
}
tray_window_exists() { [ -n "$(window_id "$TRAY_WINDOW")" ]; }
server_running() { kill -0 "$HOST_PID" 2>/dev/null; }
# Waits for the server to end and sets EXIT_CODE to its exit code ("running" when it does not
# end). Not in a subshell: only this shell can wait for its child.
await_server_exit() {
  EXIT_CODE=running
  eventually 20 sh -c "! kill -0 $HOST_PID 2>/dev/null" || return 0
  EXIT_CODE=0
  wait "$HOST_PID" || EXIT_CODE=$?
  HOST_PID=
}

# Ends a server that a failed check left running.
stop_server() {
  [ -n "$HOST_PID" ] || return 0
  kill "$HOST_PID" 2>/dev/null
  wait "$HOST_PID" 2>/dev/null
  HOST_PID=
}

soap_is_active() {
  curl -s -m 5 -o "$WORK/answer" -w '%{http_code}' -H 'Content-Type: text/xml; charset=utf-8' \
    --data-binary '<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" xmlns:Orva="http://localhost:18041"><SOAP-ENV:Body><Orva:Server-IsActive><iDummy>0</iDummy></Orva:Server-IsActive></SOAP-ENV:Body></SOAP-ENV:Envelope>' \
    http://localhost:18041/ 2>/dev/null
}
server_answers() { [ "$(soap_is_active)" = 200 ]; }
# Each served request is one pass of the serve loop, the controller's pass included.
serve_passes() {
  local i
  for i in $(seq "$1"); do server_answers || return 1; done
}

poke() { (cd "$BIN" && WINEDEBUG=-all wine "$BUILD_DIR/tests/windows/desktop/window_poke.exe" "$@"); }
orvactl_tray() { (cd "$BIN" && WINEDEBUG=-all wine orvactl.exe tray "$@") >/dev/null 2>&1; }

right_click_icon() {
  local at
  at=$(icon_centre)
  [ -n "$at" ] && xdotool mousemove $at click 3
}

# Cuts the region X Y W H of the screen into docs/NAME.png when ORVA_SCREENSHOTS names a folder.
screenshot() {
  [ -n "${ORVA_SCREENSHOTS:-}" ] || return 0
  sleep 0.3  # the frame buffer file follows the drawing
  python3 "$(dirname "${BASH_SOURCE[0]}")/xwd_to_png.py" "$WORK/fb/Xvfb_screen0" "$2" "$3" "$4" "$5" \
    "$ORVA_SCREENSHOTS/$1.png"
}

end_test() {
  if [ "$FAILURES" -gt 0 ]; then
    echo "$FAILURES check(s) failed; the server's standard error ended with:"
    grep -av ':trace:' "$WORK/host.err" | tail -20
    exit 1
  fi
  echo "all checks passed"
  exit 0
}
