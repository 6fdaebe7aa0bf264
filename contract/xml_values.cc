// Wire form of the two typed values that the generated code would write without xsi:type:
// bool results (xsi:type="boolean") and the forecast request parameter (xsi:type="Orva:CalcInput").
#include <cstring>

#include "contract/orva_soap.h"

void soap_default_xsd__boolean(struct soap*, bool* a) { *a = false; }

int soap_out_xsd__boolean(struct soap* soap, const char* tag, int id, const bool* a,
                          const char* /*type*/) {
  if (soap_element_begin_out(soap, tag, soap_embedded_id(soap, id, a, SOAP_TYPE_xsd__boolean),
                             "boolean") ||
      soap_send(soap, *a ? "true" : "false"))
    return soap->error;
  return soap_element_end_out(soap, tag);
}

bool* soap_in_xsd__boolean(struct soap* soap, const char* tag, bool* a, const char* /*type*/) {
  if (soap_element_begin_in(soap, tag, 0, nullptr)) return nullptr;
  // Any declared type must be a boolean, with or without a prefix.
  const char* local = std::strrchr(soap->type, ':');
  local = local ? local + 1 : soap->type;
  if (*soap->type && std::strcmp(local, "boolean") != 0) {
    soap->error = SOAP_TYPE;
    return nullptr;
  }
  if (!a) a = static_cast<bool*>(soap_malloc(soap, sizeof(bool)));
  if (!a) return nullptr;
  if (soap->body) {
    const char* text = soap_value(soap);
    if (!text) return nullptr;
    if (!std::strcmp(text, "true") || !std::strcmp(text, "1")) {
      *a = true;
    } else if (!std::strcmp(text, "false") || !std::strcmp(text, "0")) {
      *a = false;
    } else {
      soap->error = SOAP_TYPE;
      return nullptr;
    }
    if (soap_element_end_in(soap, tag)) return nullptr;
  }
  return a;
}

void soap_default_Orva__CalcInputParam(struct soap* soap, struct Orva__CalcInput* a) {
  soap_default_Orva__CalcInput(soap, a);
}

void soap_serialize_Orva__CalcInputParam(struct soap* soap, const struct Orva__CalcInput* a) {
  soap_serialize_Orva__CalcInput(soap, a);
}

int soap_out_Orva__CalcInputParam(struct soap* soap, const char* tag, int id,
                                  const struct Orva__CalcInput* a, const char* /*type*/) {
  return soap_out_Orva__CalcInput(soap, tag, id, a, "Orva:CalcInput");
}

struct Orva__CalcInput* soap_in_Orva__CalcInputParam(struct soap* soap, const char* tag,
                                                     struct Orva__CalcInput* a,
                                                     const char* /*type*/) {
  return soap_in_Orva__CalcInput(soap, tag, a, "Orva:CalcInput");
}
