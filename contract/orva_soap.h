// The generated SOAP code of the service, for both sides: records, serialisers, the server
// dispatch and the client calls. Include this, never the generated headers directly.
#ifndef ORVA_CONTRACT_ORVA_SOAP_H
#define ORVA_CONTRACT_ORVA_SOAP_H

#include "soapH.h"  // generated into the build tree from contract/orva_service.h

#endif  // ORVA_CONTRACT_ORVA_SOAP_H
