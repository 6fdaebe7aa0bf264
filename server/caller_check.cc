#include "server/caller_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "contract/endpoint.h"
#include "contract/orva_soap.h"

namespace orva {
namespace {

constexpr int kForbidden = 403;
constexpr int kUnsupportedMediaType = 415;
// How much of a refused header's value the fault quotes.
constexpr std::size_t kQuoted = 64;

// The toolkit's own header step, which every header that passes goes on to. The same for every
// context, set by the first install.
int (*g_toolkit_parse_header)(struct soap*, const char*, const char*) = nullptr;

bool equals_ignoring_case(const char* a, std::size_t n, const char* b) {
  if (std::strlen(b) != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

bool own_host(const char* value) {
  std::size_t name = std::strlen(value);
  // A port, when given, is the server's own. "[::1]" carries colons of its own.
  if (const char* colon = std::strrchr(value, ':');
      colon && (value[0] != '[' || colon > std::strchr(value, ']'))) {
    char port[16];
    std::snprintf(port, sizeof port, "%d", kServerPort);
    if (std::strcmp(colon + 1, port) != 0) return false;
    name = static_cast<std::size_t>(colon - value);
  }
  return equals_ignoring_case(value, name, kServerHost) ||
         equals_ignoring_case(value, name, "127.0.0.1") ||
         equals_ignoring_case(value, name, "[::1]");
}

bool xml_content_type(const char* value) {
  std::size_t n = std::strcspn(value, ";");
  while (n > 0 && (value[n - 1] == ' ' || value[n - 1] == '\t')) --n;
  return equals_ignoring_case(value, n, "text/xml") ||
         equals_ignoring_case(value, n, "application/soap+xml") ||
         equals_ignoring_case(value, n, "application/xml");
}

// The refusal of a request for a header `value`, quoted (cut short) between `before` and `after`.
int refuse(struct soap* soap, int status, const char* before, const char* value,
           const char* after) {
  const std::string text = std::string("Request refused: ") + before + " '" +
                           std::string(value, std::min(std::strlen(value), kQuoted)) + "' " + after;
  *soap_faultcode(soap) = "SOAP-ENV:Client";
  *soap_faultstring(soap) = soap_strdup(soap, text.c_str());
  return status;
}

int check_header(struct soap* soap, const char* key, const char* value) {
  if (!soap_tag_cmp(key, "Host") && !own_host(value))
    return refuse(soap, kForbidden, "the host", value, "is not this server");
  if (!soap_tag_cmp(key, "Origin"))
    return refuse(soap, kForbidden, "the request comes from a web page,", value,
                  "and such requests are not served");
  if (!soap_tag_cmp(key, "Content-Type") && !xml_content_type(value))
    return refuse(soap, kUnsupportedMediaType, "the content type", value,
                  "is not XML, as a SOAP request is");
  return g_toolkit_parse_header(soap, key, value);
}

}  // namespace

void install_caller_check(struct soap* ctx) {
  if (ctx->fparsehdr == check_header) return;
  if (!g_toolkit_parse_header) g_toolkit_parse_header = ctx->fparsehdr;
  ctx->fparsehdr = check_header;
}

}  // namespace orva
