// The envelope and namespace rules on a real socket: which requests are recognised, which get
// which fault, and how texts travel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace orva_test {
namespace {

// Each test starts its own server on a script of two solvers. The answer 2 to Solvers-Count
// therefore serves throughout as the sign that a request was read and served.
class Wire : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.use_fake_core("solver Alpha 5 1 3 1000 1 1 1 1 16 64\nsolver Beta 0 0 2 50 1 2 1 1 0 0\n");
    server_ = std::make_unique<Server>(env_);
    ASSERT_TRUE(server_->listening());
  }
  // Has to stay above server_: members are destroyed in reverse order, so the server goes before
  // the environment it was given.
  UserEnv env_;
  std::unique_ptr<Server> server_;
};

// The smallest useful request. Tests send it both as their subject and as a probe that the server
// still serves after a bad message.
const std::string kCount = "<Orva:Solvers-Count><iDummy>0</iDummy></Orva:Solvers-Count>";

// The unnamed namespace gives this file its own copy, so the same helper in another test file does
// not clash with it.
bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(Wire, ServiceUriIsTheAddressLetterCaseAside) {
  struct Case {
    const char* what;
    std::string uri;
    bool served;
  } cases[] = {
      {"the address", "http://localhost:18041", true},
      {"upper case", "HTTP://LOCALHOST:18041", true},
      {"mixed case", "http://LocalHost:18041", true},
      {"numeric loopback", "http://127.0.0.1:18041", false},
      {"trailing slash", "http://localhost:18041/", false},
      {"other port", "http://localhost:18042", false},
  };
  for (const Case& c : cases) {
    // The operation element stays the same in every row; only the URI handed to envelope()
    // changes.
    const HttpReply reply = post(envelope(kCount, c.uri));
    if (c.served) {
      EXPECT_EQ(reply.status, 200) << c.what;
      EXPECT_TRUE(has(reply.body, "<Orva:Solvers-CountResponse><iCount>2</iCount>")) << c.what;
    } else {
      EXPECT_EQ(reply.status, 500) << c.what;
      EXPECT_TRUE(has(reply.body, "<faultcode>SOAP-ENV:Client</faultcode>")) << c.what;
      // A wrong namespace is reported as an unknown method, under the name as the client wrote it,
      // prefix included.
      EXPECT_TRUE(
          has(reply.body, "<faultstring>Method 'Orva:Solvers-Count' not implemented</faultstring>"))
          << c.what << ": " << reply.body;
    }
  }
}

TEST_F(Wire, AnyPrefixBoundToTheAddressIsTheServiceNamespace) {
  // The prefix is declared on the operation element itself, so the lookup has to go by the bound
  // URI and not by the letters "Orva".
  const std::string body =
      "<x:Solvers-Count xmlns:x=\"http://localhost:18041\">"
      "<iDummy>0</iDummy></x:Solvers-Count>";
  const HttpReply reply = post(envelope(body));
  EXPECT_EQ(reply.status, 200);
  EXPECT_TRUE(has(reply.body, "<iCount>2</iCount>")) << reply.body;
}

// Here the namespace is right and the name is unknown. The fault is the same as for a known name
// in a wrong namespace.
TEST_F(Wire, UnknownOperationGetsTheUnmatchedFault) {
  const HttpReply reply =
      post(envelope("<Orva:Solver-Explode><iDummy>0</iDummy></Orva:Solver-Explode>"));
  EXPECT_EQ(reply.status, 500);
  EXPECT_TRUE(has(reply.body, "<faultcode>SOAP-ENV:Client</faultcode>"));
  EXPECT_TRUE(
      has(reply.body, "<faultstring>Method 'Orva:Solver-Explode' not implemented</faultstring>"))
      << reply.body;
}

// The type quoted in a mismatch fault is the one written in the request. An item marked xsd:double
// that holds "twelve" gives 'xsd:double'; the same item without a mark gives ''. For the array of
// strings it is the item type from arrayType, and the element named is the array, not the item.
TEST_F(Wire, BrokenRequestsGetFaultsAndTheServerGoesOn) {
  // The two halves wrap whatever stands inside Input, so those rows differ only in the matrix they
  // send.
  const std::string forecast_start =
      "<Orva:Solver-CalculateForecasts><sSolver>Alpha</sSolver><Input>";
  const std::string forecast_end = "</Input></Orva:Solver-CalculateForecasts>";
  struct Case {
    const char* what;
    std::string envelope;
    // Compared as the beginning of the fault code, since the check below leaves out the closing
    // tag. "SOAP-ENV:" in the broken XML row therefore accepts any code with that prefix.
    const char* code;
    const char* text;  // the fault string, or "" where only the code is fixed
  } cases[] = {
      {"broken XML", envelope("<Orva:Solvers-Count><iDummy>0</iDummy></Orva:Solvers-Count"),
       "SOAP-ENV:", ""},
      {"int that is not a number",
       envelope("<Orva:Solver-Name><iSolverIndex>seven</iSolverIndex></Orva:Solver-Name>"),
       "SOAP-ENV:Client", "Data type '' mismatch in element 'iSolverIndex'"},
      {"empty body", envelope(""), "SOAP-ENV:Client", "No XML tag found"},
      {"array of strings",
       envelope(forecast_start +
                "<vdInputMatrix xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:string[1]\">"
                "<item>x</item></vdInputMatrix>" +
                forecast_end),
       "SOAP-ENV:Client", "Data type 'xsd:string' mismatch in element 'vdInputMatrix'"},
      {"item that is not a number",
       envelope(forecast_start +
                "<vdInputMatrix xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double[1]\">"
                "<item xsi:type=\"xsd:double\">twelve</item></vdInputMatrix>" +
                forecast_end),
       "SOAP-ENV:Client", "Data type 'xsd:double' mismatch in element 'item'"},
      {"text item in an untyped array",
       envelope(forecast_start + "<vdInputMatrix><item>twelve</item></vdInputMatrix>" +
                forecast_end),
       "SOAP-ENV:Client", "Data type '' mismatch in element 'item'"},
      {"Input of another type",
       envelope("<Orva:Solver-CalculateForecasts><sSolver>Alpha</sSolver>"
                "<Input xsi:type=\"Orva:CalcOutput\"><iNumInputs>1</iNumInputs></Input>"
                "</Orva:Solver-CalculateForecasts>"),
       "SOAP-ENV:Client", "Data type 'Orva:CalcOutput' mismatch in element 'Input'"},
      {"Input of a type in another namespace",
       envelope("<Orva:Solver-CalculateForecasts><sSolver>Alpha</sSolver>"
                "<Input xmlns:o=\"urn:other\" xsi:type=\"o:CalcInput\"><iNumInputs>1</iNumInputs>"
                "</Input></Orva:Solver-CalculateForecasts>"),
       "SOAP-ENV:Client", "Data type 'o:CalcInput' mismatch in element 'Input'"},
  };
  for (const Case& c : cases) {
    const HttpReply reply = post(c.envelope);
    EXPECT_EQ(reply.status, 500) << c.what << ": " << reply.head;
    EXPECT_TRUE(has(reply.body, std::string("<faultcode>") + c.code))
        << c.what << ": " << reply.body;
    // The broken XML row fixes no text, so its fault string is not compared.
    if (*c.text) {
      EXPECT_TRUE(has(reply.body, std::string("<faultstring>") + c.text + "</faultstring>"))
          << c.what << ": " << reply.body;
    }
    // Sent after every bad request, so that a server left unable to serve is traced to the row
    // that caused it.
    EXPECT_EQ(post(envelope(kCount)).status, 200) << "after " << c.what;
  }
  // The log is not cleared between the rows, so this one look covers all of them.
  EXPECT_EQ(env_.read_fake_log().find("NXSolverCalculateForecasts"), std::string::npos)
      << "no service function runs for a request that cannot be read";
}

// The counterpart of the two type mismatch rows above: CalcInput is accepted when its prefix leads
// to the service namespace, whichever prefix that is, and when no type is given at all. No matrix
// is sent, and the request is still served.
TEST_F(Wire, InputOfItsOwnTypeOrUntypedIsServed) {
  // The third form declares the prefix q on the Input element that uses it, so the declaration
  // must count for the attributes of its own element.
  for (const char* type : {"", " xsi:type=\"Orva:CalcInput\"",
                           " xmlns:q=\"http://localhost:18041\" xsi:type=\"q:CalcInput\""}) {
    env_.clear_fake_log();
    const HttpReply reply = post(envelope(
        std::string("<Orva:Solver-CalculateForecasts><sSolver>Alpha</sSolver><Input") + type +
        "><iNumInputs>1</iNumInputs><iInputLen>3</iInputLen><iNumOutputs>1</iNumOutputs>"
        "<iForecastLen>1</iForecastLen></Input></Orva:Solver-CalculateForecasts>"));
    EXPECT_EQ(reply.status, 200) << type << ": " << reply.body;
    // ni and len are the iNumInputs and iInputLen of the request, which shows that Input was read
    // and not just tolerated.
    EXPECT_TRUE(has(env_.read_fake_log(), "NXSolverCalculateForecasts \"Alpha\" ni=1 len=3"))
        << type;
  }
}

TEST_F(Wire, AnswerCarriesNoHeaderWhateverTheRequestCarried) {
  // Written out in full because the message needs a Header before its Body.
  const std::string with_header =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:Orva=\"http://localhost:18041\" xmlns:h=\"urn:h\">"
      "<SOAP-ENV:Header><h:Trace>42</h:Trace></SOAP-ENV:Header>"
      "<SOAP-ENV:Body>" +
      kCount + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
  const HttpReply reply = post(with_header);
  EXPECT_EQ(reply.status, 200) << reply.body;
  EXPECT_TRUE(has(reply.body, "<iCount>2</iCount>")) << reply.body;
  // Looks for the bare word, so a Header under any prefix would fail, and so would an empty one.
  EXPECT_FALSE(has(reply.body, "Header")) << reply.body;
}

// With empty brackets in arrayType there is no declared size, so the items themselves set the
// count: three items give three values. Where a size is declared, that size is the count instead,
// as the rows of AuditedDeviations show.
TEST_F(Wire, ArrayWithoutDimensionReadsItsItems) {
  env_.clear_fake_log();
  const HttpReply reply = post(envelope(
      "<Orva:Solver-CalculateForecasts><sSolver>Alpha</sSolver><Input><iNumInputs>1</iNumInputs>"
      "<iInputLen>3</iInputLen><iNumOutputs>1</iNumOutputs><iForecastLen>1</iForecastLen>"
      "<vdInputMatrix xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double[]\">"
      "<item>1.5</item><item>2.5</item><item>3.5</item></vdInputMatrix></Input>"
      "</Orva:Solver-CalculateForecasts>"));
  EXPECT_EQ(reply.status, 200) << reply.body;
  EXPECT_TRUE(has(env_.read_fake_log(), "in=[1.5,2.5,3.5]")) << env_.read_fake_log();
}

// A message whose root is no SOAP 1.1 Envelope gets the VersionMismatch fault, in SOAP 1.1; bytes
// that are no XML at all are dropped. The server goes on either way.
TEST_F(Wire, MessagesThatAreNoSoap11EnvelopeGetTheVersionMismatchFault) {
  // Without prefixes, for the last message below, whose Envelope and Body are in no namespace at
  // all.
  const std::string body = "<Body>" + kCount + "</Body>";
  // The right name in a wrong namespace fails just as a wrong name does; the third message is the
  // SOAP 1.2 envelope. Some of them use the prefix Orva without declaring it, and the answer must
  // still be the version fault and not a complaint about the operation inside.
  const std::string mismatches[] = {
      "<a/>",
      "<?xml version=\"1.0\"?><x:Other xmlns:x=\"urn:other\">" + kCount + "</x:Other>",
      "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" "
      "xmlns:Orva=\"http://localhost:18041\"><e:Body>" +
          kCount + "</e:Body></e:Envelope>",
      "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"urn:other\"><e:Body>" + kCount +
          "</e:Body></e:Envelope>",
      "<Envelope>" + body + "</Envelope>",
  };
  for (const std::string& request : mismatches) {
    const HttpReply reply = post(request);
    EXPECT_EQ(reply.status, 500) << request;
    EXPECT_TRUE(has(reply.body, "<faultcode>SOAP-ENV:VersionMismatch</faultcode>"))
        << request << ": " << reply.body;
    // The fault uses the SOAP 1.1 namespace even when the request came as SOAP 1.2.
    EXPECT_TRUE(has(reply.body, "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""))
        << reply.body;
    EXPECT_EQ(post(envelope(kCount)).status, 200) << "after " << request;
  }
  // Any status but 200 will do here, including the 0 that post() reports when no answer comes.
  EXPECT_NE(post("hello there").status, 200);
  EXPECT_EQ(post(envelope(kCount)).status, 200) << "after text that is no XML";
}

// Children are found by their local names: neither their order nor their prefix matters, even one
// bound to a foreign namespace. What is missing becomes null for the text and 0 for an int, so a
// request with only iInputLen 2 is logged as null 0 2 0 0.
TEST_F(Wire, ChildrenInAnyOrderExtrasSkippedMissingDefaulted) {
  struct Case {
    const char* what;
    std::string body;
    // The four numbers are 1, 2, 3 and 4 wherever all children are sent, so two swapped arguments
    // would show in the log.
    std::string logged;
  } cases[] = {
      {"table order",
       "<Orva:Solver-MaxBufferLen><sSolver>Alpha</sSolver><iNumInputs>1</iNumInputs>"
       "<iInputLen>2</iInputLen><iNumOutputs>3</iNumOutputs><iForecastLen>4</iForecastLen>"
       "</Orva:Solver-MaxBufferLen>",
       "NXSolverMaxBufferLen \"Alpha\" 1 2 3 4"},
      {"reversed",
       "<Orva:Solver-MaxBufferLen><iForecastLen>4</iForecastLen><iNumOutputs>3</iNumOutputs>"
       "<iInputLen>2</iInputLen><iNumInputs>1</iNumInputs><sSolver>Alpha</sSolver>"
       "</Orva:Solver-MaxBufferLen>",
       "NXSolverMaxBufferLen \"Alpha\" 1 2 3 4"},
      {"extra child",
       "<Orva:Solver-MaxBufferLen><sSolver>Alpha</sSolver><colour>blue</colour>"
       "<iNumInputs>1</iNumInputs><iInputLen>2</iInputLen><iNumOutputs>3</iNumOutputs>"
       "<iForecastLen>4</iForecastLen></Orva:Solver-MaxBufferLen>",
       "NXSolverMaxBufferLen \"Alpha\" 1 2 3 4"},
      {"missing children",
       "<Orva:Solver-MaxBufferLen><iInputLen>2</iInputLen></Orva:Solver-MaxBufferLen>",
       "NXSolverMaxBufferLen null 0 2 0 0"},
      {"children qualified with the operation's prefix",
       "<Orva:Solver-MaxBufferLen><Orva:sSolver>Alpha</Orva:sSolver><Orva:iNumInputs>1"
       "</Orva:iNumInputs><Orva:iInputLen>2</Orva:iInputLen><Orva:iNumOutputs>3</Orva:iNumOutputs>"
       "<Orva:iForecastLen>4</Orva:iForecastLen></Orva:Solver-MaxBufferLen>",
       "NXSolverMaxBufferLen \"Alpha\" 1 2 3 4"},
      {"children with a prefix of their own",
       "<Orva:Solver-MaxBufferLen xmlns:p=\"urn:p\"><p:sSolver>Alpha</p:sSolver><iNumInputs>1"
       "</iNumInputs><p:iInputLen>2</p:iInputLen><iNumOutputs>3</iNumOutputs>"
       "<iForecastLen>4</iForecastLen></Orva:Solver-MaxBufferLen>",
       "NXSolverMaxBufferLen \"Alpha\" 1 2 3 4"},
  };
  for (const Case& c : cases) {
    // Five of the six rows expect the very same log line. Without the clearing, the first of them
    // would satisfy the other four.
    env_.clear_fake_log();
    const HttpReply reply = post(envelope(c.body));
    EXPECT_EQ(reply.status, 200) << c.what;
    EXPECT_TRUE(has(env_.read_fake_log(), c.logged)) << c.what << ": " << env_.read_fake_log();
  }
}

TEST_F(Wire, AnySoapActionOrNoneIsServed) {
  // The null pointer stands for a request without the header, which differs from the first entry,
  // a header holding an empty quoted string.
  const char* actions[] = {"\"\"", "\"urn:whatever#Solvers-Count\"", "nonsense", nullptr};
  for (const char* action : actions) {
    const HttpReply reply = post(envelope(kCount), action);
    // The null entry must not be streamed as a C string, hence the words in its place.
    EXPECT_EQ(reply.status, 200) << (action ? action : "(no header)");
    EXPECT_TRUE(has(reply.body, "<iCount>2</iCount>"));
  }
}

TEST_F(Wire, AnswerEnvelopeForm) {
  const HttpReply reply = post(envelope(kCount));
  // rfind with position 0 can only match at the very start, so nothing may come before the XML
  // declaration, and exactly one newline separates it from the Envelope.
  EXPECT_EQ(reply.body.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope", 0),
            0u)
      << reply.body;
  // Compared as one string, so the order of the declarations and the single spaces between them
  // are fixed too.
  const std::string declarations =
      "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:Orva=\"http://localhost:18041\"";
  EXPECT_TRUE(has(reply.body, declarations)) << reply.body;
  EXPECT_FALSE(has(reply.body, "SOAP-ENV:Header"));
  EXPECT_TRUE(has(reply.head, "Content-Length:"));
}

TEST_F(Wire, TextsTravelAsUtf8Unchanged) {
  // Series names carrying a newline, characters beyond ASCII and beyond Latin-1, written as
  // references and as UTF-8 bytes, and the five markup characters: the library receives their
  // UTF-8 bytes, and the answer carries the same bytes back.
  const std::string names =
      "a&#10;b&#233;c&#x20AC;d\xE2\x82\xAC\xF0\x9F\x93\x88&amp;&lt;&gt;&quot;&apos;";
  // The literals are split before c and d because both are hexadecimal digits: written together,
  // "\xA9c" would be read as one longer escape.
  const std::string bytes =
      "a\nb\xC3\xA9"
      "c\xE2\x82\xAC"
      "d\xE2\x82\xAC\xF0\x9F\x93\x88&<>\"'";
  // The answer escapes only the ampersand and the two angle brackets. Quotes and the newline come
  // back as plain characters, though the request wrote them as references.
  const std::string written =
      "a\nb\xC3\xA9"
      "c\xE2\x82\xAC"
      "d\xE2\x82\xAC\xF0\x9F\x93\x88&amp;&lt;&gt;\"'";
  const std::string body =
      "<Orva:Solver-CalculateForecasts><sSolver>Alpha</sSolver><Input><iNumInputs>1</iNumInputs>"
      "<iInputLen>3</iInputLen><iNumOutputs>1</iNumOutputs><iForecastLen>1</iForecastLen>"
      "<sSeriesNames>" +
      names +
      "</sSeriesNames>"
      "<vdInputMatrix xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double[3]\">"
      "<item>1</item><item>2</item><item>3</item></vdInputMatrix></Input>"
      "</Orva:Solver-CalculateForecasts>";
  const HttpReply reply = post(envelope(body));
  EXPECT_EQ(reply.status, 200);
  EXPECT_TRUE(has(reply.body, "<sSeriesNames>" + written + "</sSeriesNames>")) << reply.body;
  // The log shows the text as the library got it, with all references resolved.
  EXPECT_TRUE(has(env_.read_fake_log(), "names=\"" + bytes + "\"")) << env_.read_fake_log();
}

// Outside the fixture because it needs a solver whose name holds a euro sign. The name has to
// survive both ways: from the library into an answer, and from a request to the library.
TEST(WireTexts, SolverNamesBeyondLatin1ComeBackWhole) {
  UserEnv env;
  env.use_fake_core("solver Prognose\xE2\x82\xAC 5 1 3 1000 1 1 1 1 16 64\n");
  Server server(env);
  ASSERT_TRUE(server.listening());
  const HttpReply name =
      post(envelope("<Orva:Solver-Name><iSolverIndex>0</iSolverIndex></Orva:Solver-Name>"));
  EXPECT_TRUE(has(name.body, "<sSolver>Prognose\xE2\x82\xAC</sSolver>")) << name.body;
  // The name as a reference reaches the library as the same bytes.
  env.clear_fake_log();
  // The answer is not looked at; only the name in the log matters here.
  post(envelope(
      "<Orva:Solver-MinInputLen><sSolver>Prognose&#x20AC;</sSolver></Orva:Solver-MinInputLen>"));
  EXPECT_TRUE(has(env.read_fake_log(), "NXSolverMinInputLen \"Prognose\xE2\x82\xAC\""))
      << env.read_fake_log();
}

// Neither copy of the request asks for the connection to be closed, so ending after the first
// answer is the server's own doing.
TEST_F(Wire, OneRequestPerConnection) {
  const std::string one = envelope(kCount);
  const std::string request =
      "POST / HTTP/1.1\r\nHost: localhost\r\nContent-Type: text/xml\r\n"
      "Content-Length: " +
      std::to_string(one.size()) + "\r\n\r\n" + one;
  // Both requests go out together, so the second is already on its way when the first is answered.
  const HttpReply reply = raw_exchange(request + request);
  EXPECT_EQ(reply.status, 200);
  // Counts the response elements. The step of one after each find moves the search past the match,
  // without which it would find the same one for ever.
  size_t answers = 0;
  for (size_t at = 0;
       (at = reply.body.find("<Orva:Solvers-CountResponse>", at)) != std::string::npos; ++at)
    ++answers;
  EXPECT_EQ(answers, 1u) << reply.body;
  // A second answer, even a fault, would bring its own status line into the text after the first
  // head.
  EXPECT_EQ(reply.body.find("HTTP/1.1"), std::string::npos) << "no second answer on the connection";
}

// The request names the host without a port, yet the WSDL must give the full address with port
// 18041, so the endpoint does not simply repeat the Host header.
TEST_F(Wire, WsdlIsServedWithTheDefaultEndpoint) {
  const HttpReply reply = raw_exchange("GET /?wsdl HTTP/1.1\r\nHost: localhost\r\n\r\n");
  EXPECT_EQ(reply.status, 200);
  EXPECT_TRUE(has(reply.body, "targetNamespace=\"http://localhost:18041\""));
  EXPECT_TRUE(has(reply.body, "<SOAP:address location=\"http://localhost:18041\"/>"));
  // The marker must not reach a client, who would take it for the endpoint's address.
  EXPECT_FALSE(has(reply.body, "%{URI}%"));
  EXPECT_TRUE(has(reply.body, "<operation name=\"Solver-CalculateForecasts\">"));
  // The WSDL is not a catch-all answer: a GET for another path must not succeed.
  EXPECT_NE(raw_exchange("GET /other HTTP/1.1\r\nHost: localhost\r\n\r\n").status, 200);
}

// What an outside audit with real SOAP clients found the server doing otherwise than its
// contract and the clients need: one row each, the request and what its answer must (and must
// not) carry.
TEST_F(Wire, AuditedDeviations) {
  // Rows hold whole HTTP messages because some are GET requests, which post() cannot express.
  struct Row {
    const char* deviation;
    std::string request;  // raw HTTP
    int status;
    std::vector<std::string> carries;
    std::vector<std::string> lacks;
    // Has a default so that rows about the answer alone can leave it out.
    std::string logged = "";  // what the solver library received, where it matters
  };
  // Content-Length is taken from the finished envelope and counts bytes, so rows can change their
  // body freely.
  const auto post_of = [](const std::string& body) {
    const std::string e = envelope(body);
    return "POST / HTTP/1.1\r\nHost: localhost\r\nContent-Type: text/xml\r\nSOAPAction: \"\"\r\n"
           "Content-Length: " +
           std::to_string(e.size()) + "\r\n\r\n" + e;
  };
  // Always declares an array of three and a series length of 3, whatever items are given. Rows can
  // thus send too few, too many or misplaced items against a fixed size.
  const auto forecast_with = [&](const std::string& inputs) {
    return post_of(
        "<Orva:Solver-CalculateForecasts><sSolver>Alpha</sSolver><Input><iNumInputs>1</iNumInputs>"
        "<iInputLen>3</iInputLen><iNumOutputs>1</iNumOutputs><iForecastLen>1</iForecastLen>"
        "<vdInputMatrix xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double[3]\">" +
        inputs + "</vdInputMatrix></Input></Orva:Solver-CalculateForecasts>");
  };
  // Positions count from 0: at(2, "3") puts the value 3 into the third place.
  const auto at = [](int position, const char* value) {
    return "<item SOAP-ENC:position=\"[" + std::to_string(position) + "]\">" + value + "</item>";
  };
  // Too large for an int and, with 5000 digits, for a double as well, whose largest value has 309.
  // One text thus serves both the int and the item row.
  const std::string digits(5000, '7');
  // Runs from the last namespace declaration to a Body start tag that closes at once. A match
  // therefore shows that encodingStyle stands on the Envelope and that the Body has no attributes.
  const std::string styled_envelope =
      "xmlns:Orva=\"http://localhost:18041\" "
      "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body>";
  // The matrix rows draw a line between absent and unreadable values. A place no item fills holds
  // 0: items at 0 and 2 give [1,0,3], and two items for three places give [1,2,0]. A fourth item
  // is dropped. But an item that is present and empty, nil or out of range is a fault and never
  // becomes 0.
  const Row rows[] = {
      {"a bool names the schema type of the WSDL (suds, SOAP::Lite)",
       post_of("<Orva:Server-IsActive><iDummy>0</iDummy></Orva:Server-IsActive>"),
       200,
       {"<bResult xsi:type=\"xsd:boolean\">true</bResult>"},
       {"xsi:type=\"boolean\""}},
      {"the WSDL imports the SOAP encoding schema from the server (zeep offline)",
       "GET /?wsdl HTTP/1.1\r\nHost: localhost\r\n\r\n",
       200,
       {"<import namespace=\"http://schemas.xmlsoap.org/soap/encoding/\" "
        "schemaLocation=\"http://localhost:18041/?xsd=soap-encoding\"/>"},
       {}},
      {"the server serves that schema",
       "GET /?xsd=soap-encoding HTTP/1.1\r\nHost: localhost\r\n\r\n",
       200,
       {"targetNamespace=\"http://schemas.xmlsoap.org/soap/encoding/\"",
        "<xs:complexType name=\"Array\">", "<xs:attribute name=\"arrayType\""},
       {}},
      {"the Envelope start tag names the encoding, the Body does not",
       post_of("<Orva:Solvers-Count><iDummy>0</iDummy></Orva:Solvers-Count>"),
       200,
       {styled_envelope},
       {"<SOAP-ENV:Body SOAP-ENV:encodingStyle"}},
      {"so does a fault's",
       post_of("<Orva:Solvers-Nothing/>"),
       500,
       {styled_envelope},
       {"<SOAP-ENV:Body SOAP-ENV:encodingStyle"}},
      {"positions in reverse order fill their places",
       forecast_with(at(2, "3") + at(1, "2") + at(0, "1")),
       200,
       {},
       {"<faultstring>"},
       "in=[1,2,3]"},
      {"a position may skip a place, which holds 0",
       forecast_with(at(0, "1") + at(2, "3")),
       200,
       {},
       {"<faultstring>"},
       "in=[1,0,3]"},
      {"items beyond the declared size are dropped",
       forecast_with("<item>1</item><item>2</item><item>3</item><item>4</item>"),
       200,
       {},
       {"<faultstring>"},
       "in=[1,2,3]"},
      {"the count is the declared size",
       forecast_with("<item>1</item><item>2</item>"),
       200,
       {},
       {"<faultstring>"},
       "in=[1,2,0]"},
      {"an empty int does not fit its type",
       post_of("<Orva:Solver-Name><iSolverIndex></iSolverIndex></Orva:Solver-Name>"),
       500,
       {"<faultstring>Data type '' mismatch in element 'iSolverIndex'</faultstring>"},
       {}},
      {"a nil int does not fit its type",
       post_of("<Orva:Solver-Name><iSolverIndex xsi:nil=\"true\"/></Orva:Solver-Name>"),
       500,
       {"<faultstring>Data type '' mismatch in element 'iSolverIndex'</faultstring>"},
       {}},
      {"a 5000-digit int does not fit its type",
       post_of("<Orva:Solver-Name><iSolverIndex>" + digits + "</iSolverIndex></Orva:Solver-Name>"),
       500,
       {"<faultstring>Data type '' mismatch in element 'iSolverIndex'</faultstring>"},
       {}},
      {"an empty item does not fit its type",
       forecast_with("<item></item><item>2</item><item>3</item>"),
       500,
       {"<faultstring>Data type '' mismatch in element 'item'</faultstring>"},
       {}},
      {"a nil item does not fit its type",
       forecast_with("<item xsi:nil=\"true\"/><item>2</item><item>3</item>"),
       500,
       {"<faultstring>Data type '' mismatch in element 'item'</faultstring>"},
       {}},
      {"a 5000-digit item does not fit its type",
       forecast_with("<item>" + digits + "</item><item>2</item><item>3</item>"),
       500,
       {"<faultstring>Data type '' mismatch in element 'item'</faultstring>"},
       {}},
  };
  for (const Row& row : rows) {
    // Two rows expect in=[1,2,3], so the line of the first must be gone before the second is
    // checked.
    env_.clear_fake_log();
    const HttpReply reply = raw_exchange(row.request);
    // Looked at before the answer, and only in rows that name a call; the others say nothing about
    // the library.
    if (!row.logged.empty()) {
      EXPECT_TRUE(has(env_.read_fake_log(), row.logged))
          << row.deviation << ": " << env_.read_fake_log();
    }
    EXPECT_EQ(reply.status, row.status) << row.deviation << ": " << reply.head;
    for (const std::string& part : row.carries)
      EXPECT_TRUE(has(reply.body, part)) << row.deviation << ": no " << part << " in\n"
                                         << reply.body;
    // Keeps out the older form beside the new one, and shows for the served matrix rows that the
    // answer holds no fault string.
    for (const std::string& part : row.lacks)
      EXPECT_FALSE(has(reply.body, part)) << row.deviation << ": " << part << " in\n" << reply.body;
  }
}

}  // namespace
}  // namespace orva_test
