// Derivative-free minimisation.
#ifndef ORVA_CORE_NUMERIC_OPTIMIZE_H
#define ORVA_CORE_NUMERIC_OPTIMIZE_H

#include <functional>
#include <vector>

namespace orva {

using Objective = std::function<double(const std::vector<double>&)>;

// Nelder-Mead simplex search from x (overwritten with the best point found). The objective may
// return +infinity for points it rejects. Stops when the simplex's values agree to within
// tolerance (relative) or after max_evaluations. Returns the best value.
double nelder_mead(const Objective& f, std::vector<double>* x, double step, double tolerance,
                   int max_evaluations);

// Brent's minimisation of a function of one variable on [lo, hi]; *x receives the minimiser.
double minimize_scalar(const std::function<double(double)>& f, double lo, double hi,
                       double tolerance, double* x);

}  // namespace orva

#endif  // ORVA_CORE_NUMERIC_OPTIMIZE_H
