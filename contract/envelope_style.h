// Where a message names its encoding: SOAP-ENV:encodingStyle on the Envelope start tag of every
// message, answers, requests and faults alike, and on no element inside it.
#ifndef ORVA_CONTRACT_ENVELOPE_STYLE_H
#define ORVA_CONTRACT_ENVELOPE_STYLE_H

struct soap;

namespace orva {

// Installs the steps that write it on `ctx` (once, from endpoint_setup).
void install_envelope_style(struct soap* ctx);

}  // namespace orva

#endif  // ORVA_CONTRACT_ENVELOPE_STYLE_H
