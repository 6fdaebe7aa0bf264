#!/usr/bin/env bash
# The setup program of this build's set, run silently under Wine into a fresh prefix: it installs
# a working system (the server it starts answers and registers itself, OrvaLink.dll from the
# install folder starts that server again and forecasts), and the uninstaller stops the server and
# removes the files, the plug-in copy and the registry value.
#   installer_test.sh BUILD_DIR ARCH SETUP.exe     ARCH x86|x64
# Runs inside a private network namespace (tests/netns-run.sh).
BUILD_DIR=$1 ARCH=$2 SETUP=$3
# shellcheck source=desktop_session.sh
. "$(dirname "$0")/desktop_session.sh"

unset DISPLAY  # headless: the server runs without its desktop side here
SERVER_KEY='HKCU\Software\Zentor\Orva\Vavarira Duvara\SOAP Server'
make_prefix
export WINEDEBUG=-all
drive=$WINEPREFIX/drive_c
folder="$drive/Orva Test"
plugins="$drive/Charts/bin"

cp "$SETUP" "$drive/setup.exe"
# Through the command interpreter, which hands the setup program its command line as written:
# /D= takes the rest of the line, spaces included, and no quotes.
check "the silent setup succeeds" \
  wine cmd /c 'C:\setup.exe /S /PLUGINDIR=C:\Charts\bin /D=C:\Orva Test'

for file in OrvaHost.exe OrvaCore.dll OrvaLink.dll OrvaChart.dll orvactl.exe Uninstall.exe \
  ModelDrv/10-naive.def include/client/orva_link.h; do
  check "it installs $file" test -f "$folder/$file"
done
if [ "$ARCH" = x86 ]; then
  check "it copies OrvaChart.dll into the plug-in folder" cmp -s "$folder/OrvaChart.dll" "$plugins/OrvaChart.dll"
else
  check "the x64 set has no plug-in copy" test ! -e "$plugins/OrvaChart.dll"
fi

check "the server it started answers" eventually 30 server_answers
registered() { wine reg query "$SERVER_KEY" /v ServerPath 2>/dev/null | tr -d '\r'; }
registered_install() { registered | grep -qF 'C:\Orva Test\OrvaHost.exe'; }
check "the server registered its path" eventually 10 registered_install

# The client library of the install folder, with no server running: it starts the installed
# server from the registered path and forecasts.
(cd "$folder" && wine orvactl.exe stop >/dev/null)
check "the server stops" eventually 15 sh -c "! curl -s -m 1 -o /dev/null http://localhost:18041/"
mkdir -p "$drive/client"
cp "$BIN/forecast_example_link.exe" "$drive/client/"
# Into a file: the server that the library starts inherits the output and keeps it open.
(cd "$folder" && wine 'C:\client\forecast_example_link.exe' Naive >"$WORK/forecast" 2>&1)
answer=$(tr -d '\r' <"$WORK/forecast")
forecasts() { grep -q '^Naive: result 1' <<<"$answer" && grep -q 'step 5  forecast' <<<"$answer"; }
check "OrvaLink.dll from the install folder forecasts" forecasts
check "through the server that it started" server_answers

if [ "$ARCH" = x86 ]; then
  # A charting program loads the plug-in from its folder; the chart host looks for it in ../bin.
  # OrvaLink.dll, which the plug-in links, is found on the user's PATH.
  mkdir -p "$drive/Charts/host"
  cp "$BIN/orva-chart.exe" "$drive/Charts/host/"
  (cd "$drive/Charts/host" && wine orva-chart.exe --list >"$WORK/list" 2>&1)
  loads() { tr -d '\r' <"$WORK/list" | grep -qF 'Plug-in:   C:\Charts\bin\OrvaChart.dll'; }
  check "the charting program loads the plug-in copy with OrvaLink.dll on PATH" loads
fi

# The uninstaller copies itself away and returns at once: wait for its work.
wine "C:\\Orva Test\\Uninstall.exe" /S
check "the uninstaller removes the install folder" eventually 30 test ! -e "$folder"
check "and the plug-in copy" test ! -e "$plugins/OrvaChart.dll"
check "and the registry value" eval '! registered | grep -q ServerPath'
on_path() { wine reg query 'HKCU\Environment' /v Path 2>/dev/null | grep -qF 'C:\Orva Test'; }
check "and the PATH entry" eval '! on_path'
check "and the server is stopped" eval '! server_answers'
end_test
