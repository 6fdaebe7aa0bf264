#!/usr/bin/env bash
# The real OrvaHost.exe under Wine on a private display with a notification area: the icon and
# its tooltip, the menu with its entries and each of their commands, the registered messages from
# other Windows programs (a small one, and orvactl.exe), and how the controller window is shown
# and hidden.
#   tray_test.sh BUILD_DIR ARCH SCENARIO     ARCH x86|x64; SCENARIO menu|messages
# Runs inside a private network namespace (tests/netns-run.sh).
BUILD_DIR=$1 ARCH=$2 SCENARIO=$3
# shellcheck source=desktop_session.sh
. "$(dirname "$0")/desktop_session.sh"

# The menu items as the menu last drew them: "ID TEXT" per line, text "-" for a separator.
drawn_items() {
  grep -aF 'trace:menu:draw_menu_item {' "$WORK/host.err" | tail -4 |
    sed -E 's/.*ID=0x([0-9a-f]+).*(Text=L"([^"]*)"|fType=sep).*/\1 \3/; s/ $/ -/'
}
default_item() { grep -aF 'trace:menu:draw_menu_item {' "$WORK/host.err" | tail -4 | grep -aF 'State=default' | grep -o 'Text=L"[^"]*"'; }
# The centre of the item with command `id` (hex) in the open menu, in screen coordinates.
item_centre() {
  local menu rect
  menu=$(shown_menu) || return 1
  rect=$(grep -aF 'trace:menu:draw_menu_item' "$WORK/host.err" | grep -A1 -F "ID=0x$1," | tail -1 |
    sed -E 's/.*rect=\(([0-9-]+),([0-9-]+)\)-\(([0-9-]+),([0-9-]+)\).*/\1 \2 \3 \4/')
  echo "$menu" "$rect" | awk '{print $2 + 3 + int(($6 + $8) / 2), $3 + 3 + int(($7 + $9) / 2)}'
}
item_drawn() { [ -n "$(item_centre "$1")" ]; }
choose() {
  right_click_icon && eventually 10 shown_menu >/dev/null || return 1
  eventually 5 item_drawn "$1" || return 1
  xdotool mousemove $(item_centre "$1") click 1
}

controller_viewable() { named_viewable "$CONTROLLER"; }
controller_hidden() { ! controller_viewable; }
shows_after_passes() { serve_passes 3 && eventually 10 controller_viewable; }
hides_after_passes() { serve_passes 3 && eventually 10 controller_hidden; }
click_hide() {
  local id x y
  id=$(window_id "$CONTROLLER")
  x=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print $4}')
  y=$(xwininfo -id "$id" | awk '/Absolute upper-left Y/ {print $4}')
  xdotool mousemove $((x + 577)) $((y + 282)) click 1
}
icon_gone() { ! docked_icon >/dev/null; }

start_desktop

case $SCENARIO in
  menu)
    start_server || end_test
    check "the start-up line reaches standard error" \
      grep -aEq '^Socket connection successful [0-9]+' "$WORK/host.err"
    tray=$(window_id "$TRAY_WINDOW")
    check "the tray window is never shown" eval "! viewable $tray"
    check "the icon docks in the notification area" eventually 15 docked_icon
    read -r _ ix iy iw ih < <(docked_icon)

    xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2))
    check "resting on the icon shows the tooltip \"$TOOLTIP\"" eventually 10 \
      grep -aqF "TOOLTIPS_Show Show tooltip 0, L\"$TOOLTIP\"" "$WORK/host.err"

    right_click_icon
    check "a right click opens the menu" eventually 10 shown_menu
    read -r _ mx my mw mh < <(shown_menu)
    eventually 5 sh -c "[ \$(grep -cF 'trace:menu:draw_menu_item {' '$WORK/host.err') -ge 4 ]"
    expected=$(printf '9c43 &Service Manager\n0 -\n9c41 &Stop\n9c44 &Terminate')
    check "the menu has its four entries" test "$(drawn_items)" = "$expected"
    check "\"&Service Manager\" is the default item" test "$(default_item)" = 'Text=L"&Service Manager"'
    check "the menu opens at the pointer" test $((mx + mw)) -ge $((ix + iw / 2 - 1)) -a "$my" -le $((iy + ih / 2 + 1))
    screenshot tray-menu-wine $((mx - 60)) 0 $((800 - mx + 60)) $((my + mh + 10))
    xdotool key Escape
    check "Escape closes the menu" eventually 10 no_menu
    right_click_icon && eventually 10 shown_menu >/dev/null
    xdotool mousemove 100 400 click 1
    check "a click elsewhere closes the menu" eventually 10 no_menu
    serve_passes 3
    check "neither showed the controller" controller_hidden

    choose 9c43
    check "\"&Service Manager\" shows the controller" shows_after_passes
    id=$(window_id "$CONTROLLER")
    read -r cx cy < <(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
    screenshot controller-wine "$cx" "$cy" 636 306
    serve_passes 3
    check "it stays shown" controller_viewable
    click_hide
    check "Hide hides it" hides_after_passes
    serve_passes 3
    check "and it stays hidden" controller_hidden

    check "orvactl.exe tray show sends the message" orvactl_tray show
    check "which shows the controller" shows_after_passes
    check "the frame's close box is reached" poke close "$CONTROLLER"
    check "closing the frame hides it" hides_after_passes
    serve_passes 3
    check "and it stays hidden" controller_hidden

    check "another program broadcasts NXSoapSrv.ShowController" poke broadcast NXSoapSrv.ShowController
    check "which shows the controller" shows_after_passes
    click_hide
    hides_after_passes
    read -r ix iy < <(icon_centre)
    xdotool mousemove "$ix" "$iy" click --repeat 2 --delay 80 1
    check "a double click on the icon shows the controller" shows_after_passes
    check "without opening the menu" no_menu
    click_hide
    hides_after_passes

    poke command 40002
    serve_passes 3
    check "an unknown command changes nothing" eval 'server_running && controller_hidden'

    choose 9c41
    await_server_exit
    check "\"&Stop\" stops the server with exit code 0 (got $EXIT_CODE)" test "$EXIT_CODE" = 0
    check "and the icon goes" eventually 10 icon_gone
    ;;

  messages)
    # Each way of ending the server from outside, and the menu's "&Terminate".
    for way in "broadcast NXSoapSrv.Stop" "orvactl stop" "orvactl terminate" \
      "broadcast NXSoapSrv.Terminate" "menu 9c44"; do
      start_server || continue
      eventually 15 docked_icon >/dev/null
      set -- $way
      case $1 in
        broadcast) poke broadcast "$2" ;;
        orvactl) orvactl_tray "$2" ;;
        menu) choose "$2" ;;
      esac
      await_server_exit
      check "$way ends the server with exit code 0 (got $EXIT_CODE)" test "$EXIT_CODE" = 0
      check "$way leaves no icon behind" eventually 10 icon_gone
    done
    ;;
  *)
    echo "tray_test.sh: unknown scenario $SCENARIO"
    exit 2
    ;;
esac
end_test
