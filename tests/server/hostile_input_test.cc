// Requests meant to hurt: absurd sizes, broken or stalled messages, connection floods. The server
// must stay up, answer the next client, and give back the memory.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_env.h"

namespace orva_test {
namespace {

// Sends the server oversized, malformed and stalled traffic and checks that it answers or refuses
// within bounds and then serves an ordinary client. Each test starts its own server on a fake
// library with a single solver. A typical case posts a request, checks the reply and whether the
// log shows a library call, runs expect_alive(), and compares the server's resident memory with an
// earlier reading. Connections are served one at a time, so a request that holds the server up
// shows as a delay for the next.
bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A small valid request: it serves as the health check after each case and as the message that the
// half-close test cuts in two.
const std::string kCount = envelope("<Orva:Solvers-Count><iDummy>0</iDummy></Orva:Solvers-Count>");

// The sizes are written as given and not compared with `arrays`, so a request can claim far more
// than it sends.
std::string forecast(int inputs, int len, int outputs, int horizon,
                     const std::string& arrays = "") {
  return envelope(
      "<Orva:Solver-CalculateForecasts><sSolver>Alpha</sSolver><Input>"
      "<iNumInputs>" +
      std::to_string(inputs) + "</iNumInputs><iInputLen>" + std::to_string(len) +
      "</iInputLen><iNumOutputs>" + std::to_string(outputs) + "</iNumOutputs><iForecastLen>" +
      std::to_string(horizon) + "</iForecastLen>" + arrays +
      "</Input></Orva:Solver-CalculateForecasts>");
}

class Hostile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The solver's maximum input length is two billion, so a claim of that size is within the
    // solver's own limits and the server's budget has to stop it.
    env_.use_fake_core("solver Alpha 12 1 1 2000000000 1 7 1 2 16 64\n");
    server_ = std::make_unique<Server>(env_);
    ASSERT_TRUE(server_->listening());
  }
  // Looks at the body as well as the status: a count of 1 is the one solver scripted in SetUp, so
  // the server still reaches the library.
  void expect_alive(const char* after) {
    const HttpReply reply = post(kCount);
    EXPECT_EQ(reply.status, 200) << "after " << after;
    EXPECT_TRUE(has(reply.body, "<iCount>1</iCount>")) << "after " << after;
  }
  UserEnv env_;
  std::unique_ptr<Server> server_;
};

TEST_F(Hostile, AbsurdSizesAreAnsweredEmptyWithoutCallingTheLibrary) {
  struct Case {
    const char* what;
    int inputs, len, outputs, horizon;
  } cases[] = {
      {"two billion inputs", 1, 2000000000, 1, 5},
      {"product beyond 32 bits", 70000, 70000, 1, 5},
      {"outputs beyond the budget", 1, 10, 2000000000, 2000000000},
      {"negative length", 1, -10, 1, 5},
      {"negative inputs", -3, 10, 1, 5},
      {"negative outputs", 1, 10, -1, 5},
      {"negative span", 1, 10, 1, -20},
      {"span overflowing int", 1, 2147483647, 1, 2147483647},
      {"span of zero", 1, 10, 1, -10},
      {"INT_MAX everywhere", INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {"INT_MIN everywhere", INT_MIN, INT_MIN, INT_MIN, INT_MIN},
      {"INT_MIN outputs over a positive span", 1, 10, INT_MIN, 5},
      // Within the budget, beyond the solver's own limits or the values sent: a request of a
      // kilobyte must not make the server size and fill hundreds of megabytes.
      {"forecast length beyond the solver's", 1, 10, 1, 60000000},
      {"more input series than the solver takes", 8, 10, 1, 5},
      {"more outputs than the solver makes", 1, 10, 3, 5},
      {"input length of millions without its values", 7, 10000000, 2, 5},
  };
  const long peak_before = peak_resident_kb(server_->process().pid());
  for (const Case& c : cases) {
    env_.clear_fake_log();
    const std::string request = forecast(c.inputs, c.len, c.outputs, c.horizon);
    const HttpReply reply = post(request);
    EXPECT_EQ(reply.status, 200) << c.what;
    EXPECT_TRUE(has(reply.body, "arrayType=\"xsd:double[0]\"></vdOutputMatrix>")) << c.what;
    EXPECT_FALSE(has(env_.read_fake_log(), "NXSolverCalculateForecasts")) << c.what;
    expect_alive(c.what);
  }
  const long grown = peak_resident_kb(server_->process().pid()) - peak_before;
  EXPECT_LT(grown, 16 * 1024) << "peak kB grown: " << grown;
}

// Declares exactly the n items it sends, counting up from `from`: n 3 with from 5 gives 5, 6 and
// 7.
std::string items_of(const char* name, int n, double from = 1) {
  std::string xml = std::string("<") + name +
                    " xsi:type=\"SOAP-ENC:Array\" "
                    "SOAP-ENC:arrayType=\"xsd:double[" +
                    std::to_string(n) + "]\">";
  for (int i = 0; i < n; ++i) xml += "<item>" + std::to_string(from + i) + "</item>";
  return xml + "</" + name + ">";
}

// A web page can make a browser post to the server (a plain-text POST needs no consent from it),
// and DNS rebinding gives the page's own host name to the loopback address: a Host that is not
// the server's, any Origin, and a content type that is not XML are refused before anything is
// served, a stop request included. SOAP clients' heads pass.
TEST_F(Hostile, RequestsFromWebPagesAreRefused) {
  const std::string stop = envelope("<Orva:Server-Stop><iDummy>0</iDummy></Orva:Server-Stop>");
  struct Case {
    const char* headers;  // besides Content-Length
    int status;
    const char* says;
  } cases[] = {
      {"Host: evil.example:18041\r\nContent-Type: text/xml\r\n", 403, "the host 'evil.example"},
      {"Host: localhost:80\r\nContent-Type: text/xml\r\n", 403, "the host 'localhost:80'"},
      {"Host: localhost.evil.example\r\nContent-Type: text/xml\r\n", 403, "is not this server"},
      {"Host: localhost:18041\r\nOrigin: http://evil.example\r\nContent-Type: text/xml\r\n", 403,
       "from a web page"},
      {"Host: localhost:18041\r\nOrigin: null\r\nContent-Type: text/xml\r\n", 403,
       "from a web page"},
      {"Host: localhost:18041\r\nContent-Type: text/plain\r\n", 415, "'text/plain' is not XML"},
      {"Host: localhost:18041\r\nContent-Type: application/x-www-form-urlencoded\r\n", 415,
       "is not XML"},
      {"Host: localhost:18041\r\nContent-Type: multipart/form-data; boundary=x\r\n", 415,
       "is not XML"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headers);
    const HttpReply reply =
        raw_exchange(std::string("POST / HTTP/1.1\r\n") + c.headers +
                     "Content-Length: " + std::to_string(stop.size()) + "\r\n\r\n" + stop);
    EXPECT_EQ(reply.status, c.status) << reply.head;
    EXPECT_TRUE(has(reply.body, "<faultcode>SOAP-ENV:Client</faultcode>")) << reply.body;
    EXPECT_TRUE(has(reply.body, c.says)) << reply.body;
    EXPECT_TRUE(server_->process().running());
  }
  EXPECT_EQ(raw_exchange("GET /?wsdl HTTP/1.1\r\nHost: evil.example\r\n\r\n").status, 403);
  // What SOAP clients send.
  for (const char* headers :
       {"Host: localhost:18041\r\nContent-Type: text/xml; charset=utf-8\r\n",
        "Host: LOCALHOST\r\nContent-Type: text/xml\r\n",
        "Host: 127.0.0.1:18041\r\nContent-Type: application/soap+xml\r\n",
        "Host: [::1]:18041\r\nContent-Type: Text/XML ; charset=UTF-8\r\n", ""}) {
    SCOPED_TRACE(headers);
    const HttpReply reply =
        raw_exchange(std::string("POST / HTTP/1.1\r\n") + headers +
                     "Content-Length: " + std::to_string(kCount.size()) + "\r\n\r\n" + kCount);
    EXPECT_EQ(reply.status, 200) << reply.body;
    EXPECT_TRUE(has(reply.body, "<iCount>1</iCount>")) << reply.body;
  }
}

// Markup hidden from the envelope guard where it ends an instruction or a comment otherwise than
// the toolkit does: a forward chain of references, which the toolkit resolves after the whole
// message has come, without a time limit, is seen and refused as it arrives.
TEST_F(Hostile, ReferencesHiddenInMarkupGapsAreRefused) {
  for (const char* open : {"<?a?b>", "<!-- -- >"}) {
    SCOPED_TRACE(open);
    std::string chain = open;
    for (int i = 0; i < 2000; ++i)
      chain += "<x id=\"a" + std::to_string(i) + "\" href=\"#a" + std::to_string(i + 1) +
               "\" xsi:type=\"xsd:int\"/>";
    chain += "<z q=\"?> -->\"/>";
    const HttpReply reply =
        post(envelope("<Orva:Solvers-Count>" + chain + "<iDummy>0</iDummy></Orva:Solvers-Count>"));
    EXPECT_EQ(reply.status, 500) << reply.body.substr(0, 400);
    EXPECT_TRUE(has(reply.body, "Multi-referenced data")) << reply.body.substr(0, 400);
    expect_alive("a hidden chain of references");
  }
}

TEST_F(Hostile, NegativeForecastLengthIsSizedByTheSpan) {
  // iForecastLen between -iInputLen and 0: the time stamps buffer holds the span only, so only the
  // first span time stamps of the request reach the library.
  env_.clear_fake_log();
  const std::string arrays = items_of("vdInputMatrix", 1000) + items_of("vdDateTime", 1000, 5000);
  // 1000 - 998 leaves a span of 2, so of the 1000 time stamps sent only 5000 and 5001 may be
  // copied. Copying iInputLen of them would run past the buffer.
  const HttpReply reply = post(forecast(1, 1000, 1, -998, arrays));
  EXPECT_EQ(reply.status, 200) << reply.body;
  EXPECT_TRUE(has(env_.read_fake_log(), "dates=[5000,5001]")) << env_.read_fake_log();
  EXPECT_EQ(array_items(reply.body, "vdDateTime").size(), 2u) << reply.body;
  expect_alive("a negative forecast length");
}

TEST_F(Hostile, SmallRequestWithHugeLengthIsCheap) {
  const std::string request = forecast(1, 2000000000, 1, 5);
  // Shows that the request carries only the claim and no data. At 8 bytes a value, one buffer for
  // two billion inputs would take 16 GB.
  EXPECT_LT(request.size(), 700u);
  const long before = resident_kb(server_->process().pid());
  // Repeated so that small losses add up: the bound below allows about 1 MB for each request.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(post(request).status, 200);
  const long after = resident_kb(server_->process().pid());
  EXPECT_LT(after - before, 20 * 1024) << "kB grown: " << after - before;
}

TEST_F(Hostile, OversizedArraysAreRefusedBeforeAllocating) {
  const std::string dimension_too_big =
      "<vdInputMatrix xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double[2000000000]\">"
      "<item>1</item></vdInputMatrix>";
  HttpReply reply = post(forecast(1, 10, 1, 5, dimension_too_big));
  // Here the declared dimension itself is refused with a fault, unlike the smaller claim that
  // follows.
  EXPECT_EQ(reply.status, 500);
  expect_alive("an array claiming two billion items");

  // A dimension of one hundred million is accepted, but storage has to follow the items that
  // arrive: two values here, against 800 MB for the claim.
  const std::string claims_more_than_it_sends =
      "<vdInputMatrix xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double[100000000]\">"
      "<item>1</item><item>2</item></vdInputMatrix>";
  const long before = resident_kb(server_->process().pid());
  reply = post(forecast(1, 2, 1, 1, claims_more_than_it_sends));
  EXPECT_EQ(reply.status, 200);
  // iInputLen is 2, the number of items really sent, so the call goes ahead with just these.
  EXPECT_TRUE(has(env_.read_fake_log(), "in=[1,2]")) << env_.read_fake_log();
  EXPECT_LT(resident_kb(server_->process().pid()) - before, 20 * 1024);
}

TEST_F(Hostile, PositionsAndIdsCannotMakeTheServerHoldMore) {
  // Each array claims its last position; unknown children carry an id. Before, each such array
  // cost 1 GiB of zeroed storage and the unknown children were kept until the message ended.
  std::string arrays;
  // Positions count from 0, so 99999999 is the last place of an array of 100,000,000.
  for (const char* name : {"vdInputMatrix", "vdOutputMatrix", "vdVarianceMatrix", "vdDateTime"})
    arrays += std::string("<") + name +
              " xsi:type=\"SOAP-ENC:Array\" "
              "SOAP-ENC:arrayType=\"xsd:double[100000000]\">"
              "<item SOAP-ENC:position=\"[99999999]\">1</item></" +
              name + ">";
  // 134,217,728 doubles of 8 bytes are 1 GiB, so the six children together would claim 6 GiB.
  std::string children;
  for (int i = 0; i < 6; ++i)
    children += "<junk" + std::to_string(i) + " id=\"j" + std::to_string(i) +
                "\" xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double[134217728]\">"
                "<item SOAP-ENC:position=\"[134217727]\">1</item></junk" +
                std::to_string(i) + ">";
  const struct {
    const char* what;
    std::string request;
    // Looked for directly after the opening faultstring tag, so it must be the start of the fault
    // text; more may follow it.
    const char* fault;
  } cases[] = {
      {"positions far beyond the items sent", forecast(1, 10, 1, 5, arrays),
       "Array index out of bounds"},
      {"unknown children with an id", forecast(1, 10, 1, 5, children),
       "Multi-referenced data (an element with an id)"},
      {"an id on a known parameter",
       envelope("<Orva:Solver-Name><iSolverIndex id=\"a\">1</iSolverIndex></Orva:Solver-Name>"),
       "Multi-referenced data (an element with an id)"},
      {"duplicate ids",
       envelope("<Orva:Solvers-Count><iDummy>0</iDummy><a id=\"x\">1</a><b id=\"x\">2</b>"
                "</Orva:Solvers-Count>"),
       "Multi-referenced data (an element with an id)"},
  };
  const pid_t pid = server_->process().pid();
  // A first ordinary request, so that memory taken on first use is in the baseline and not counted
  // as growth.
  expect_alive("start");
  const long before = resident_kb(pid);
  for (const auto& c : cases) {
    env_.clear_fake_log();
    const HttpReply reply = post(c.request);
    EXPECT_EQ(reply.status, 500) << c.what << ": " << reply.body;
    EXPECT_TRUE(has(reply.body, "<faultcode>SOAP-ENV:Client</faultcode>")) << c.what;
    EXPECT_TRUE(has(reply.body, std::string("<faultstring>") + c.fault))
        << c.what << ": " << reply.body;
    EXPECT_FALSE(has(env_.read_fake_log(), "Forecasts")) << c.what;
    // The clock starts once the refusal has been received, so this measures how long cleaning up
    // keeps the next client waiting.
    const auto start = std::chrono::steady_clock::now();
    expect_alive(c.what);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2)
        << c.what << ": the next client waited";
    // The baseline is taken once, before the loop, so growth adds up over the cases and must stay
    // within 20 MB in total.
    EXPECT_LT(resident_kb(pid) - before, 20 * 1024) << c.what << ": kB grown";
  }
}

TEST_F(Hostile, ManyNamespacesOrAttributesAreRefusedBeforeTheyCost) {
  // Three limits are tried: 64 namespace declarations in a message, 64 attributes on an element,
  // and 128 distinct attribute names in a message.
  std::string declarations;
  for (int i = 0; i < 40000; ++i)
    declarations += " xmlns:p" + std::to_string(i) + "=\"urn:p" + std::to_string(i) + "\"";
  std::string attributes;
  for (int i = 0; i < 80000; ++i) attributes += " a" + std::to_string(i) + "=\"1\"";
  std::string spread;  // the declarations spread over many elements: counted in all
  // The prefix and URI are the same each time, so repeated declarations have to count too; 65 is
  // one more than the limit.
  for (int i = 0; i < 65; ++i)
    spread += "<c" + std::to_string(i) + " xmlns:q=\"urn:q\">1</c" + std::to_string(i) + ">";
  std::string distinct;  // few attributes on each element, but new names every time
  for (int i = 0; i < 1000; ++i) {
    distinct += "<e" + std::to_string(i);
    // 60 stays under the limit of 64 for one element, so only the count of distinct names can
    // refuse this message: two elements bring 120 names, and the third goes past 128.
    for (int j = 0; j < 60; ++j)
      distinct += " a" + std::to_string(i) + "_" + std::to_string(j) + "=\"1\"";
    distinct += "/>";
  }
  std::string bare;
  // Names with no value have to count like full attributes; 65 is again one too many.
  for (int i = 0; i < 65; ++i) bare += " b" + std::to_string(i);
  // Leaves the operation element open; each case adds its own children and the closing tag.
  const std::string count_with = "<Orva:Solvers-Count><iDummy>0</iDummy>";
  const struct {
    const char* what;
    std::string request;
    const char* fault;
  } cases[] = {
      {"40,000 declarations on the operation",
       envelope("<Orva:Solvers-Count" + declarations + "><iDummy>0</iDummy></Orva:Solvers-Count>"),
       "More than 64 namespace declarations in one message"},
      {"65 declarations on 65 elements", envelope(count_with + spread + "</Orva:Solvers-Count>"),
       "More than 64 namespace declarations in one message"},
      {"80,000 attributes on one element",
       envelope(count_with + "<x" + attributes + "/></Orva:Solvers-Count>"),
       "More than 64 attributes on one element"},
      {"60,000 distinct attribute names on 1,000 elements",
       envelope(count_with + distinct + "</Orva:Solvers-Count>"),
       "More than 128 distinct attribute names in one message"},
      {"65 attributes without values",
       envelope(count_with + "<x" + bare + "/></Orva:Solvers-Count>"),
       "More than 64 attributes on one element"},
  };
  const pid_t pid = server_->process().pid();
  expect_alive("start");
  const long before = resident_kb(pid);
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const HttpReply reply = post(c.request);
    // Covers sending the whole message as well as the refusal.
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(reply.status, 500) << c.what;
    EXPECT_TRUE(has(reply.body, "<faultcode>SOAP-ENV:Client</faultcode>")) << c.what;
    EXPECT_TRUE(has(reply.body, std::string("<faultstring>") + c.fault))
        << c.what << ": " << reply.body.substr(0, 600);
    EXPECT_LT(took, 2) << c.what << ": seconds to refuse";
    expect_alive(c.what);
    EXPECT_LT(resident_kb(pid) - before, 20 * 1024) << c.what << ": kB grown";
  }
  // Ordinary messages stay well inside both bounds.
  const std::string many_items = items_of("vdInputMatrix", 5000);
  // The limits are on attributes and declarations, not on elements, so 5000 plain items pass.
  EXPECT_EQ(post(forecast(1, 5000, 1, 5, many_items)).status, 200);
}

TEST_F(Hostile, RequestCutShortByAHalfCloseGetsTheServerFault) {
  const std::string whole = kCount;
  // Content-Length promises the whole body, but only half of it follows.
  const std::string request =
      "POST / HTTP/1.1\r\nHost: localhost\r\nContent-Type: text/xml\r\n"
      "Content-Length: " +
      std::to_string(whole.size()) + "\r\n\r\n" + whole.substr(0, whole.size() / 2);
  const int fd = connect_loopback();
  ASSERT_GE(fd, 0);
  // MSG_NOSIGNAL makes a write to a closed connection return an error; SIGPIPE would end the test
  // process.
  ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(request.size()));
  // Closes the sending side only: the server sees the end of the input, while the fault can still
  // be read here.
  shutdown(fd, SHUT_WR);
  std::string answer;
  char chunk[4096];
  ssize_t n;
  while ((n = recv(fd, chunk, sizeof chunk, 0)) > 0) answer.append(chunk, static_cast<size_t>(n));
  close(fd);
  EXPECT_TRUE(has(answer, "HTTP/1.1 500")) << "[" << answer << "]";
  // Input that ends early is reported under the Server code, while the refused content in the
  // tests above gets the Client code.
  EXPECT_TRUE(has(answer, "<faultcode>SOAP-ENV:Server</faultcode>")) << answer;
  EXPECT_TRUE(has(answer, "<faultstring>Unexpected end of input</faultstring>")) << answer;
  expect_alive("a half-closed request");
}

// An item that the toolkit refuses as soon as its start tag has come (one of another type), in a
// large array of a request of undeclared length, the connection left open: the reader of large
// arrays stops where the plain items end, and the fault comes without waiting for bytes that the
// sender will not send before its answer.
TEST_F(Hostile, AnItemOfAnotherTypeInALargeArrayOfUndeclaredLengthIsRefusedAtOnce) {
  for (const int items : {3000, 20000}) {
    SCOPED_TRACE(items);
    std::string array = items_of("vdInputMatrix", items);
    array.resize(array.size() - std::string("</vdInputMatrix>").size());
    const std::string broken = "<item xsi:type=\"xsd:string\">";
    const std::string whole = forecast(1, items, 1, 5, array + broken);
    const std::string cut = whole.substr(0, whole.find(broken) + broken.size());
    const std::string request =
        "POST / HTTP/1.1\r\nHost: localhost\r\nContent-Type: text/xml\r\n\r\n" + cut;
    const int fd = connect_loopback();
    ASSERT_GE(fd, 0);
    ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(request.size()));
    // Well within the transfer time (10 s), which a reader waiting for more would wait out.
    pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 5000), 1) << "no answer within 5 s";
    std::string answer;
    char chunk[4096];
    ssize_t n;
    while (poll(&p, 1, 1000) == 1 && (n = recv(fd, chunk, sizeof chunk, 0)) > 0)
      answer.append(chunk, static_cast<size_t>(n));
    close(fd);
    EXPECT_TRUE(has(answer, "HTTP/1.1 500")) << answer.substr(0, 300);
    EXPECT_TRUE(has(answer, "<faultcode>SOAP-ENV:Client</faultcode>")) << answer;
    expect_alive("a broken item");
  }
}

// Each broken message is a case of its own: several of them stall the one-at-a-time server until
// its idle limit, and as separate cases they wait side by side.
struct BrokenMessage {
  // GoogleTest takes it as the end of the test's name, so it must be unique in the list and hold
  // only letters, digits or underscores.
  const char* name;  // of the test case
  const char* what;
  // The whole message, HTTP head included, sent as it stands.
  std::string bytes;
};

// Built afresh on each call: to count the cases at start-up, to name them, and in each test. Cases
// are known by index alone, so the list must come out in the same order each time.
std::vector<BrokenMessage> broken_messages() {
  const std::string whole = forecast(1, 3, 1, 1,
                                     "<vdInputMatrix xsi:type=\"SOAP-ENC:Array\" "
                                     "SOAP-ENC:arrayType=\"xsd:double[3]\"><item>1</item>"
                                     "<item>2</item><item>3</item></vdInputMatrix>");
  const std::string head = "POST / HTTP/1.1\r\nHost: localhost\r\nContent-Type: text/xml\r\n";
  // The first two differ in what they promise. One declares the 200 bytes it sends, so the server
  // has a complete body with broken XML; the other declares the full length and sends 300 bytes,
  // so the remainder never comes.
  return {
      {"CutHonestLength", "cut in the middle, honest length",
       head + "Content-Length: 200\r\n\r\n" + whole.substr(0, 200)},
      {"CutLongerLengthClaimed", "cut in the middle, longer length claimed",
       head + "Content-Length: " + std::to_string(whole.size()) + "\r\n\r\n" +
           whole.substr(0, 300)},
      {"BinaryNoise", "binary noise",
       head + "Content-Length: 64\r\n\r\n" + std::string(64, '\x01')},
      {"NoBody", "no body at all", head + "Content-Length: 0\r\n\r\n"},
      {"NotHttp", "not HTTP", "\x16\x03\x01\x02\x00 hello\r\n\r\n"},
      {"HugeHeaderLine", "huge header line",
       "POST / HTTP/1.1\r\nX-Long: " + std::string(100000, 'a') + "\r\n\r\n"},
  };
}

// Inherits the fixture, so each index gets a server of its own and one broken message cannot
// affect the next case.
class BrokenMessages : public Hostile, public ::testing::WithParamInterface<size_t> {};

TEST_P(BrokenMessages, AreSurvived) {
  // Taken as a copy, since the vector is a temporary and a reference into it would dangle.
  const BrokenMessage message = broken_messages().at(GetParam());
  raw_exchange(message.bytes);  // may get a fault or a closed connection; either is fine
  expect_alive(message.what);
}

INSTANTIATE_TEST_SUITE_P(Hostile, BrokenMessages,
                         ::testing::Range<size_t>(0, broken_messages().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           // Uses the same index as the test body, so name and message belong
                           // together.
                           return std::string(broken_messages().at(info.param).name);
                         });

// A connection that sends nothing, or stops in the middle of a request, is given up on after the
// idle limit, and the next client is served then.
class StalledConnection : public Hostile, public ::testing::WithParamInterface<bool> {};

TEST_P(StalledConnection, IsDroppedAndOthersAreServed) {
  const bool half_sent = GetParam();
  // Connected before the health check, so the server takes this connection first and the check has
  // to wait behind it.
  const int stalled = connect_loopback();
  ASSERT_GE(stalled, 0);
  if (half_sent) {
    // Claims a body of 500 bytes and sends 5 of them.
    const std::string partial =
        "POST / HTTP/1.1\r\nHost: localhost\r\nContent-Length: 500\r\n\r\n<?xml";
    ASSERT_GT(send(stalled, partial.data(), partial.size(), MSG_NOSIGNAL), 0);
  }
  const auto start = std::chrono::steady_clock::now();
  expect_alive(half_sent ? "a half-sent connection" : "a silent connection");
  const double waited =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // An upper bound for the whole wait, in seconds, and not the server's idle limit itself.
  EXPECT_LT(waited, 120) << "the server did not give up on the stalled connection";
  // Closed only after the check. Closing earlier would free the server at once, and the idle limit
  // would not be tested.
  close(stalled);
}

INSTANTIATE_TEST_SUITE_P(Hostile, StalledConnection, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "HalfSent" : "Silent");
                         });

TEST_F(Hostile, ThousandDroppedConnectionsLeaveTheServerWhole) {
  const pid_t pid = server_->process().pid();
  expect_alive("start");
  const long before = resident_kb(pid);
  for (int i = 0; i < 1000; ++i) {
    const int fd = connect_loopback();
    // A connection that cannot be made is passed over and does not fail the test.
    if (fd >= 0) {
      // Odd rounds send the request line, 17 bytes with its line end, and then hang up; even
      // rounds hang up without a word.
      if (i % 2) send(fd, "POST / HTTP/1.1\r\n", 17, MSG_NOSIGNAL);
      close(fd);
    }
  }
  expect_alive("a thousand dropped connections");
  // 10 MB over a thousand connections allows about 10 kB for each, so keeping more than that per
  // connection would fail here.
  EXPECT_LT(resident_kb(pid) - before, 10 * 1024);
}

// Connections that never send a byte reach the server only once their client has been silent for
// the whole transfer time; the server drops each then at once, instead of waiting the transfer
// time again for every one of them in turn.
TEST_F(Hostile, SilentConnectionsAreDroppedWhenTheyReachTheServer) {
  constexpr int kSilent = 40;
  std::vector<int> silent;
  for (int i = 0; i < kSilent; ++i) {
    const int fd = connect_loopback();
    ASSERT_GE(fd, 0);
    silent.push_back(fd);
  }
  // Each one ends when the server closes it. Waited for one after another, they would take
  // kSilent transfer times.
  int closed = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const int fd : silent) {
    pollfd p{fd, POLLIN, 0};
    const auto waited = std::chrono::steady_clock::now() - start;
    const int left =
        45000 -
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count());
    char byte;
    if (left > 0 && poll(&p, 1, left) == 1 && recv(fd, &byte, 1, 0) <= 0) ++closed;
    close(fd);
  }
  EXPECT_EQ(closed, kSilent);
  expect_alive("silent connections");
}

TEST_F(Hostile, LargeRequestsReleaseTheirMemory) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer keeps freed memory in quarantine";
#endif
  const pid_t pid = server_->process().pid();
  std::string items;
  for (int i = 0; i < 200000; ++i) items += "<item>" + std::to_string(i) + ".5</item>";
  const std::string request = forecast(
      1, 200000, 1, 10,
      "<vdInputMatrix xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double[200000]\">" +
          items + "</vdInputMatrix>");
  ASSERT_EQ(post(request).status, 200);
  // The baseline is read after the first large request, because the allocator may hold on to some
  // of that memory for reuse. What must not happen is that later requests add to it.
  const long after_first = resident_kb(pid);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(post(request).status, 200);
  // The text of one request is about 4 MB, so five that were kept would come to about 20 MB and
  // break the 16 MB bound.
  EXPECT_LT(resident_kb(pid) - after_first, 16 * 1024);
}

}  // namespace
}  // namespace orva_test
