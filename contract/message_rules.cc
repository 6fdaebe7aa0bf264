#include "contract/message_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "contract/crew.h"
#include "contract/endpoint.h"
#include "contract/item_tags.h"
#include "contract/orva_soap.h"
#include "contract/plain_items.h"
#include "contract/transfer.h"

namespace orva {
namespace {

const char kPluginId[] = "orva-message-rules";

// A body of this many bytes or more holds arrays that a crew reads (parallel_items.h).
constexpr std::uint64_t kLargeBodyBytes = std::uint64_t{64} << 10;

// The toolkit's blanks: every byte from 0 to 32.
bool is_blank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Counts namespace declarations and attributes, and finds id attributes, in the bytes of one XML
// message as they arrive, chunk by chunk, with just enough of XML's syntax to find start tags:
// comments, CDATA sections, processing instructions and declarations are passed over as the
// toolkit passes over them.
class EnvelopeScanner {
 public:
  enum class Verdict {
    kGood,
    kTooManyNamespaces,
    kTooManyAttributes,
    kTooManyAttributeNames,
    kMultiReference,
    kSecondBodyElement
  };

  Verdict scan(const char* p, const char* end) {
    while (p < end) {
      switch (state_) {
        case State::kText: {
          const void* lt = std::memchr(p, '<', static_cast<std::size_t>(end - p));
          if (!lt) return Verdict::kGood;
          p = static_cast<const char*>(lt) + 1;
          state_ = State::kMarkup;
          break;
        }
        case State::kMarkup:
          if (is_blank(*p)) {  // the toolkit passes over blanks after "<"
            ++p;
            break;
          }
          if (depth_ > 2 && fast_forward_item(&p, end)) break;
          if (*p == '/') {  // an end tag
            if (depth_ > 0 && --depth_ == 0) closed_ = true;
            if (depth_ <= 1) in_body_ = false;
            state_ = State::kSkipToClose;
            ++p;
          } else if (*p == '?') {
            state_ = State::kInstruction;
            ++p;
          } else if (*p == '!') {
            state_ = State::kBang;
            ++p;
          } else if (*p == '%') {
            nest_ = 1;
            state_ = State::kNested;
            ++p;
          } else {
            state_ = State::kElementName;
            attributes_ = 0;
            element_len_ = 0;
            local_at_ = 0;
            closing_ = false;
          }
          break;
        case State::kSkipToClose: {
          const void* gt = std::memchr(p, '>', static_cast<std::size_t>(end - p));
          if (!gt) return Verdict::kGood;
          p = static_cast<const char*>(gt) + 1;
          state_ = State::kText;
          break;
        }
        // Markup that is no element ends as the toolkit ends it. An instruction ends at its first
        // "?", a comment at its first "--", and either then at the next ">" not matched by a "<"
        // after it; "<![" starts character data at the next "[", which ends at "]]>"; anything
        // else after "<!" (a declaration) or "<%" ends at the ">" that matches its "<".
        case State::kInstruction: {
          const void* q = std::memchr(p, '?', static_cast<std::size_t>(end - p));
          if (!q) return Verdict::kGood;
          p = static_cast<const char*>(q) + 1;
          nest_ = 1;
          state_ = State::kNested;
          break;
        }
        case State::kBang:
          nest_ = 1;
          if (*p == '[') {
            state_ = State::kCdataStart;
            ++p;
          } else if (*p == '-') {
            state_ = State::kBangDash;
            ++p;
          } else {
            state_ = State::kNested;  // this byte counts
          }
          break;
        case State::kBangDash:
          if (*p == '-') {
            state_ = State::kComment;
            tail_ = 0;
            ++p;
          } else {
            state_ = State::kNested;  // this byte counts
          }
          break;
        case State::kComment:  // up to the first "--"
          if (*p == '-' && tail_ == 1) {
            state_ = State::kNested;
          } else {
            tail_ = *p == '-' ? 1 : 0;
          }
          ++p;
          break;
        case State::kNested:
          if (*p == '<') {
            ++nest_;
          } else if (*p == '>' && --nest_ <= 0) {
            state_ = State::kText;
          }
          ++p;
          break;
        case State::kCdataStart: {
          const void* open = std::memchr(p, '[', static_cast<std::size_t>(end - p));
          if (!open) return Verdict::kGood;
          p = static_cast<const char*>(open) + 1;
          state_ = State::kCdata;
          tail_ = 0;
          break;
        }
        case State::kCdata:  // up to "]]>"
          if (*p == '>' && tail_ >= 2) {
            state_ = State::kText;
          } else {
            tail_ = *p == ']' ? tail_ + 1 : 0;
          }
          ++p;
          break;
        case State::kElementName:
          if (is_blank(*p) || *p == '>' || *p == '/') {
            if (!element_named()) return Verdict::kSecondBodyElement;
            state_ = State::kInTag;
            continue;  // the same byte ends the name
          }
          if (*p == ':') local_at_ = element_len_ + 1;
          if (element_len_ < sizeof element_) element_[element_len_] = *p;
          ++element_len_;
          ++p;
          break;
        case State::kInTag:
          if (*p == '>') {
            if (!closing_) ++depth_;
            state_ = State::kText;
          } else if (*p == '/') {
            closing_ = true;
          } else if (*p == '=') {
            state_ = State::kBeforeValue;
          } else if (!is_blank(*p)) {
            closing_ = false;
            if (++attributes_ > kMaxAttributes) return Verdict::kTooManyAttributes;
            state_ = State::kAttributeName;
            name_len_ = 0;
            continue;  // the same byte starts the name
          }
          ++p;
          break;
        case State::kAttributeName:
          if (*p == '=' || *p == '>' || *p == '/' || is_blank(*p)) {
            if (is_namespace_declaration() && ++namespaces_ > kMaxNamespaces)
              return Verdict::kTooManyNamespaces;
            if (name_len_ == 2 && name_[0] == 'i' && name_[1] == 'd')
              return Verdict::kMultiReference;
            if (!known_name()) return Verdict::kTooManyAttributeNames;
            state_ = *p == '=' ? State::kBeforeValue : State::kInTag;
            if (*p == '=') ++p;
            break;
          }
          if (name_len_ < sizeof name_) name_[name_len_] = *p;
          ++name_len_;
          ++p;
          break;
        case State::kBeforeValue:
          if (*p == '"' || *p == '\'') {
            quote_ = *p++;
            state_ = State::kQuotedValue;
          } else if (is_blank(*p)) {
            ++p;
          } else {
            state_ = State::kPlainValue;
          }
          break;
        case State::kQuotedValue: {
          const void* q = std::memchr(p, quote_, static_cast<std::size_t>(end - p));
          const char* value_end = q ? static_cast<const char*>(q) : end;
          value_bytes_ += static_cast<std::size_t>(value_end - p);
          if (!q) return Verdict::kGood;
          p = value_end + 1;
          state_ = State::kInTag;
          break;
        }
        case State::kPlainValue:  // an unquoted value, which the toolkit reads up to a blank
          if (is_blank(*p) || *p == '>') {
            state_ = State::kInTag;
            continue;
          }
          ++value_bytes_;
          ++p;
          break;
      }
    }
    return Verdict::kGood;
  }

  // Whether the end tag of the message's outermost element has been scanned.
  bool closed() const { return closed_; }

  // The bytes of attribute values scanned since the last call: the toolkit holds an attribute's
  // value while it reads its element, so they count against the message's budget.
  std::size_t take_value_bytes() {
    const std::size_t n = value_bytes_;
    value_bytes_ = 0;
    return n;
  }

  // Whether the scanner stands between markup, as right after an item's end tag.
  bool in_text() const { return state_ == State::kText; }

  // Passes over plain items (plain_items.h) that follow right after an item's end tag, where the
  // scanner stands: they declare no namespace, carry at most the type attribute and end where
  // they begin, so the scanner is after them as before them, once it knows the attribute's name.
  Verdict pass_plain_items(bool typed) {
    if (typed && !item_type_known_) {
      static constexpr char kType[] = "xsi:type";
      std::memcpy(name_, kType, sizeof kType - 1);
      name_len_ = sizeof kType - 1;
      if (!known_name()) return Verdict::kTooManyAttributeNames;
      item_type_known_ = true;
    }
    return Verdict::kGood;
  }

 private:
  // The items of this service's arrays, which make up nearly all of a large message, are passed
  // over in one step when a chunk holds the whole tag: "<item xsi:type=\"xsd:double\">" and
  // "</item>", with what the step-by-step reading below would find in them. Below the request
  // element (depth_ > 2) an element's name is not checked, so only the attribute counts.
  bool fast_forward_item(const char** at, const char* end) {
    static constexpr char kStart[] = "item xsi:type=\"xsd:double\">";
    static constexpr std::size_t kStartLen = sizeof kStart - 1;
    static constexpr char kEnd[] = "/item>";
    static constexpr std::size_t kEndLen = sizeof kEnd - 1;
    static constexpr char kType[] = "xsi:type";
    const char* p = *at;
    const std::size_t left = static_cast<std::size_t>(end - p);
    if (*p == '/') {
      if (left < kEndLen || !same_bytes(p, kEnd)) return false;
      --depth_;
      *at = p + kEndLen;
    } else {
      if (left < kStartLen || !same_bytes(p, kStart)) return false;
      if (!item_type_known_) {
        std::memcpy(name_, kType, sizeof kType - 1);
        name_len_ = sizeof kType - 1;
        if (!known_name()) return false;  // the step-by-step reading refuses it
        item_type_known_ = true;          // the message's names are never forgotten
      }
      ++depth_;
      *at = pass_items(p + kStartLen, end);
    }
    state_ = State::kText;
    return true;
  }

  // From the text of an item that has just begun: passes over that text, its end tag and as many
  // whole items as follow it directly, in one loop; returns where the step-by-step reading goes
  // on, in text. The text of an item is passed over as kText passes over any text, up to '<'.
  const char* pass_items(const char* p, const char* end) {
    static constexpr char kNext[] = "</item><item xsi:type=\"xsd:double\">";
    static constexpr std::size_t kNextLen = sizeof kNext - 1;
    for (;;) {
      const char* q = find_markup(p, end);
      // An end and the next start, at the same depth as this item; the next start needs the depth
      // of the fast path (depth_ > 2 once this item has ended).
      if (depth_ > 3 && static_cast<std::size_t>(end - q) >= kNextLen && same_bytes(q, kNext)) {
        p = q + kNextLen;
        continue;
      }
      return q;
    }
  }

  // The first '<' in [p, end), or end: sixteen bytes at a time where the target has SSE2, eight
  // at a time where bytes are in memory in order.
  static const char* find_markup(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i marks = _mm_set1_epi8('<');
    for (; end - p >= 16; p += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      if (const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, marks)))
        return p + __builtin_ctz(static_cast<unsigned>(found));
    }
#elif defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && defined(__GNUC__)
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    for (; end - p >= 8; p += 8) {
      std::uint64_t bytes;
      std::memcpy(&bytes, p, sizeof bytes);
      const std::uint64_t x = bytes ^ (kOnes * '<');  // a zero byte where '<' is
      // The lowest byte flagged is the first zero byte (a borrow only flags bytes after it).
      if (const std::uint64_t zero = (x - kOnes) & ~x & (kOnes * 0x80))
        return p + __builtin_ctzll(zero) / 8;
    }
#endif
    while (p < end && *p != '<') ++p;
    return p;
  }

  // Whether the bytes at `p` are those of `text` (without its terminator), compared eight at a
  // time in place, without a branch until the end (the last eight may overlap the ones before).
  template <std::size_t N>
  static bool same_bytes(const char* p, const char (&text)[N]) {
    constexpr std::size_t n = N - 1;
    if constexpr (n < 8) return std::memcmp(p, text, n) == 0;
    std::uint64_t differ = 0;
    for (std::size_t i = 0; i + 8 <= n; i += 8)
      differ |= eight_bytes(p + i) ^ eight_bytes(text + i);
    if (n % 8 != 0) differ |= eight_bytes(p + n - 8) ^ eight_bytes(text + n - 8);
    return differ == 0;
  }

  static std::uint64_t eight_bytes(const char* p) {
    std::uint64_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    return bytes;
  }

  enum class State {
    kText,
    kMarkup,
    kSkipToClose,
    kInstruction,
    kBang,
    kBangDash,
    kComment,
    kNested,
    kCdataStart,
    kCdata,
    kElementName,
    kInTag,
    kAttributeName,
    kBeforeValue,
    kQuotedValue,
    kPlainValue
  };

  // Whether the current attribute name is one of the message's first kMaxAttributeNames distinct
  // names (names compared on their first sizeof name_ bytes and their length).
  bool known_name() {
    const std::size_t kept = name_len_ < sizeof name_ ? name_len_ : sizeof name_;
    const auto same = [&](const Name& n) {
      return n.length == name_len_ && std::memcmp(n.text.data(), name_, kept) == 0;
    };
    if (last_ < names_.size() && same(names_[last_])) return true;
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (same(names_[i])) {
        last_ = i;
        return true;
      }
    }
    if (names_.size() >= static_cast<std::size_t>(kMaxAttributeNames)) return false;
    names_.push_back(Name{std::string(name_, kept), name_len_});
    last_ = names_.size() - 1;
    return true;
  }

  // At the end of a start tag's name: whether the element may stand where it does. The Body
  // holds exactly one element; the toolkit would read any further ones as multi-referenced data
  // and keep them.
  bool element_named() {
    const std::size_t kept = element_len_ < sizeof element_ ? element_len_ : sizeof element_;
    if (depth_ == 1) {
      in_body_ = local_at_ + 4 == element_len_ && kept == element_len_ &&
                 std::memcmp(element_ + local_at_, "Body", 4) == 0;
      body_elements_ = 0;
    } else if (depth_ == 2 && in_body_ && ++body_elements_ > 1) {
      return false;
    }
    return true;
  }

  bool is_namespace_declaration() const {
    return (name_len_ == 5 && std::memcmp(name_, "xmlns", 5) == 0) ||
           (name_len_ > 5 && std::memcmp(name_, "xmlns:", 6) == 0);
  }

  State state_ = State::kText;
  int namespaces_ = 0;           // in the whole message
  int attributes_ = 0;           // in the current start tag
  std::size_t value_bytes_ = 0;  // of attribute values, since take_value_bytes
  struct Name {
    std::string text;
    std::size_t length;
  };
  std::vector<Name> names_;       // the distinct attribute names of the message so far
  std::size_t last_ = 0;          // the one matched last
  bool item_type_known_ = false;  // "xsi:type" is one of them
  int depth_ = 0;                 // of the next start tag: 0 for the Envelope
  bool closed_ = false;           // the outermost element has ended
  bool in_body_ = false;          // inside the Body (depth 1 is the Body)
  int body_elements_ = 0;         // elements of the Body so far
  char element_[64] = {};         // the first bytes of the current element name
  std::size_t element_len_ = 0;
  std::size_t local_at_ = 0;  // where its local name starts
  bool closing_ = false;      // the start tag ends with "/>"
  char name_[64] = {};        // the first bytes of the current attribute name
  std::size_t name_len_ = 0;
  int nest_ = 0;  // "<" not yet matched by ">" in markup that is no element
  int tail_ = 0;  // marks seen in a row before a possible end of a comment or CDATA section
  char quote_ = 0;
};

// Where the bytes of the message being read stand: before its first byte, in an HTTP head (which
// the scanner does not see), or in the XML.
enum class Phase { kStart, kHead, kXml };

// Per context; created with the rules, reset at the start of every message.
struct Rules {
  int (*toolkit_prepareinitrecv)(struct soap*) = nullptr;
  int (*toolkit_preparerecv)(struct soap*, const char*, std::size_t) = nullptr;
  int (*toolkit_parse)(struct soap*) = nullptr;
  int (*toolkit_preparefinalrecv)(struct soap*) = nullptr;

  std::size_t budget = kMaxRequestBytes;  // of each message
  std::size_t budget_left = kMaxRequestBytes;
  Phase phase = Phase::kStart;
  bool reading = false;      // from the start of a message until the toolkit has read all of it
  bool input_ended = false;  // the input gave no more bytes before the message was read
  EnvelopeScanner scanner;
  std::size_t scanned_ahead = 0;  // bytes to come again that were scanned when they first came
  // While a reader of plain items holds the scanning (hold_scanning), the bytes received since,
  // which the scanner has not seen.
  bool holding = false;
  std::size_t held = 0;
  // For a body of declared length: where it began among the bytes taken from the socket.
  bool body_declared = false;
  std::size_t body_start = 0;
  int refusal = 0;
  char refusal_text[sizeof(soap::tag) + 96] = {};
};

Rules* rules_of(struct soap* soap) {
  return static_cast<Rules*>(soap_lookup_plugin(soap, kPluginId));
}

// Refuses the message being read; `text` names the limit.
int refuse(struct soap* soap, Rules* r, int error, const char* text) {
  std::snprintf(r->refusal_text, sizeof r->refusal_text, "%s", text);
  r->refusal = error;
  return soap->error = error;
}

// Refuses the message being read when `verdict` says so; SOAP_OK otherwise.
int judge(struct soap* soap, Rules* r, EnvelopeScanner::Verdict verdict) {
  switch (verdict) {
    case EnvelopeScanner::Verdict::kGood:
      return SOAP_OK;
    case EnvelopeScanner::Verdict::kTooManyNamespaces: {
      char text[96];
      std::snprintf(text, sizeof text, "More than %d namespace declarations in one message",
                    kMaxNamespaces);
      return refuse(soap, r, SOAP_OCCURS, text);
    }
    case EnvelopeScanner::Verdict::kTooManyAttributes: {
      char text[96];
      std::snprintf(text, sizeof text, "More than %d attributes on one element", kMaxAttributes);
      return refuse(soap, r, SOAP_OCCURS, text);
    }
    case EnvelopeScanner::Verdict::kTooManyAttributeNames: {
      char text[96];
      std::snprintf(text, sizeof text, "More than %d distinct attribute names in one message",
                    kMaxAttributeNames);
      return refuse(soap, r, SOAP_OCCURS, text);
    }
    case EnvelopeScanner::Verdict::kSecondBodyElement:
      return refuse(soap, r, SOAP_OCCURS, "More than one element in the Body");
    case EnvelopeScanner::Verdict::kMultiReference:
      return refuse(soap, r, SOAP_DUPLICATE_ID, "Multi-referenced data (an element with an id)");
  }
  return SOAP_OK;
}

int scan(struct soap* soap, Rules* r, const char* bytes, std::size_t n) {
  if (r->refusal) return r->refusal;
  const char* p = bytes;
  const char* const end = bytes + n;
  if (r->phase == Phase::kStart) {
    while (p < end && is_blank(*p)) ++p;
    if (p == end) return SOAP_OK;
    // A letter starts an HTTP head (the toolkit's own test); the XML then starts after it.
    const unsigned char c = static_cast<unsigned char>(*p);
    r->phase = ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ? Phase::kHead : Phase::kXml;
  }
  if (r->phase != Phase::kXml) return SOAP_OK;
  const int verdict = judge(soap, r, r->scanner.scan(p, end));
  if (verdict != SOAP_OK) return verdict;
  const std::size_t values = r->scanner.take_value_bytes();
  if (values && !charge_message_budget(soap, values))
    return refuse(soap, r, SOAP_OCCURS, "Attribute values beyond the message's budget");
  return SOAP_OK;
}

int begin_message(struct soap* soap) {
  Rules* r = rules_of(soap);
  if (!r) return SOAP_OK;
  r->budget_left = r->budget;
  r->phase = Phase::kStart;
  r->reading = true;
  r->input_ended = false;
  r->scanner = EnvelopeScanner();
  r->scanned_ahead = 0;
  r->holding = false;
  r->held = 0;
  r->body_declared = false;
  r->body_start = 0;
  r->refusal = 0;
  r->refusal_text[0] = '\0';
  // Texts that are not ours (a fault's) are bounded by the budget too.
  soap->maxlength = static_cast<long>(r->budget);
  return r->toolkit_prepareinitrecv ? r->toolkit_prepareinitrecv(soap) : SOAP_OK;
}

int end_message(struct soap* soap) {
  Rules* r = rules_of(soap);
  if (!r) return SOAP_OK;
  r->reading = false;
  return r->toolkit_preparefinalrecv ? r->toolkit_preparefinalrecv(soap) : SOAP_OK;
}

int received(struct soap* soap, const char* bytes, std::size_t n) {
  Rules* r = rules_of(soap);
  if (!r) return SOAP_OK;
  if (n == 0 && r->reading) r->input_ended = true;
  const std::size_t again = std::min(n, r->scanned_ahead);
  r->scanned_ahead -= again;
  if (r->holding) {
    r->held += n - again;
  } else if (const int error = scan(soap, r, bytes + again, n - again)) {
    return error;
  }
  return r->toolkit_preparerecv ? r->toolkit_preparerecv(soap, bytes, n) : SOAP_OK;
}

// After the HTTP head the bytes are the XML: the toolkit hands the rest of the buffer to
// `received` itself (or, for a body in chunks, their contents as it takes them apart).
int parse_head(struct soap* soap) {
  Rules* r = rules_of(soap);
  if (!r || !r->toolkit_parse) return SOAP_OK;
  if (const int error = r->toolkit_parse(soap)) return error;
  r->phase = Phase::kXml;
  // The rest of the buffer is the body's first bytes.
  r->body_declared = soap->length > 0;
  r->body_start =
      socket_bytes_taken(soap) - bytes_to_receive_again(soap) - (soap->buflen - soap->bufidx);
  // The crew that will read a large body's arrays wakes now, while its first bytes are read.
  if (soap->length >= kLargeBodyBytes) {
    if (Crew* crew = lent_crew(soap)) crew->rouse();
  }
  return SOAP_OK;
}

int copy_rules(struct soap*, struct soap_plugin* to, struct soap_plugin* from) {
  to->data = new (std::nothrow) Rules(*static_cast<Rules*>(from->data));
  return to->data ? SOAP_OK : SOAP_EOM;
}

void delete_rules(struct soap*, struct soap_plugin* p) { delete static_cast<Rules*>(p->data); }

int create_rules(struct soap* soap, struct soap_plugin* p, void* budget) {
  auto* r = new (std::nothrow) Rules;
  if (!r) return SOAP_EOM;
  r->budget = r->budget_left = *static_cast<std::size_t*>(budget);
  p->id = kPluginId;
  p->data = r;
  p->fcopy = copy_rules;
  p->fdelete = delete_rules;
  r->toolkit_prepareinitrecv = soap->fprepareinitrecv;
  r->toolkit_preparerecv = soap->fpreparerecv;
  r->toolkit_parse = soap->fparse;
  r->toolkit_preparefinalrecv = soap->fpreparefinalrecv;
  soap->fprepareinitrecv = begin_message;
  soap->fpreparefinalrecv = end_message;
  soap->fpreparerecv = received;
  soap->fparse = parse_head;
  return SOAP_OK;
}

}  // namespace

void install_message_rules(struct soap* ctx, std::size_t budget) {
  soap_register_plugin_arg(ctx, create_rules, &budget);
}

std::size_t message_budget_left(struct soap* ctx) {
  const Rules* r = rules_of(ctx);
  return r ? r->budget_left : kMaxRequestBytes;
}

bool charge_message_budget(struct soap* ctx, std::size_t bytes) {
  Rules* r = rules_of(ctx);
  if (!r) return true;
  if (bytes > r->budget_left) {
    ctx->error = SOAP_OCCURS;
    return false;
  }
  r->budget_left -= bytes;
  return true;
}

int message_refusal(struct soap* ctx) {
  const Rules* r = rules_of(ctx);
  return r ? r->refusal : 0;
}

bool message_xml_closed(struct soap* ctx) {
  const Rules* r = rules_of(ctx);
  return r && r->scanner.closed();
}

void pass_over_scanned(struct soap* ctx, std::size_t bytes) {
  if (Rules* r = rules_of(ctx)) r->scanned_ahead += bytes;
}

std::size_t message_body_to_come(struct soap* ctx) {
  const Rules* r = rules_of(ctx);
  if (!r || !r->reading || !r->body_declared) return kLengthNotDeclared;
  const std::uint64_t taken = socket_bytes_taken(ctx) - r->body_start;
  const std::uint64_t length = ctx->length;
  return length > taken ? static_cast<std::size_t>(length - taken) : 0;
}

void hold_scanning(struct soap* ctx) {
  if (Rules* r = rules_of(ctx)) {
    r->holding = true;
    r->held = 0;
  }
}

std::size_t held_bytes(struct soap* ctx) {
  const Rules* r = rules_of(ctx);
  return r && r->holding ? r->held : 0;
}

int pass_plain_items(struct soap* ctx, const char* run, std::size_t n, std::size_t at, bool typed) {
  Rules* r = rules_of(ctx);
  if (!r || !r->holding || at >= n) return SOAP_OK;
  if (r->refusal) return ctx->error = r->refusal;
  // The scanner goes on from `at` up to the end of the item it stands in (its end tag may begin
  // before `at`), and passes over the whole items after it.
  const std::size_t through = static_cast<std::size_t>(
      after_item_end(run + (at >= kItemEndLen - 1 ? at - (kItemEndLen - 1) : 0), run + n) - run);
  r->held -= std::min(r->held, n - at);
  if (const int error = scan(ctx, r, run + at, through - at)) return error;
  if (through == n) return SOAP_OK;
  // Only right after an item's end tag; anywhere else (never, for plain items) the scanner
  // reads them as it reads everything.
  if (!r->scanner.in_text()) return scan(ctx, r, run + through, n - through);
  return judge(ctx, r, r->scanner.pass_plain_items(typed));
}

void end_hold(struct soap* ctx) {
  if (Rules* r = rules_of(ctx)) {
    r->holding = false;
    r->held = 0;
  }
}

bool message_being_read(struct soap* ctx) {
  const Rules* r = rules_of(ctx);
  return r && r->reading;
}

bool message_input_ended(struct soap* ctx) {
  const Rules* r = rules_of(ctx);
  return r && r->reading && r->input_ended;
}

NamespacesCount::NamespacesCount(struct soap* ctx)
    : ctx_(ctx), ignoring_((ctx->mode & SOAP_XML_IGNORENS) != 0) {
  ctx_->mode &= ~SOAP_XML_IGNORENS;
}

NamespacesCount::~NamespacesCount() {
  if (ignoring_) ctx_->mode |= SOAP_XML_IGNORENS;
}

const char* message_refusal_text(struct soap* ctx) {
  const Rules* r = rules_of(ctx);
  return r && r->refusal ? r->refusal_text : nullptr;
}

}  // namespace orva
