#include "contract/plain_items.h"

#include <cstring>

#include "contract/double_text.h"
#include "contract/message_rules.h"
#include "contract/orva_soap.h"

namespace orva {
namespace {

constexpr char kItem[] = "<item";
constexpr std::size_t kItemLen = sizeof kItem - 1;
constexpr char kTyped[] = " xsi:type=\"xsd:double\">";
constexpr std::size_t kTypedLen = sizeof kTyped - 1;
constexpr char kItemEnd[] = "</item>";
constexpr std::size_t kItemEndLen = sizeof kItemEnd - 1;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// With the length known where it is called, the comparison is made in place, without a call.
template <std::size_t N>
bool starts_with(const char* p, const char* end, const char (&text)[N]) {
  return static_cast<std::size_t>(end - p) >= N - 1 && std::memcmp(p, text, N - 1) == 0;
}

}  // namespace

bool plain_type_prefixes_bound(struct soap* soap) {
  const NamespacesCount exact(soap);
  const int error = soap->error;
  const bool bound = soap_match_tag(soap, "xsi:type", "xsi:type") == SOAP_OK &&
                     soap_match_tag(soap, "xsd:double", "xsd:double") == SOAP_OK;
  soap->error = error;
  return bound;
}

bool take_plain_item(struct soap* soap, bool typed, double* value) {
  // Only between elements, with nothing held back by the toolkit's own reader.
  if (soap->ahead || soap->peeked || soap->cdata || soap->bufidx >= soap->buflen) return false;
  const char* p = soap->buf + soap->bufidx;
  const char* const end = soap->buf + soap->buflen;
  while (p < end && is_blank(*p)) ++p;
  if (!starts_with(p, end, kItem)) return false;
  p += kItemLen;
  if (p < end && *p == '>') {
    ++p;
  } else if (typed && starts_with(p, end, kTyped)) {
    p += kTypedLen;
  } else {
    return false;
  }
  const char* const text = p;
  const void* const close = std::memchr(p, '<', static_cast<std::size_t>(end - p));
  if (!close) return false;
  p = static_cast<const char*>(close);
  if (!starts_with(p, end, kItemEnd) || !parse_plain_double(text, p, value)) return false;
  soap->bufidx = static_cast<std::size_t>(p + kItemEndLen - soap->buf);
  return true;
}

}  // namespace orva
