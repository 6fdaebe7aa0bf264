// Wire form of DoubleArray: a SOAP-encoded array of xsd:double.
//
//   <vdInputMatrix xsi:type="SOAP-ENC:Array" SOAP-ENC:arrayType="xsd:double[2]">
//     <item xsi:type="xsd:double">1.5</item><item xsi:type="xsd:double">INF</item>
//   </vdInputMatrix>
//
// An array of count 0 is written with the dimension "[0]" and no items; an array that claims
// values but has no storage is not written at all. Values are written as the shortest decimal
// that reads back as the same double (double_text.h), many items to one call of the toolkit's
// writer; while a message is counted, the text of a large array is made by several threads
// (make_items below) and kept for the writing pass.
//
// Reading accepts items of type xsd:double or an any-type, with or without a declared dimension
// ("xsd:double[]" declares none), and refuses arrays larger than the context's maxoccurs or than
// what the message's budget has left (message_rules.h) before allocating anything for them.
// Storage grows with the items that actually arrive, and every value it holds is taken from the
// budget. As the toolkit reads them: with a declared dimension the count is that dimension
// (places that no item fills hold 0), a SOAP-ENC:position names any place inside it (and the
// next item without one goes after it), and items beyond it are read and dropped; without one the
// count is the number of items read, and a position may name an item already read or the next
// one, never one beyond. Unlike the toolkit, the reader holds no more places that no item filled
// than kUnfilledPlaces plus the items read: a position further on is out of bounds, and a
// dimension further on than that leaves the count at the places read. Items in the plain form that
// this service writes are taken straight from the input buffer (plain_items.h), and those of an
// array that declares kParallelItems or more are read by several threads (parallel_items.h); every
// other item, and every item that straddles the end of the buffer, goes through the toolkit's
// reader. Items that are multi-referenced (with an id or an href) are refused, like
// multi-referenced arrays: no side of this service sends them, and the toolkit would keep their
// addresses in storage that moves as it grows.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

#include "contract/array_text_ahead.h"
#include "contract/crew.h"
#include "contract/double_text.h"
#include "contract/item_text.h"
#include "contract/message_rules.h"
#include "contract/orva_soap.h"
#include "contract/parallel_items.h"
#include "contract/plain_items.h"
#include "contract/transfer.h"

void soap_default_Orva__ArrayOfdouble(struct soap* soap, DoubleArray* a) {
  a->soap = soap;
  a->__ptr = nullptr;
  a->__size = 0;
}

void soap_serialize_Orva__ArrayOfdouble(struct soap* soap, const DoubleArray* a) {
  // Arrays are always written in place (never as multi-referenced data): nothing to mark. Only
  // their size matters, to how the message is sent.
  orva::note_array_to_send(soap, a->__size);
}

namespace {

// Writes the items of `values` in batches of whole items.
int send_items(struct soap* soap, const double* values, int n) {
  char batch[8192];
  const int per_batch = static_cast<int>(sizeof batch / orva::kMaxItemText);
  for (int i = 0; i < n; i += per_batch) {
    const std::size_t used = orva::write_items_text(values + i, std::min(per_batch, n - i), batch);
    if (soap_send_raw(soap, batch, used)) return soap->error;
  }
  return SOAP_OK;
}

// A large array's text is made by several threads while the message is counted (when nothing
// can be sent yet and the peer waits), in runs (item_text.h) that the threads take one after
// another, and the runs are sent one after the other.
// A crew of the array's own is started from kValuesPerThread values a thread; a crew lent to the
// context (transfer.h) is used for any array counted, in runs of at least kLeastValuesPerLentRun.
constexpr int kValuesPerThread = 8192;
constexpr int kLeastValuesPerRun = 2048;
constexpr int kLeastValuesPerLentRun = 512;

// Makes the text of the items of `values` at the end of `cache`, which has room for
// n * kMaxItemText more bytes, into the pieces of `entry`.
void make_items(struct soap* soap, const double* values, int n, orva::ArrayText* cache,
                orva::ArrayText::Entry* entry) {
  const std::size_t base = cache->size;
  char* const text = cache->text.get() + base;
  orva::Crew* crew = orva::lent_crew(soap);
  int least_per_run = kLeastValuesPerLentRun;
  std::optional<orva::Crew> own;
  if (!crew) {
    least_per_run = kLeastValuesPerRun;
    if (const unsigned wanted = static_cast<unsigned>(n / kValuesPerThread); wanted > 1) {
      try {
        crew = &own.emplace(wanted - 1);
      } catch (...) {  // no thread to be had: this one makes them all
      }
    }
  }
  const orva::ItemTextRuns runs = orva::item_text_runs(n, crew ? crew->size() : 1, least_per_run);
  const std::function<void(unsigned)> make = [&](unsigned k) {
    const orva::ArrayText::Piece piece = orva::make_item_text_run(values, runs, k, text);
    entry->piece[k] = {base + piece.begin, base + piece.end};
  };
  if (runs.runs > 1) {
    crew->run(runs.runs, make);
  } else {
    make(0);
  }
  entry->pieces = static_cast<int>(runs.runs);
  cache->size = entry->piece[runs.runs - 1].end;
}

// Sends one piece of cached text: a long one straight from the cache, after what the toolkit
// holds, without a copy through its buffer.
int send_piece(struct soap* soap, const char* text, std::size_t length) {
  if ((soap->mode & SOAP_IO) == SOAP_IO_BUFFER &&
      !(soap->mode & (SOAP_ENC_ZLIB | SOAP_ENC_DIME | SOAP_ENC_MIME | SOAP_ENC_MTOM)) &&
      length >= sizeof soap->buf) {
    if (soap_flush(soap)) return soap->error;
    return soap->error = soap->fsend(soap, text, length);
  }
  return soap_send_raw(soap, text, length);
}

// Sends (or counts) the pieces of `e`, whose text is at `text`, one after the other.
int send_pieces(struct soap* soap, const orva::ArrayText::Entry& e, const char* text,
                int (*send)(struct soap*, const char*, std::size_t)) {
  for (int k = 0; k < e.pieces; ++k) {
    if (send(soap, text + e.piece[k].begin, e.piece[k].end - e.piece[k].begin)) return soap->error;
  }
  return SOAP_OK;
}

// Keeps `entry`, whose text is elsewhere than in the cache (entry.text), for the writing pass, and
// counts its pieces; without room to keep it, the items are counted as they are made.
int count_kept(struct soap* soap, orva::ArrayText* cache, const orva::ArrayText::Entry& entry) {
  try {
    cache->entries.push_back(entry);
  } catch (...) {  // no exception may cross the toolkit
    return send_items(soap, entry.values, entry.count);
  }
  return send_pieces(soap, entry, entry.text, soap_send_raw);
}

// From this many values on, an array whose values all have the same bits is sent from the
// context's uniform text (transfer.h).
constexpr int kLeastUniformValues = 1024;

bool all_the_same(const double* values, int n) {
  return n < 2 ||
         std::memcmp(values, values + 1, static_cast<std::size_t>(n - 1) * sizeof(double)) == 0;
}

// The items of `values`, made once for a message that is counted before it is written: in the
// counting pass they are made into the context's cache and counted, in the writing pass the
// cached text is sent. Everything else (a message built in memory, an array too large for the
// cache, a context without one) makes them where they are sent.
int write_items(struct soap* soap, const double* values, int n) {
  orva::ArrayText* cache = orva::array_text_of(soap);
  if (!cache || n == 0) return send_items(soap, values, n);
  if (soap->mode & SOAP_IO_LENGTH) {
    if (cache->writing) cache->clear();  // the first array of another message
    if (cache->ahead && cache->ahead->holds(values, n)) {
      orva::ArrayText::Entry made = cache->ahead->entry();
      made.values = values;  // the writing pass finds it by the array it writes
      return count_kept(soap, cache, made);
    }
    if (n >= kLeastUniformValues && all_the_same(values, n) && cache->hold_uniform(values[0], n)) {
      const std::size_t length = cache->uniform_item * static_cast<std::size_t>(n);
      return count_kept(soap, cache, {values, n, 1, {{0, length}}, cache->uniform_text.get()});
    }
    const std::size_t most = static_cast<std::size_t>(n) * orva::kMaxItemText;
    if (cache->size + most > cache->kMaxBytes || !cache->reserve(most))
      return send_items(soap, values, n);
    try {
      cache->entries.reserve(cache->entries.size() + 1);
    } catch (...) {  // no exception may cross the toolkit
      return send_items(soap, values, n);
    }
    orva::ArrayText::Entry entry{values, n, 0, {}};
    make_items(soap, values, n, cache, &entry);
    cache->entries.push_back(entry);
    return send_pieces(soap, entry, cache->text.get(), soap_send_raw);
  }
  cache->writing = true;
  if (cache->next < cache->entries.size()) {
    const orva::ArrayText::Entry& e = cache->entries[cache->next];
    if (e.values == values && e.count == n) {
      ++cache->next;
      return send_pieces(soap, e, e.text ? e.text : cache->text.get(), send_piece);
    }
  }
  return send_items(soap, values, n);
}

}  // namespace

int soap_out_Orva__ArrayOfdouble(struct soap* soap, const char* tag, int id, const DoubleArray* a,
                                 const char* /*type*/) {
  if (a->__size > 0 && !a->__ptr) return SOAP_OK;
  const int n = a->__size > 0 ? a->__size : 0;
  char dimension[40];
  std::snprintf(dimension, sizeof dimension, "xsd:double[%d]", n);
  if (soap_set_attr(soap, "SOAP-ENC:arrayType", dimension, 1) ||
      soap_element_begin_out(soap, tag, id, "SOAP-ENC:Array") || write_items(soap, a->__ptr, n))
    return soap->error;
  return soap_element_end_out(soap, tag);
}

namespace {

// Places of a dimensioned array that no item fills, beyond one per item read, that a reader
// holds (at 0): a few sparse places cost little, while a small message that claims a far
// position or a huge dimension makes the server hold nothing for it.
constexpr size_t kUnfilledPlaces = 1024;

bool within_unfilled_places(size_t places, size_t filled) {
  return places <= filled || places - filled <= filled + kUnfilledPlaces;
}

// Grows the element storage of `a` to hold at least `need` values and at most `most`
// (context-owned), taking the growth from the message's budget.
bool reserve(struct soap* soap, DoubleArray* a, size_t* capacity, size_t need, size_t most) {
  if (need <= *capacity) return true;
  size_t grown = *capacity ? *capacity * 2 : 256;
  if (grown < need) grown = need;
  if (grown > most) grown = most;
  const size_t affordable = *capacity + orva::message_budget_left(soap) / sizeof(double);
  if (grown > affordable) grown = affordable;
  if (grown < need || !orva::charge_message_budget(soap, sizeof(double) * (grown - *capacity))) {
    soap->error = SOAP_OCCURS;
    return false;
  }
  auto* values = static_cast<double*>(soap_malloc(soap, sizeof(double) * grown));
  if (!values) return false;
  const size_t kept = a->__ptr ? static_cast<size_t>(a->__size) : 0;
  if (kept) std::memcpy(values, a->__ptr, sizeof(double) * kept);
  if (a->__ptr) soap_dealloc(soap, a->__ptr);
  a->__ptr = values;
  *capacity = grown;
  return true;
}

// Whether the items of an array that declares `declared` values are read in parallel, where it
// stands on `soap`.
bool reads_in_parallel(struct soap* soap, size_t declared) {
  if (declared < orva::kParallelItemsWithLentCrew) return false;
  if (declared < orva::kParallelItems && !orva::lent_crew(soap)) return false;
  return orva::can_read_items_in_parallel(soap);
}

// The array's storage as the place where values read in parallel go, after those read so far.
class Storage final : public orva::ItemSink {
 public:
  Storage(struct soap* soap, DoubleArray* a, size_t* capacity, size_t* next, size_t declared)
      : soap_(soap), a_(a), capacity_(capacity), next_(next), declared_(declared) {}

  bool take(const double* values, size_t n) override {
    n = std::min(n, declared_ - *next_);  // items beyond the declared dimension are dropped
    if (n == 0) return true;
    if (!reserve(soap_, a_, capacity_, *next_ + n, declared_)) return false;
    std::memcpy(a_->__ptr + *next_, values, sizeof(double) * n);
    *next_ += n;
    if (*next_ > static_cast<size_t>(a_->__size)) a_->__size = static_cast<int>(*next_);
    return true;
  }

 private:
  struct soap* const soap_;
  DoubleArray* const a_;
  size_t* const capacity_;
  size_t* const next_;
  const size_t declared_;
};

}  // namespace

DoubleArray* soap_in_Orva__ArrayOfdouble(struct soap* soap, const char* tag, DoubleArray* a,
                                         const char* /*type*/) {
  if (soap_element_begin_in(soap, tag, 1, nullptr)) return nullptr;
  if (const orva::NamespacesCount exact(soap); soap_match_array(soap, "xsd:double")) {
    soap->error = SOAP_TYPE;
    return nullptr;
  }
  if (*soap->href) {  // no side of this service sends multi-referenced arrays
    soap->error = SOAP_TYPE;
    return nullptr;
  }
  if (!a) {
    a = soap_new_Orva__ArrayOfdouble(soap);
    if (!a) return nullptr;
  }
  soap_default_Orva__ArrayOfdouble(soap, a);
  if (!soap->body) return a;

  // A declared dimension bounds the positions; without one the count is the number of items.
  size_t declared = 0;
  bool dimensioned = false;
  int offset = 0;
  if (std::strpbrk(soap->arraySize, "0123456789")) {
    int size = 0;
    soap_getsizes(soap->arraySize, &size, 1);
    offset = soap_getoffsets(soap->arrayOffset, &size, nullptr, 1);
    if (size < 0 || offset < 0 || offset > size) {
      soap->error = SOAP_TYPE;
      return nullptr;
    }
    declared = static_cast<size_t>(size - offset);
    dimensioned = true;
    if (declared > soap->maxoccurs || declared > orva::message_budget_left(soap) / sizeof(double)) {
      soap->error = SOAP_OCCURS;
      return nullptr;
    }
  }
  // Whether typed plain items may be taken as they stand; untyped ones always may.
  const bool typed = orva::plain_type_prefixes_bound(soap);

  size_t capacity = 0;
  size_t next = 0;
  size_t filled = 0;  // items stored (a place filled twice counts twice)
  const size_t most = dimensioned ? declared : soap->maxoccurs;
  if (dimensioned && reads_in_parallel(soap, declared)) {
    Storage storage(soap, a, &capacity, &next, declared);
    if (!orva::read_items_in_parallel(soap, typed, declared, &storage)) return nullptr;
    filled = next;
  }
  for (;;) {
    // A run of plain items goes straight into the storage that is there for it.
    if (const size_t limit = std::min(capacity, most); next < limit) {
      if (const size_t n = orva::take_plain_items(soap, typed, a->__ptr + next, limit - next)) {
        next += n;
        filled += n;
        if (next > static_cast<size_t>(a->__size)) a->__size = static_cast<int>(next);
        continue;
      }
    }
    double value = 0;
    const bool plain = orva::take_plain_items(soap, typed, &value, 1) == 1;
    if (!plain && soap_peek_element(soap)) break;  // end of the array's content
    size_t at = next;
    if (!plain && soap->position) {
      const long long position = static_cast<long long>(soap->positions[0]) - offset;
      const long long end = dimensioned ? static_cast<long long>(declared) : a->__size + 1LL;
      if (position < 0 || position >= end ||
          !within_unfilled_places(static_cast<size_t>(std::max<long long>(position, a->__size)),
                                  filled + 1)) {
        soap->error = SOAP_IOB;
        return nullptr;
      }
      at = static_cast<size_t>(position);
    }
    if (!plain && (*soap->id || *soap->href)) {
      soap->error = SOAP_TYPE;
      return nullptr;
    }
    if (dimensioned && at >= declared) {  // beyond the dimension: read, and dropped
      double dropped = 0;
      if (!plain && !soap_in_double(soap, nullptr, &dropped, "xsd:double")) return nullptr;
      continue;
    }
    if (at >= soap->maxoccurs) {
      soap->error = SOAP_OCCURS;
      return nullptr;
    }
    if (!reserve(soap, a, &capacity, at + 1, dimensioned ? declared : soap->maxoccurs))
      return nullptr;
    // Places that a position skipped hold 0 until an item fills them.
    for (int i = a->__size; i < static_cast<int>(at); ++i) a->__ptr[i] = 0;
    if (static_cast<int>(at) >= a->__size) a->__size = static_cast<int>(at + 1);
    ++filled;
    if (plain) {
      a->__ptr[at] = value;
    } else if (!soap_in_double(soap, nullptr, a->__ptr + at, "xsd:double")) {
      return nullptr;
    }
    next = at + 1;
  }
  if (soap->error == SOAP_NO_TAG) soap->error = SOAP_OK;
  if (soap->error) return nullptr;
  // The count is the dimension.
  if (dimensioned && static_cast<size_t>(a->__size) < declared &&
      within_unfilled_places(declared, filled)) {
    if (!reserve(soap, a, &capacity, declared, declared)) return nullptr;
    std::fill(a->__ptr + a->__size, a->__ptr + declared, 0.0);
    a->__size = static_cast<int>(declared);
  }
  if (soap_element_end_in(soap, tag)) return nullptr;
  return a;
}
