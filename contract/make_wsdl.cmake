# Turns the generated WSDL (with the "%{URI}%" placeholder) into the one that is installed and
# served: the default endpoint as namespace and location, and the SOAP encoding schema imported
# from the server itself. Also writes it and that schema as C++ texts.
#   cmake -DIN=Orva.wsdl -DSCHEMA=soap_encoding.xsd -DOUT=orva.wsdl -DSOURCE=wsdl_text.cc
#         -P make_wsdl.cmake
set(address "http://localhost:18041")
file(READ ${IN} wsdl)
string(REPLACE "%{URI}%" "${address}" wsdl "${wsdl}")
string(REPLACE "type=\"Orva:CalcInputParam\"" "type=\"Orva:CalcInput\"" wsdl "${wsdl}")
set(import "<import namespace=\"http://schemas.xmlsoap.org/soap/encoding/\"")
string(FIND "${wsdl}" "${import}/>" at)
if(at LESS 0)
  message(FATAL_ERROR "the WSDL no longer imports the SOAP encoding namespace")
endif()
string(REPLACE "${import}/>" "${import} schemaLocation=\"${address}/?xsd=soap-encoding\"/>"
       wsdl "${wsdl}")
file(READ ${SCHEMA} schema)
file(WRITE ${OUT} "${wsdl}")
string(LENGTH "${wsdl}" length)
string(LENGTH "${schema}" schema_length)
file(WRITE ${SOURCE} "// Generated from the service definition's WSDL and contract/soap_encoding.xsd.\n"
     "#include <cstddef>\n"
     "namespace orva {\n"
     "extern const char kServiceWsdl[] = R\"orva_wsdl(${wsdl})orva_wsdl\";\n"
     "extern const std::size_t kServiceWsdlLength = ${length};\n"
     "extern const char kSoapEncodingSchema[] = R\"orva_wsdl(${schema})orva_wsdl\";\n"
     "extern const std::size_t kSoapEncodingSchemaLength = ${schema_length};\n"
     "}\n")
