// The service's WSDL with the default endpoint as namespace and location, as standard SOAP
// clients load it. Built from the service definition.
#ifndef ORVA_CONTRACT_WSDL_H
#define ORVA_CONTRACT_WSDL_H

#include <cstddef>

namespace orva {
extern const char kServiceWsdl[];
extern const std::size_t kServiceWsdlLength;
// The SOAP encoding schema that the WSDL imports from the server, at "/?xsd=soap-encoding".
extern const char kSoapEncodingSchema[];
extern const std::size_t kSoapEncodingSchemaLength;
}  // namespace orva

#endif  // ORVA_CONTRACT_WSDL_H
