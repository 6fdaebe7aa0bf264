// Reading large arrays with several threads, through a real socket: every message must read
// exactly as the toolkit's own reader reads it from a stream (where nothing is read in parallel),
// whatever stands among the items, and whatever the threads gathered beyond the plain items must
// still reach the toolkit's reader (and the message rules) once.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "contract/crew.h"
#include "contract/endpoint.h"
#include "contract/orva_soap.h"
#include "contract/transfer.h"
#include "tests/contract/calc_output_reading.h"

namespace {

struct Outcome {
  bool ok = false;
  int error = 0;
  std::vector<double> outputs;
  std::vector<double> variances;
};

std::vector<double> values_of(const DoubleArray& a) {
  return a.__ptr ? std::vector<double>(a.__ptr, a.__ptr + a.__size) : std::vector<double>();
}

// Reads the answer record of `message` (a whole envelope, with or without an HTTP head) as a
// client reads it: from a stream, or from a socket whose peer writes the message (and, with
// `cut`, closes after that many bytes; otherwise it keeps its side open until the reader is
// done, so that a reader that waits for bytes beyond the message never ends), with `crew` lent
// to the context.
Outcome read_answer(const std::string& message, bool through_socket, size_t cut = 0,
                    orva::Crew* crew = nullptr) {
  orva::ServiceNamespaces ns;
  orva::bind_service_namespaces(&ns, orva::kDefaultEndpoint);
  struct soap soap;
  orva::endpoint_setup(&soap, &ns);
  orva::lend_crew(&soap, crew);
  std::istringstream in(message);
  int ends[2] = {-1, -1};
  std::thread writer;
  if (through_socket) {
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return {};
    soap.socket = ends[0];
    writer = std::thread([&] {
      const size_t total = cut ? cut : message.size();
      for (size_t at = 0; at < total;) {
        const ssize_t put = send(ends[1], message.data() + at, total - at, MSG_NOSIGNAL);
        if (put <= 0) break;
        at += static_cast<size_t>(put);
      }
      if (cut) shutdown(ends[1], SHUT_WR);
    });
  } else {
    soap.is = &in;
  }
  Outcome out;
  {
    Orva__CalcOutput record;
    out.ok = orva_test::read_calc_output(&soap, &record);
    out.error = soap.error;
    if (out.ok) {
      out.outputs = values_of(record.vdOutputMatrix);
      out.variances = values_of(record.vdVarianceMatrix);
    }
  }
  if (writer.joinable()) {
    shutdown(ends[0], SHUT_RDWR);  // a reader that stopped early leaves the rest unread
    writer.join();
  }
  soap.is = nullptr;
  soap.socket = SOAP_INVALID_SOCKET;
  soap_destroy(&soap);
  soap_end(&soap);
  soap_done(&soap);
  for (int fd : ends)
    if (fd >= 0) close(fd);
  return out;
}

std::string envelope(const std::string& record) {
  return "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:Orva=\"http://localhost:18041\"><SOAP-ENV:Body><Orva:CalcOutput>" +
         record + "</Orva:CalcOutput></SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n";
}

// `body` as an HTTP answer that declares `declared` bytes of body (its own length by default).
std::string framed(const std::string& body, size_t declared = std::string::npos) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
         std::to_string(declared == std::string::npos ? body.size() : declared) +
         "\r\nConnection: close\r\n\r\n" + body;
}

std::string array(const char* tag, int declared, const std::string& items) {
  return std::string("<") + tag + " xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double[" +
         std::to_string(declared) + "]\">" + items + "</" + tag + ">";
}

// The items of `n` random doubles in the plain typed form, with `odd` (given the item's index
// and its value's text) put in place of the items it answers for.
template <typename Odd>
std::string items(int n, std::uint64_t seed, Odd odd) {
  std::mt19937_64 random(seed);
  std::string text;
  for (int i = 0; i < n; ++i) {
    const std::uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) v = -0.5;
    char number[40];
    std::snprintf(number, sizeof number, "%.17G", v);
    const std::string other = odd(i, std::string(number));
    text +=
        other.empty() ? "<item xsi:type=\"xsd:double\">" + std::string(number) + "</item>" : other;
  }
  return text;
}

std::string plain_items(int n, std::uint64_t seed) {
  return items(n, seed, [](int, const std::string&) { return std::string(); });
}

bool same_values(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

constexpr int kCount = 60000;  // about 2.7 MB of items: several batches of several parts

TEST(ParallelReading, EveryFormAmongTheItemsReadsAsFromAStream) {
  struct Case {
    const char* what;
    std::string record;
    bool ok;
  };
  const auto at = [](int where, std::string (*form)(const std::string&)) {
    return [where, form](int i, const std::string& number) {
      return i == where || i == where + 1 ? form(number) : std::string();
    };
  };
  const Case cases[] = {
      {"plain items in two large arrays",
       array("vdOutputMatrix", kCount, plain_items(kCount, 1)) +
           array("vdVarianceMatrix", kCount, plain_items(kCount, 2)),
       true},
      {"untyped items in the middle",
       array("vdOutputMatrix", kCount,
             items(kCount, 3,
                   at(kCount / 2, [](const std::string& n) { return "<item>" + n + "</item>"; }))) +
           array("vdVarianceMatrix", kCount, plain_items(kCount, 4)),
       true},
      {"a comment inside an item's text, early",
       array("vdOutputMatrix", kCount,
             items(kCount, 5,
                   at(100,
                      [](const std::string& n) {
                        return "<item xsi:type=\"xsd:double\">" + n + "<!-- </item> --></item>";
                      }))),
       true},
      {"positions naming the next item, late",
       array("vdOutputMatrix", kCount,
             items(kCount, 6,
                   at(kCount - 3,
                      [](const std::string& n) {
                        return "<item xsi:type=\"xsd:double\">" + n + "</item>\n  ";
                      }))),
       true},
      {"blanks between all items",
       array("vdOutputMatrix", kCount,
             items(kCount, 7,
                   [](int, const std::string& n) {
                     return "\n  <item xsi:type=\"xsd:double\">" + n + "</item>";
                   })),
       true},
      {"fewer items than declared, then the other array",
       array("vdOutputMatrix", kCount, plain_items(kCount / 3, 8)) +
           array("vdVarianceMatrix", 3, plain_items(3, 9)),
       true},
      {"arrays read in parallel only with a lent crew",
       array("vdOutputMatrix", 3000, plain_items(3000, 14)) +
           array("vdVarianceMatrix", 3000, plain_items(2999, 15)),
       true},
      {"more items than declared (the last one is dropped)",
       array("vdOutputMatrix", kCount, plain_items(kCount + 1, 10)), true},
      {"an item with an id in the middle",
       array("vdOutputMatrix", kCount,
             items(kCount, 11,
                   at(kCount / 2,
                      [](const std::string& n) { return "<item id=\"x\">" + n + "</item>"; }))),
       false},
      {"a second element in the Body after the arrays",
       array("vdOutputMatrix", kCount, plain_items(kCount, 12)) +
           "</Orva:CalcOutput><Orva:CalcOutput>",
       false},
  };
  orva::Crew lent(orva::Crew::kMostHelpers);
  for (const Case& c : cases) {
    const std::string message = envelope(c.record);
    const Outcome stream = read_answer(message, false);
    // With the body's length declared, the reader checks the items itself and the message
    // rules pass over them; without it, the rules see every byte as it comes.
    for (const bool with_head : {false, true}) {
      for (orva::Crew* crew : {static_cast<orva::Crew*>(nullptr), &lent}) {
        SCOPED_TRACE(crew ? "with a lent crew" : "with a crew of its own");
        SCOPED_TRACE(with_head ? "with a declared length" : "without a head");
        const Outcome socket = read_answer(with_head ? framed(message) : message, true, 0, crew);
        EXPECT_EQ(socket.ok, c.ok) << c.what;
        EXPECT_EQ(socket.error, stream.error) << c.what;
        EXPECT_TRUE(same_values(socket.outputs, stream.outputs)) << c.what;
        EXPECT_TRUE(same_values(socket.variances, stream.variances)) << c.what;
      }
    }
    EXPECT_EQ(stream.ok, c.ok) << c.what;
    if (c.ok) {
      EXPECT_GT(stream.outputs.size(), 0u) << c.what;
    }
  }
}

TEST(ParallelReading, AMessageCutInTheMiddleOfALargeArrayFailsWithoutWaiting) {
  const std::string body = envelope(array("vdOutputMatrix", kCount, plain_items(kCount, 13)));
  for (const std::string& message : {body, framed(body)}) {
    for (const size_t cut : {message.size() / 3, message.size() - 40}) {
      const Outcome socket = read_answer(message, true, cut);
      EXPECT_FALSE(socket.ok) << cut;
      EXPECT_TRUE(socket.outputs.empty()) << cut;
    }
  }
}

// A declared length that is not the body's own: a sender that declares more and then closes
// its side fails the reading, one that declares less is read on past it, as the toolkit reads
// it; neither makes the reader wait for bytes that do not come.
TEST(ParallelReading, ADeclaredLengthThatIsWrongReadsAsTheToolkitReadsIt) {
  const std::string body = envelope(array("vdOutputMatrix", kCount, plain_items(kCount, 16)) +
                                    array("vdVarianceMatrix", kCount, plain_items(kCount, 17)));
  const Outcome stream = read_answer(body, false);
  ASSERT_TRUE(stream.ok);
  const std::string longer = framed(body, body.size() + 1000);
  EXPECT_FALSE(read_answer(longer, true, longer.size()).ok);
  for (const size_t declared : {body.size() / 2, body.size() - 100, size_t{10}}) {
    const Outcome socket = read_answer(framed(body, declared), true);
    EXPECT_TRUE(socket.ok) << declared;
    EXPECT_TRUE(same_values(socket.outputs, stream.outputs)) << declared;
    EXPECT_TRUE(same_values(socket.variances, stream.variances)) << declared;
  }
}

}  // namespace

#endif  // !defined(_WIN32)
