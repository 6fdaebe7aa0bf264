#include "contract/plain_items.h"

#include <algorithm>
#include <cstring>

#include "contract/double_text.h"
#include "contract/item_tags.h"
#include "contract/message_rules.h"
#include "contract/orva_soap.h"

namespace orva {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// With the length known where it is called, the comparison is made in place, without a call.
template <std::size_t N>
bool starts_with(const char* p, const char* end, const char (&text)[N]) {
  return static_cast<std::size_t>(end - p) >= N - 1 && std::memcmp(p, text, N - 1) == 0;
}

// Whether [p, end) and `text` agree on their common length; *past is set to where `text` ends
// in [p, end), or null when [p, end) ends before it.
template <std::size_t N>
bool agrees_with(const char* p, const char* end, const char (&text)[N], const char** past) {
  const std::size_t n = std::min(static_cast<std::size_t>(end - p), N - 1);
  *past = n == N - 1 ? p + n : nullptr;
  return std::memcmp(p, text, n) == 0;
}

}  // namespace

bool may_begin_plain_item(const char* p, const char* end, bool typed) {
  while (p < end && is_blank(*p)) ++p;
  const char* past = nullptr;
  if (!agrees_with(p, end, kItemName, &past)) return false;
  if (!past || past == end || *past == '>') return true;
  return typed && agrees_with(past, end, kItemType, &past);
}

const char* after_item_end(const char* p, const char* end) {
  while (static_cast<std::size_t>(end - p) >= kItemEndLen) {
    const void* lt = std::memchr(p, '<', static_cast<std::size_t>(end - p));
    if (!lt) break;
    p = static_cast<const char*>(lt);
    if (static_cast<std::size_t>(end - p) >= kItemEndLen &&
        std::memcmp(p, kItemEnd, kItemEndLen) == 0)
      return p + kItemEndLen;
    ++p;
  }
  return end;
}

bool plain_type_prefixes_bound(struct soap* soap) {
  const NamespacesCount exact(soap);
  const int error = soap->error;
  const bool bound = soap_match_tag(soap, "xsi:type", "xsi:type") == SOAP_OK &&
                     soap_match_tag(soap, "xsd:double", "xsd:double") == SOAP_OK;
  soap->error = error;
  return bound;
}

std::size_t read_plain_items(const char* p, const char* end, bool typed, double* out,
                             std::size_t room, const char** stop) {
  // The text of the last item taken and its value: an item with the same text (a series'
  // constant variance, the fill values) takes the value without reading the number again.
  const char* last = nullptr;
  std::size_t last_len = 0;
  double last_value = 0;
  std::size_t n = 0;
  for (; n < room; ++n) {
    const char* q = p;
    while (q < end && is_blank(*q)) ++q;
    if (!starts_with(q, end, kItemName)) break;
    q += kItemNameLen;
    if (q < end && *q == '>') {
      ++q;
    } else if (typed && starts_with(q, end, kItemType)) {
      q += kItemTypeLen;
    } else {
      break;
    }
    // A decimal is read where it stands; INF, NaN and the rare decimals as the text up to '<'.
    double value = last_value;
    const char* close = q + last_len;
    const bool repeated = last && static_cast<std::size_t>(end - q) > last_len && *close == '<' &&
                          std::memcmp(q, last, last_len) == 0;
    if (!repeated) {
      close = read_plain_decimal(q, end, &value);
      if (!close) {
        close = static_cast<const char*>(std::memchr(q, '<', static_cast<std::size_t>(end - q)));
        if (!close || !parse_plain_double(q, close, &value)) break;
      }
    }
    if (!starts_with(close, end, kItemEnd)) break;
    out[n] = value;  // only an item taken changes the storage
    last = q;
    last_len = static_cast<std::size_t>(close - q);
    last_value = value;
    p = close + kItemEndLen;
  }
  *stop = p;
  return n;
}

std::size_t take_plain_items(struct soap* soap, bool typed, double* out, std::size_t room) {
  // Only between elements, with nothing held back by the toolkit's own reader.
  if (soap->ahead || soap->peeked || soap->cdata) return 0;
  const char* stop = nullptr;
  const std::size_t n =
      read_plain_items(soap->buf + soap->bufidx, soap->buf + soap->buflen, typed, out, room, &stop);
  soap->bufidx = static_cast<std::size_t>(stop - soap->buf);
  return n;
}

}  // namespace orva
