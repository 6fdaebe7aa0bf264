// Reading one answer's CalcOutput record from a context's input, step by step as a client reads
// it: the tests of reading give the context its input, then call this.
#ifndef ORVA_TESTS_CONTRACT_CALC_OUTPUT_READING_H
#define ORVA_TESTS_CONTRACT_CALC_OUTPUT_READING_H

#include "contract/orva_soap.h"

namespace orva_test {

// Reads the message on `soap` into `record`; false when any step fails (soap->error says why).
inline bool read_calc_output(struct soap* soap, Orva__CalcOutput* record) {
  soap_default_Orva__CalcOutput(soap, record);
  return !soap_begin_recv(soap) && !soap_envelope_begin_in(soap) && !soap_recv_header(soap) &&
         !soap_body_begin_in(soap) &&
         soap_get_Orva__CalcOutput(soap, record, "Orva:CalcOutput", nullptr) &&
         !soap_body_end_in(soap) && !soap_envelope_end_in(soap) && !soap_end_recv(soap);
}

}  // namespace orva_test

#endif  // ORVA_TESTS_CONTRACT_CALC_OUTPUT_READING_H
