#include "contract/parallel_items.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "contract/crew.h"
#include "contract/item_tags.h"
#include "contract/message_rules.h"
#include "contract/orva_soap.h"
#include "contract/plain_items.h"
#include "contract/transfer.h"

namespace orva {
namespace {

// A batch is gathered up to about this many bytes, fewer when the array's expected rest is less
// (so that little of what follows the array is gathered with it), but never fewer than the least.
// The first batch is the least, and each later one at most twice the one before: the crew reads
// the first while the second is received, and so on, so that the reading of an array follows its
// bytes closely instead of waiting for all of them; and the last batch, which is read after all
// bytes have come, stays short.
constexpr std::size_t kMostBatchBytes = std::size_t{256} << 10;
constexpr std::size_t kLeastBatchBytes = std::size_t{64} << 10;
// Each part of a batch has at least this many bytes (fewer with a lent crew, whose threads need
// not be started): a smaller batch is read by fewer threads, down to the calling thread alone.
constexpr std::size_t kLeastPartBytes = std::size_t{64} << 10;
constexpr std::size_t kLeastPartBytesWithLentCrew = std::size_t{16} << 10;
// What a batch may leave at its end to be carried into the next one: the start of an item that
// the batch cuts. A longer rest is not plain items, and goes back to the input.
constexpr std::size_t kMostCarried = 256;
// The shortest item ("<item>0</item>") bounds the values of a part's bytes; the guess of an
// item's length sizes the first batch.
constexpr std::size_t kShortestItem = 14;
constexpr std::size_t kItemGuess = 48;
constexpr unsigned kMostParts = 8;

// One thread's share of a batch: the items of [begin, end), each part beginning right after an
// item's end tag. A part that stops before its end has met something that is not a plain item.
struct Part {
  const char* begin = nullptr;
  const char* end = nullptr;
  std::unique_ptr<double[]> values;
  std::size_t room = 0;
  std::size_t count = 0;
  const char* stop = nullptr;
};

// The last '<' in [floor, p), or null.
const char* last_markup(const char* floor, const char* p) {
  while (p > floor)
    if (*--p == '<') return p;
  return nullptr;
}

// Bytes of the input gathered for reading, without the cost of zeroing them first.
struct Text {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  std::size_t capacity = 0;

  void reserve(std::size_t n) {  // throws std::bad_alloc
    if (n <= capacity) return;
    std::unique_ptr<char[]> more(new char[n]);
    if (size) std::memcpy(more.get(), data.get(), size);
    data = std::move(more);
    capacity = n;
  }
  void append(const char* bytes, std::size_t n) {
    reserve(size + n);
    if (n) std::memcpy(data.get() + size, bytes, n);
    size += n;
  }
};

// Where the last whole item of `text` ends, if it ends near the text's end (a batch is cut there
// and the item it cuts begins the next one); otherwise the text's end.
std::size_t last_item_end(const Text& text) {
  const char* const base = text.data.get();
  const char* const end = base + text.size;
  const char* const floor =
      text.size > kMostCarried + kItemEndLen ? end - kMostCarried - kItemEndLen : base;
  for (const char* p = end; (p = last_markup(floor, p)) != nullptr;) {
    if (static_cast<std::size_t>(end - p) >= kItemEndLen &&
        std::memcmp(p, kItemEnd, kItemEndLen) == 0)
      return static_cast<std::size_t>(p + kItemEndLen - base);
  }
  return text.size;
}

class BatchReader {
 public:
  BatchReader(struct soap* soap, bool typed, std::size_t expected, ItemSink* sink)
      : soap_(soap), typed_(typed), expected_(expected), sink_(sink), crew_(lent_crew(soap)) {
    if (crew_) {
      least_part_ = kLeastPartBytesWithLentCrew;
    } else {
      try {
        crew_ = &own_crew_.emplace(Crew::kMostHelpers);
      } catch (...) {  // this thread reads alone
      }
    }
    helpers_ = crew_ ? crew_->size() - 1 : 0;
    // With the body's length declared, the reader knows without the rules' scan which bytes are
    // still to come, and checks the form of the plain items itself: the rules pass over them.
    if (message_body_to_come(soap_) != kLengthNotDeclared) {
      holding_ = true;
      hold_scanning(soap_);
    }
  }

  ~BatchReader() {
    if (holding_) end_hold(soap_);  // a reading that failed: the message fails with it
  }

  bool run() {
    Text* now = &text_[0];
    Text* later = &text_[1];
    now->append(soap_->buf + soap_->bufidx, soap_->buflen - soap_->bufidx);
    soap_->bufidx = soap_->buflen;
    bool prefetched = false;  // `now` holds a whole batch, received while the last was read
    for (;;) {
      if (!prefetched && !fill(now, target(taken_))) return false;
      const bool last = !more_to_come();
      // The batch is cut after its last whole item; the item it cuts begins the next batch.
      const std::size_t cut = last ? now->size : last_item_end(*now);
      later->size = 0;
      later->append(now->data.get() + cut, now->size - cut);
      now->size = cut;
      if (!plan(*now)) return hand_back(*now, 0, *later);  // no memory for the values
      if (parts_used_ > 1) {
        // The helpers read this batch while this thread receives the next one (unless the
        // array's expected end is in this batch), and then reads the parts still left.
        crew_->start(parts_used_, read_part_);
        const std::size_t predicted = taken_ + now->size / guess();
        prefetched = !last && predicted < expected_;
        const bool received = !prefetched || fill(later, target(predicted));
        crew_->finish();
        if (!received) return false;
      } else {
        read_part(0);
        prefetched = false;
      }
      std::size_t stop = now->size;
      if (!hand_over(*now, &stop)) return false;
      if (stop != now->size || last || (!holding_ && !may_continue(*later)))
        return hand_back(*now, stop, *later);
      if (!pass_plain(*now, now->size + later->size)) return false;
      std::swap(now, later);
    }
  }

 private:
  std::size_t guess() const {
    return taken_ ? std::max<std::size_t>(1, consumed_ / taken_) : kItemGuess;
  }

  // The size of the next batch, which holds the items expected after the first `before`.
  std::size_t target(std::size_t before) {
    const std::size_t left = expected_ > before ? expected_ - before : 0;
    const std::size_t g = guess();
    const std::size_t most = std::min(kMostBatchBytes, 2 * batch_);
    const std::size_t want = left < most / g ? left * g + left * g / 32 + kMostCarried : most;
    batch_ = std::clamp(want, kLeastBatchBytes, kMostBatchBytes);
    return batch_;
  }

  // Whether bytes of the message are still to come: bytes handed back, and then the rest of a
  // body of declared length, or, without one, anything before the end of its XML.
  bool more_to_come() const {
    if (receiving_again(soap_)) return true;
    return holding_ ? message_body_to_come(soap_) > 0 : !message_xml_closed(soap_);
  }

  // Moves the held rules over the plain items of text[0..n), which ends right after an item's
  // end tag, given `received` bytes from its start on.
  bool pass_plain(const Text& text, std::size_t n, std::size_t received) {
    if (!holding_) return true;
    const std::size_t held = held_bytes(soap_);
    const std::size_t at = received > held ? received - held : 0;
    return at >= n || pass_plain_items(soap_, text.data.get(), n, at, typed_) == SOAP_OK;
  }
  bool pass_plain(const Text& text, std::size_t received) {
    return pass_plain(text, text.size, received);
  }

  // Whether the bytes of `text` after its last whole item may begin a plain item. Where they do
  // not, the plain items end there, and no byte still to come can change that.
  bool may_continue(const Text& text) const {
    const char* const base = text.data.get();
    const char* const end = base + text.size;
    const std::size_t from = last_item_end(text);
    if (from < text.size) return may_begin_plain_item(base + from, end, typed_);
    // The text ends with an item, or no item ends near its end: then all of it is one item or
    // none (a plain item is never longer than kMostCarried).
    if (text.size >= kItemEndLen && std::memcmp(end - kItemEndLen, kItemEnd, kItemEndLen) == 0)
      return true;
    return text.size <= kMostCarried && may_begin_plain_item(base, end, typed_);
  }

  // Receives into `text` until it holds `target` bytes or the message has no more to come, as
  // the toolkit receives into its own buffer: through the receive step, every piece seen by the
  // message rules. An input that fails ends the reading (the message cannot be read to its end
  // either way). Where the plain items are seen to end, it receives no more: in a message of
  // undeclared length the rest may only come when the sender has its answer.
  bool fill(Text* text, std::size_t target) {
    text->reserve(target + sizeof soap_->buf);
    while (text->size < target && more_to_come() && (holding_ || may_continue(*text))) {
      char* const into = text->data.get() + text->size;
      std::size_t room = text->capacity - text->size;
      if (holding_ && !receiving_again(soap_)) room = std::min(room, message_body_to_come(soap_));
      const std::size_t got = soap_->frecv(soap_, into, room);
      if (soap_->fpreparerecv) {
        if (const int error = soap_->fpreparerecv(soap_, into, got)) {
          soap_->error = error;
          return false;
        }
      }
      if (got == 0) {
        soap_->error = SOAP_EOF;
        return false;
      }
      soap_->count += got;
      text->size += got;
    }
    return true;
  }

  // Shares the batch out into parts, each but the first beginning right after an item's end
  // tag, with room for their values: one part for this thread when the batch is small or there
  // are no helpers, otherwise parts of at least kLeastPartBytes for the crew. False when there is
  // no memory for the values.
  bool plan(const Text& text) {
    const char* const base = text.data.get();
    const std::size_t length = text.size;
    unsigned parts = 1;
    if (helpers_ > 0 && length >= 2 * least_part_)
      parts = static_cast<unsigned>(std::min<std::size_t>(kMostParts, length / least_part_));
    parts_used_ = 0;
    const char* begin = base;
    for (unsigned k = 0; k < parts; ++k) {
      const char* const end =
          k + 1 == parts
              ? base + length
              : std::max(begin, after_item_end(base + length * (k + 1) / parts, base + length));
      Part& part = parts_[k];
      part.begin = begin;
      part.end = end;
      const std::size_t room = static_cast<std::size_t>(end - begin) / kShortestItem + 1;
      if (room > part.room) {
        part.values.reset(new (std::nothrow) double[room]);
        part.room = part.values ? room : 0;
        if (!part.values) return false;
      }
      begin = end;
    }
    parts_used_ = parts;
    return true;
  }

  void read_part(unsigned k) {
    Part& part = parts_[k];
    part.count =
        read_plain_items(part.begin, part.end, typed_, part.values.get(), part.room, &part.stop);
  }

  // Hands the parts' values to the sink in order, up to the first part that stopped early, and
  // sets *stop (an offset in `text`) where that one stopped.
  bool hand_over(const Text& text, std::size_t* stop) {
    for (unsigned k = 0; k < parts_used_; ++k) {
      const Part& part = parts_[k];
      if (part.count && !sink_->take(part.values.get(), part.count)) return false;
      taken_ += part.count;
      consumed_ += static_cast<std::size_t>(part.stop - part.begin);
      if (part.stop != part.end) {
        *stop = static_cast<std::size_t>(part.stop - text.data.get());
        break;
      }
    }
    return true;
  }

  // Hands text[from..] and then all of `after` back to the input. The rules see them when they
  // come again, but for those they have scanned already.
  bool hand_back(const Text& text, std::size_t from, const Text& after) {
    const std::size_t received = text.size + after.size;
    if (!pass_plain(text, from, received)) return false;
    const std::size_t scanned = received - held_bytes(soap_) - from;
    if (holding_) {
      end_hold(soap_);
      holding_ = false;
    }
    if (!receive_again(soap_, after.data.get(), after.size) ||
        !receive_again(soap_, text.data.get() + from, text.size - from)) {
      soap_->error = SOAP_EOM;
      return false;
    }
    pass_over_scanned(soap_, scanned);
    return true;
  }

  struct soap* const soap_;
  const bool typed_;
  const std::size_t expected_;
  ItemSink* const sink_;
  bool holding_ = false;  // the rules' scanning of the bytes received
  std::optional<Crew> own_crew_;
  Crew* crew_;
  std::size_t least_part_ = kLeastPartBytes;
  unsigned helpers_ = 0;
  Text text_[2];
  Part parts_[kMostParts];
  unsigned parts_used_ = 0;
  std::size_t batch_ = kLeastBatchBytes / 2;  // the size of the last batch planned
  std::size_t taken_ = 0;                     // values handed over
  std::size_t consumed_ = 0;                  // the bytes of their items
  const std::function<void(unsigned)> read_part_ = [this](unsigned k) { read_part(k); };
};

}  // namespace

bool can_read_items_in_parallel(struct soap* soap) {
  return !soap->ahead && !soap->peeked && !soap->cdata && (soap->mode & SOAP_IO) != SOAP_IO_CHUNK &&
         !(soap->mode & (SOAP_ENC_ZLIB | SOAP_ENC_DIME | SOAP_ENC_MIME)) && !soap->ffilterrecv &&
         message_being_read(soap) && can_receive_again(soap);
}

bool read_items_in_parallel(struct soap* soap, bool typed, std::size_t expected, ItemSink* sink) {
  try {
    BatchReader reader(soap, typed, expected, sink);
    return reader.run();
  } catch (...) {  // no exception may cross the toolkit
    soap->error = SOAP_EOM;
    return false;
  }
}

}  // namespace orva
