// Wire form of the two typed values that the generated code would write without xsi:type:
// bool results (xsi:type="xsd:boolean") and the forecast request parameter
// (xsi:type="Orva:CalcInput"); and of texts, which count against the budget of the message that
// carries them.
#include <cstring>

#include "contract/message_rules.h"
#include "contract/orva_soap.h"

void soap_default_xsd__string(struct soap*, char** a) { *a = nullptr; }

void soap_serialize_xsd__string(struct soap*, char* const*) {
  // Texts are always written in place (never as multi-referenced data): nothing to mark.
}

int soap_out_xsd__string(struct soap* soap, const char* tag, int id, char* const* a,
                         const char* type) {
  return soap_outstring(soap, tag, id, a, type, SOAP_TYPE_xsd__string);
}

char** soap_in_xsd__string(struct soap* soap, const char* tag, char** a, const char* type) {
  // At most what the budget has left, terminator included; what was read is taken from it.
  const std::size_t left = orva::message_budget_left(soap);
  const long most = left > 0 ? static_cast<long>(left - 1) : 0;
  a = soap_instring(soap, tag, a, type, SOAP_TYPE_xsd__string, 1, 0, most, nullptr);
  // A text longer than what is left is over the budget, like one that the charge below refuses
  // (the toolkit calls it a length violation, which readers of numbers report for bad values).
  if (!a && soap->error == SOAP_LENGTH) soap->error = SOAP_OCCURS;
  if (a && *a && !orva::charge_message_budget(soap, std::strlen(*a) + 1)) return nullptr;
  return a;
}

void soap_default_xsd__boolean(struct soap*, bool* a) { *a = false; }

int soap_out_xsd__boolean(struct soap* soap, const char* tag, int id, const bool* a,
                          const char* /*type*/) {
  if (soap_element_begin_out(soap, tag, soap_embedded_id(soap, id, a, SOAP_TYPE_xsd__boolean),
                             "xsd:boolean") ||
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
  if (!a) {
    a = static_cast<bool*>(soap_malloc(soap, sizeof(bool)));
    if (!a) return nullptr;
    *a = false;  // an empty element reads as false
  }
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
  // A declared type must be the record's own.
  if (soap_peek_element(soap)) return nullptr;
  const orva::NamespacesCount exact(soap);
  if (!soap_match_tag(soap, soap->tag, tag) && *soap->type &&
      soap_match_tag(soap, soap->type, "Orva:CalcInput")) {
    soap->error = SOAP_TYPE;
    return nullptr;
  }
  return soap_in_Orva__CalcInput(soap, tag, a, "Orva:CalcInput");
}
