// DoubleArray's own operations: construct, destroy, resize and element access.
#include <cstdio>
#include <cstring>

#include "contract/orva_soap.h"

DoubleArray::DoubleArray() : __ptr(nullptr), __size(0), soap(nullptr) {}

DoubleArray::~DoubleArray() {
  // The element storage stays with the context; only this object leaves it.
  soap_unlink(soap, this);
}

void DoubleArray::resize(int n) {
  if (n == __size) return;
  double* values = nullptr;
  if (n > 0) {
    values = static_cast<double*>(soap_malloc(soap, sizeof(double) * static_cast<size_t>(n)));
    if (!values) return;  // out of memory: the array stays as it was
    const int kept = __size < n ? __size : n;
    if (__ptr && kept > 0) std::memcpy(values, __ptr, sizeof(double) * static_cast<size_t>(kept));
  }
  if (__ptr) {
    soap_unlink(soap, __ptr);
    free(__ptr);
  }
  __ptr = values;
  __size = n > 0 ? n : 0;
}

double& DoubleArray::operator[](int i) const {
  static double nowhere = 0;
  if (!__ptr || i < 0 || i >= __size) {
    std::fputs("Array index out of bounds\n", stderr);
    return nowhere;
  }
  return __ptr[i];
}
