// The message rules as a reader of answers meets them: one budget for all arrays and texts of a
// message, and the envelope bound, checked on the bytes as they arrive however they are split.
#include "contract/message_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "contract/endpoint.h"
#include "contract/orva_soap.h"
#include "tests/contract/calc_output_reading.h"

namespace {

// The answer's bytes, handed to the toolkit `step` bytes at a time.
struct Input {
  std::string bytes;
  // Offset of the next byte to hand over. It only grows and stops at bytes.size(), so the
  // subtraction in read_input cannot wrap around.
  std::size_t at = 0;
  // Most bytes given per call. It has to be above zero: with 0 read_input would return 0 at once,
  // which the toolkit takes as the end of the input.
  std::size_t step = 0;
};

// Stands in for the toolkit's socket read. soap->user must point to a live Input while the toolkit
// reads. Once all bytes are handed over it returns 0, the toolkit's sign that no more will come.
size_t read_input(struct soap* soap, char* buf, size_t n) {
  auto* in = static_cast<Input*>(soap->user);
  // The smallest of the room offered, the step and what is left. With a step of 7 and 10 bytes
  // left, the calls return 7, then 3, then 0.
  size_t k = std::min(n, std::min(in->step, in->bytes.size() - in->at));
  std::memcpy(buf, in->bytes.data() + in->at, k);
  in->at += k;
  return k;
}

// What the last reading gave. After a series of readings it describes the one that failed, or the
// final one if all succeeded.
struct Outcome {
  bool ok = false;
  int error = 0;
  // Stays 0 when the reading failed, so a count is never taken from a half-read record.
  int values = 0;   // items read into vdOutputMatrix
  std::string why;  // the rules' refusal, if any
};

// Reads `answer` (an HTTP answer) as a client reads a CalcOutput, on one context with `budget`
// bytes for each message, `times` times in a row.
Outcome read_answer(const std::string& answer, std::size_t budget, std::size_t step,
                    int times = 1) {
  // Declared before the context because the context uses ns.table until soap_done; the table has
  // to outlive it.
  orva::ServiceNamespaces ns;
  orva::bind_service_namespaces(&ns, orva::kDefaultEndpoint);
  struct soap soap;
  soap_init(&soap);
  soap_set_mode(&soap, SOAP_C_UTFSTRING);
  orva::install_message_rules(&soap, budget);
  soap_set_namespaces(&soap, ns.table);
  // From here the toolkit takes its bytes from the Input in soap.user, so no connection is needed
  // and the test alone decides where the pieces end.
  soap.frecv = read_input;
  Outcome out;
  for (int i = 0; i < times; ++i) {
    // A new Input for each round, starting again at the first byte. The context is the one thing
    // that carries over between rounds, so anything the rules failed to reset would show in the
    // next round.
    Input in{answer, 0, step};
    soap.user = &in;
    Orva__CalcOutput record;
    out.ok = orva_test::read_calc_output(&soap, &record);
    out.error = soap.error;
    // Copied into a std::string now, before the context is cleaned up below, so that the outcome
    // does not depend on the context's memory.
    if (const char* why = orva::message_refusal_text(&soap)) out.why = why;
    out.values = out.ok ? record.vdOutputMatrix.__size : 0;
    // Frees what the toolkit allocated for this message, objects first and then the rest. The
    // arrays of record belong to the context, so they must not be used after this.
    soap_destroy(&soap);
    soap_end(&soap);
    // Stops here so that a later round cannot overwrite the failure.
    if (!out.ok) break;
  }
  soap_done(&soap);
  return out;
}

// An array whose declared dimension matches its items, which carry no type of their own. For n = 2
// the values are 0.5 and 1.5.
std::string items(const char* name, int n) {
  std::string xml = std::string("<") + name +
                    " xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double[" +
                    std::to_string(n) + "]\">";
  for (int i = 0; i < n; ++i) xml += "<item>" + std::to_string(i) + ".5</item>";
  return xml + "</" + name + ">";
}

// The items as this service writes them, each with its type.
std::string typed_items(const char* name, int n,
                        const char* array_type = " xsi:type=\"SOAP-ENC:Array\"") {
  // With an empty array_type the array has no xsi:type, so the first xsi:type after it is the one
  // on its first item. The cases about the last allowed name depend on that.
  std::string xml = std::string("<") + name + array_type + " SOAP-ENC:arrayType=\"xsd:double[" +
                    std::to_string(n) + "]\">";
  for (int i = 0; i < n; ++i)
    xml += "<item xsi:type=\"xsd:double\">" + std::to_string(i) + ".5</item>";
  return xml + "</" + name + ">";
}

std::string answer(const std::string& record, const std::string& envelope_attributes = "",
                   const std::string& after_record = "") {
  // The envelope's start tag already has five namespace declarations, which the counts in the
  // tests include. The arguments go in as raw markup, unescaped, so a case can put any bytes
  // there; after_record lands inside the Body, behind the CalcOutput element.
  const std::string body =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:Orva=\"http://localhost:18041\"" +
      envelope_attributes + "><SOAP-ENV:Body><Orva:CalcOutput>" + record + "</Orva:CalcOutput>" +
      after_record + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
  // The length is taken from the finished body, so it stays right whatever markup a case adds.
  return "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

constexpr std::size_t kBudget = 16 * 1024;  // 2048 doubles

// A double takes 8 bytes of the 16384: 1500 values are 12000 and fit, twice that is 24000 and does
// not, while three arrays of 600 make 14400 and fit. Texts draw on the same sum: 10240 bytes fit
// alone, but not beside 12000. The dimension of 5000 stands for 40000 bytes and is refused
// although a single item follows.
TEST(MessageBudget, AllArraysAndTextsOfOneMessageShareIt) {
  const std::string text_10k = "<sModelParam>" + std::string(10 * 1024, 'p') + "</sModelParam>";
  const struct {
    const char* what;
    std::string record;
    bool ok;
  } cases[] = {
      {"one array of 1500 values", items("vdOutputMatrix", 1500), true},
      {"two arrays of 1500 values", items("vdOutputMatrix", 1500) + items("vdVarianceMatrix", 1500),
       false},
      {"three arrays of 600 values",
       items("vdOutputMatrix", 600) + items("vdVarianceMatrix", 600) + items("vdDateTime", 600),
       true},
      {"a text of 10 KiB", text_10k, true},
      {"a text of 20 KiB", "<sModelParam>" + std::string(20 * 1024, 'p') + "</sModelParam>", false},
      {"a text of 10 KiB and 1500 values", text_10k + items("vdOutputMatrix", 1500), false},
      {"two texts of 10 KiB",
       text_10k + "<sSeriesNames>" + std::string(10 * 1024, 'n') + "</sSeriesNames>", false},
      {"an attribute value of 10 KiB",
       "<sModelParam a=\"" + std::string(10 * 1024, 'a') + "\">p</sModelParam>", true},
      {"an attribute value of 20 KiB",
       "<sModelParam a=\"" + std::string(20 * 1024, 'a') + "\">p</sModelParam>", false},
      {"an unquoted attribute value of 20 KiB",
       "<sModelParam a=" + std::string(20 * 1024, 'a') + ">p</sModelParam>", false},
      {"attribute values of 10 KiB and 1500 values",
       "<sModelParam a=\"" + std::string(10 * 1024, 'a') + "\">p</sModelParam>" +
           items("vdOutputMatrix", 1500),
       false},
      {"a dimension beyond the budget, one item",
       "<vdOutputMatrix xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double[5000]\">"
       "<item>1</item></vdOutputMatrix>",
       false},
  };
  for (const auto& c : cases) {
    // The step exceeds the length of each answer here, so only the toolkit's own buffer splits the
    // bytes.
    const Outcome got = read_answer(answer(c.record), kBudget, 65536);
    EXPECT_EQ(got.ok, c.ok) << c.what << " (error " << got.error << ": " << got.why << ")";
  }
  // Each message has the whole budget again.
  const Outcome again = read_answer(answer(items("vdOutputMatrix", 1500)), kBudget, 65536, 3);
  // Three messages of 12000 bytes on one context come to 36000, more than the budget, so this
  // holds only if the count starts again with each message.
  EXPECT_TRUE(again.ok) << again.error;
  EXPECT_EQ(again.values, 1500);
}

TEST(EnvelopeBound, CountsTheSameHoweverTheBytesAreSplit) {
  std::string declarations_64, declarations_65;
  // The numbers keep the prefixes distinct, as XML allows an attribute name only once in a start
  // tag.
  for (int i = 0; i < 65; ++i) {
    const std::string d = " xmlns:p" + std::to_string(i) + "=\"urn:p" + std::to_string(i) + "\"";
    if (i < 59) declarations_64 += d;  // with the envelope's five
    declarations_65 += d;
  }
  std::string attributes_64, attributes_65;
  for (int i = 0; i < 65; ++i) {
    // Single quotes matter: one case below places this whole list inside a double-quoted attribute
    // value, which double quotes would end early.
    const std::string a = " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    if (i < 64) attributes_64 += a;
    attributes_65 += a;
  }
  // 121 distinct names over two elements: with the envelope's five and the array's one, the item
  // type is the message's 128th.
  std::string names_121 = "<x";
  // At 60 the first element is closed and the second opened, giving them 60 and 61 attributes.
  // Both stay within the 64 allowed on one element, so only the number of names in the message can
  // decide these cases.
  for (int i = 0; i < 121; ++i)
    names_121 += (i == 60 ? "/><y n" : " n") + std::to_string(i) + "='1'";
  names_121 += "/>";
  // Follows the markup under test in most cases, so that the reader must get past that markup and
  // still find a record to read.
  const std::string array = items("vdOutputMatrix", 3);
  const std::string typed = typed_items("vdOutputMatrix", 40);
  // Declarations that only a byte below 32 separates: the toolkit's blanks are all of them.
  std::string hidden_declarations = "<x";
  // The escape \x01 ends before the x of xmlns because x is no hexadecimal digit. A name starting
  // with a to f or a digit would be drawn into the escape and change the byte.
  for (int i = 0; i < 65; ++i)
    hidden_declarations +=
        "\x01xmlns:q" + std::to_string(i) + "=\"urn:q" + std::to_string(i) + "\"";
  hidden_declarations += "/>";
  // Each row is a complete HTTP answer and whether it must be read. Many rows come in pairs on
  // either side of a limit, or set real markup against text that only looks like it, so a change
  // to the scanner has to keep both halves.
  const struct {
    const char* what;
    std::string answer;
    bool ok;
  } cases[] = {
      {"64 declarations in all", answer(array, declarations_64), true},
      {"65 declarations in all", answer(array, declarations_65), false},
      {"64 attributes on an element", answer("<x" + attributes_64 + "/>" + array), true},
      {"65 attributes on an element", answer("<x" + attributes_65 + "/>" + array), false},
      {"65 attributes split over two elements",
       answer("<x" + attributes_64 + "/><y a='1'/>" + array), true},
      {"markup in a comment, a CDATA section and an instruction",
       answer("<!-- <x" + attributes_65 + "/> --><y><![CDATA[<x" + attributes_65 +
              "/>]]></y><?pi <x" + attributes_65 + "/> ?>" + array),
       true},
      {"attributes inside an attribute value",
       answer("<x v=\"" + attributes_65 + " id='1'\"/>" + array), true},
      {"an id", answer("<x id=\"a\"/>" + array), false},
      {"an id on the record's array",
       answer("<vdOutputMatrix id=\"v\" xsi:type=\"SOAP-ENC:Array\" "
              "SOAP-ENC:arrayType=\"xsd:double[1]\"><item>1</item></vdOutputMatrix>"),
       false},
      {"a name that starts with id", answer("<x idea=\"a\" xid=\"b\"/>" + array), true},
      // Markup ends where the toolkit ends it, so nothing that it reads hides in a gap.
      {"declarations after control bytes", answer(hidden_declarations + array), false},
      {"a blank after \"<\" before a second element in the Body", answer(array, "", "< x/>"),
       false},
      {"an instruction ends at its first \"?\"",
       answer("<?a?b><x id=\"a1\" href=\"#a2\"/><z q=\"?>\"/>" + array), false},
      {"a comment ends at its first \"--\"", answer("<!-- -- ><x id=\"a\"/> -->" + array), false},
      {"\"<![\" starts character data at the next \"[\"",
       answer("<y><![x[<x id='1'/>]]></y>" + array), true},
      {"a declaration ends at the \">\" that matches its \"<\"",
       answer("<!D <x" + attributes_65 + "/> >" + array), true},
      {"ordinary answer", answer(array), true},
      {"nested and empty elements", answer("<x/><y a='/'><z/><w></w></y>" + array), true},
      {"a second element in the Body", answer(array, "", "<Orva:CalcOutput/>"), false},
      {"a second element in the Body, empty", answer(array, "", "<x></x>"), false},
      {"blanks after the Body's element", answer(array, "", "\n  "), true},
      {"typed items", answer(typed), true},
      {"typed items, then a second element in the Body", answer(typed, "", "<x/>"), false},
      {"an id on a typed item",
       answer("<vdOutputMatrix xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double[2]\">"
              "<item xsi:type=\"xsd:double\">1</item><item xsi:type=\"xsd:double\" "
              "id=\"i\">2</item></vdOutputMatrix>"),
       false},
      {"typed items whose type attribute is the last name the message may have",
       answer(names_121 + typed_items("vdOutputMatrix", 5, "")), true},
      {"typed items whose type attribute is one name too many",
       answer("<z m='1'/>" + names_121 + typed_items("vdOutputMatrix", 5, "")), false},
  };
  for (const auto& c : cases) {
    // One byte at a time puts a break inside every tag, name and quoted value; seven moves the
    // breaks around within them; 65536 leaves the splitting to the toolkit's buffer. The verdict
    // must be the same for all three.
    for (std::size_t step : {std::size_t{65536}, std::size_t{1}, std::size_t{7}}) {
      const Outcome got = read_answer(c.answer, orva::kMaxRequestBytes, step);
      EXPECT_EQ(got.ok, c.ok) << c.what << " in pieces of " << step << " (error " << got.error
                              << ": " << got.why << ")";
    }
  }
}

}  // namespace
