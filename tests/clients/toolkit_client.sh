#!/bin/sh
# Generates a C++ client of the service with the SOAP toolkit from the WSDL that the server at
# localhost:18041 serves (wsdl2h, soapcpp2), builds it with toolkit_client.cc and runs it.
#   toolkit_client.sh TOOLKIT-SOURCE-FOLDER (the folder of stdsoap2.cpp)
set -eu
toolkit=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
curl -sf -o orva.wsdl "http://localhost:18041/?wsdl"
wsdl2h -c++ -o orva.h orva.wsdl >wsdl2h.log 2>&1 || { cat wsdl2h.log >&2; exit 1; }
soapcpp2 -C -L -x -I"$toolkit/import" orva.h >soapcpp2.log 2>&1 ||
  { cat soapcpp2.log >&2; exit 1; }
${CXX:-c++} -std=c++17 -w -I. -I"$toolkit" -o client "$here/toolkit_client.cc" soapC.cpp \
  soapClient.cpp "$toolkit/stdsoap2.cpp"
./client
