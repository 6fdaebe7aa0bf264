# Turns the generated WSDL (with the "%{URI}%" placeholder) into the one that is installed and
# served: the default endpoint as namespace and location. Also writes it as a C++ text.
#   cmake -DIN=Orva.wsdl -DOUT=orva.wsdl -DSOURCE=wsdl_text.cc -P make_wsdl.cmake
file(READ ${IN} wsdl)
string(REPLACE "%{URI}%" "http://localhost:18041" wsdl "${wsdl}")
string(REPLACE "type=\"Orva:CalcInputParam\"" "type=\"Orva:CalcInput\"" wsdl "${wsdl}")
file(WRITE ${OUT} "${wsdl}")
string(LENGTH "${wsdl}" length)
file(WRITE ${SOURCE} "// Generated from the service definition's WSDL.\n"
     "#include <cstddef>\n"
     "namespace orva {\n"
     "extern const char kServiceWsdl[] = R\"orva_wsdl(${wsdl})orva_wsdl\";\n"
     "extern const std::size_t kServiceWsdlLength = ${length};\n"
     "}\n")
