# Shell helpers of the end-to-end tests: SOAP requests to the server's fixed address with curl.
# Sourced; uses ORVA_WINE_RUN (the emulator) and ORVA_BIN (the Windows build's bin folder).
readonly ORVA_URL=http://localhost:18041/
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# post OPERATION INNER_XML: prints the HTTP status on the first line, then the body.
post() {
  envelope='<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:Orva="http://localhost:18041" SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><SOAP-ENV:Body><Orva:'"$1>$2</Orva:$1"'></SOAP-ENV:Body></SOAP-ENV:Envelope>'
  printf '%s' "$envelope" | curl -s --max-time 30 -w '\n%{http_code}\n' -H 'Content-Type: text/xml; charset=utf-8' \
    -H 'SOAPAction: ""' --data-binary @- "$ORVA_URL" | tr -d '\r' |
    awk '{ lines[NR] = $0 } END { print lines[NR]; for (i = 1; i < NR; i++) print lines[i] }'
}

# Waits (up to 60 s) until a server answers Server-IsActive; false when none does.
wait_for_server() {
  i=0
  while [ $i -lt 600 ]; do
    post Server-IsActive '<iDummy>0</iDummy>' | grep -q '>true</bResult>' && return 0
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}

# Waits (up to 30 s) until no server answers any more.
wait_for_no_server() {
  i=0
  while [ $i -lt 300 ]; do
    curl -s --max-time 1 -o /dev/null "$ORVA_URL" || return 0
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}
