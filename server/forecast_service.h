// The forecast service function: serves "Solver-CalculateForecasts" and "Solver-UpdateForecasts"
// by sizing and filling the solver library's buffers from the request record and copying the
// library's results into the answer record.
#ifndef ORVA_SERVER_FORECAST_SERVICE_H
#define ORVA_SERVER_FORECAST_SERVICE_H

#include "contract/orva_soap.h"

namespace orva {

// Fills `result` (preset empty by the dispatch, allocated from `soap`) when the library answers 1;
// leaves it empty on every failure, including sizes that are negative or that would make one
// request's private buffers exceed kMaxRequestBytes. Never throws.
void forecast_service(struct soap* soap, bool update, const char* sSolver,
                      const Orva__CalcInput& input, Orva__CalcOutput* result);

}  // namespace orva

#endif  // ORVA_SERVER_FORECAST_SERVICE_H
