// Reading DoubleArray items: the plain items that the reader takes from the input buffer itself
// must read exactly as the toolkit's own reader reads them, and whatever it leaves to the
// toolkit must still be read (or refused) as before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "contract/endpoint.h"
#include "contract/orva_soap.h"
#include "tests/contract/calc_output_reading.h"

namespace {

const char kSchemaInstance[] = "http://www.w3.org/2001/XMLSchema-instance";
const char kSchema[] = "http://www.w3.org/2001/XMLSchema";

struct Outcome {
  bool ok = false;
  std::vector<double> values;
};

// Reads `array` (the vdOutputMatrix element) inside an answer envelope whose "xsi" and "xsd"
// declarations are `xsi_decl` and `xsd_decl`, as a client reads it.
Outcome read_array(const std::string& array,
                   const std::string& xsi_decl = std::string("xmlns:xsi=\"") + kSchemaInstance +
                                                 "\"",
                   const std::string& xsd_decl = std::string("xmlns:xsd=\"") + kSchema + "\"") {
  orva::ServiceNamespaces ns;
  orva::bind_service_namespaces(&ns, orva::kDefaultEndpoint);
  struct soap soap;
  orva::endpoint_setup(&soap, &ns);
  std::istringstream in(
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" " +
      xsi_decl + " " + xsd_decl +
      " xmlns:Orva=\"http://localhost:18041\"><SOAP-ENV:Body><Orva:CalcOutput>" + array +
      "</Orva:CalcOutput></SOAP-ENV:Body></SOAP-ENV:Envelope>");
  soap.is = &in;
  Outcome out;
  {
    Orva__CalcOutput record;
    out.ok = orva_test::read_calc_output(&soap, &record);
    if (out.ok && record.vdOutputMatrix.__ptr)
      out.values.assign(record.vdOutputMatrix.__ptr,
                        record.vdOutputMatrix.__ptr + record.vdOutputMatrix.__size);
  }
  soap.is = nullptr;
  soap_destroy(&soap);
  soap_end(&soap);
  soap_done(&soap);
  return out;
}

std::string array_of(const std::string& items) {
  return "<vdOutputMatrix xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double[3]\">" +
         items + "</vdOutputMatrix>";
}

bool same_bits(double a, double b) {
  std::uint64_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y || (std::isnan(a) && std::isnan(b));
}

void expect_same(const Outcome& a, const Outcome& b, const std::string& what) {
  ASSERT_EQ(a.ok, b.ok) << what;
  ASSERT_EQ(a.values.size(), b.values.size()) << what;
  for (size_t i = 0; i < a.values.size(); ++i)
    EXPECT_TRUE(same_bits(a.values[i], b.values[i]))
        << what << " at " << i << ": " << a.values[i] << " vs " << b.values[i];
}

// Every item text, in each start tag that the plain path may take, reads as it does in a start tag
// that only the toolkit reads (a blank before the ">").
TEST(DoubleArrayReading, PlainItemsReadAsTheToolkitReadsThem) {
  const char* texts[] = {"1",
                         "-0",
                         "0.1",
                         "5.",
                         "1E5",
                         "2.5e-3",
                         "INF",
                         "-INF",
                         "NaN",
                         "inf",
                         "+INF",
                         "nan",
                         "+1",
                         ".5",
                         " 7 ",
                         "\n8\t",
                         "0x10",
                         "1e400",
                         "-1e400",
                         "1e-400",
                         "4.9E-324",
                         "&#49;",
                         "1<!-- a -->2",
                         "<![CDATA[3]]>",
                         "one",
                         "1,5",
                         "",
                         "99.613915468619467",
                         "1.7976931348623157E+308"};
  const char* tags[] = {"<item>", "<item xsi:type=\"xsd:double\">"};
  const char* slow_tags[] = {"<item >", "<item xsi:type=\"xsd:double\" >"};
  for (const char* text : texts) {
    for (int t = 0; t < 2; ++t) {
      const std::string fast = std::string(tags[t]) + text + "</item>";
      const std::string slow = std::string(slow_tags[t]) + text + "</item>";
      const std::string around = "<item>2</item>";
      expect_same(read_array(array_of(around + fast + around)),
                  read_array(array_of(around + slow + around)), fast);
    }
  }
}

// An item whose text repeats the one before it takes that item's value; texts that only begin
// alike, or go on past the repeated text, are read as their own.
TEST(DoubleArrayReading, RepeatedTextsReadAsTheirOwn) {
  const char* texts[] = {"1.5", "1.5",  "1.55", "1.5",  "15",  "1.5", "1.5E0",
                         "1.5", "-1.5", "1.5",  "0",    "-0",  "-0",  "0",
                         "INF", "INF",  "-INF", "NaN",  "NaN", "2.5", "2.5<!-- x -->",
                         "2.5", "2.50", "2.5",  " 2.5", "2.5"};
  std::string fast, slow;
  int n = 0;
  for (const char* text : texts) {
    fast += std::string("<item xsi:type=\"xsd:double\">") + text + "</item>";
    slow += std::string("<item xsi:type=\"xsd:double\" >") + text + "</item>";
    ++n;
  }
  const auto array = [n](const std::string& items) {
    return "<vdOutputMatrix xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double[" +
           std::to_string(n) + "]\">" + items + "</vdOutputMatrix>";
  };
  const Outcome read = read_array(array(fast));
  ASSERT_TRUE(read.ok);
  expect_same(read, read_array(array(slow)), fast);
}

TEST(DoubleArrayReading, ItemFormsThatOnlyTheToolkitTakesStillRead) {
  const struct {
    const char* items;
    bool ok;
    std::vector<double> values;
  } cases[] = {
      {"<item>1</item>\n  <item>2</item>\r\n\t<item>3</item>\n", true, {1, 2, 3}},
      {"<item xsi:type='xsd:double'>1</item><item>2</item><item>3</item>", true, {1, 2, 3}},
      {"<item xsi:type=\"xsd:double\" a=\"b\">1</item><value>2</value><x:item "
       "xmlns:x=\"urn:x\">3</x:item>",
       true,
       {1, 2, 3}},
      {"<!-- note --><item>1</item><?pi x?><item>2</item><item>3</item>", true, {1, 2, 3}},
      {"<item>1</item ><item>2</item><item>3</item>", true, {1, 2, 3}},
      // A position names any place of the dimension; the next item goes after it, and one past
      // the dimension is dropped. Places that no item fills hold 0: the count is the dimension.
      {"<item SOAP-ENC:position=\"[2]\">5</item><item>1</item>", true, {0, 0, 5}},
      {"<item SOAP-ENC:position=\"[1]\">5</item><item>6</item>", true, {0, 5, 6}},
      {"<item>1</item><item SOAP-ENC:position=\"[1]\">5</item><item>6</item>", true, {1, 5, 6}},
      {"<item>1</item><item SOAP-ENC:position=\"[0]\">5</item><item>6</item>", true, {5, 6, 0}},
      {"<item SOAP-ENC:position=\"[2]\">3</item><item SOAP-ENC:position=\"[1]\">2</item>"
       "<item SOAP-ENC:position=\"[0]\">1</item>",
       true,
       {1, 2, 3}},
      {"<item SOAP-ENC:position=\"[0]\">1</item><item SOAP-ENC:position=\"[2]\">3</item>",
       true,
       {1, 0, 3}},
      {"<item>1</item><item>2</item>", true, {1, 2, 0}},
      {"<item SOAP-ENC:position=\"[-2147483648]\">5</item>", false, {}},
      {"<item>1</item><item>2</item><item>3</item><item SOAP-ENC:position=\"[3]\">4</item>",
       false,
       {}},
      {"<item xsi:type=\"xsd:string\">1</item>", false, {}},
      // A prefix on an item does not matter: the local name decides.
      {"<Orva:item>1</Orva:item><x:item xmlns:x=\"urn:x\">2</x:item><item>3</item>",
       true,
       {1, 2, 3}},
      {"<item>1</item><item>2</item><item>3</item><item>4</item>", true, {1, 2, 3}},
      // Multi-referenced items are refused, like multi-referenced arrays.
      {"<item href=\"#v\"/><item>2</item>", false, {}},
      {"<item id=\"v\">1</item><item>2</item>", false, {}},
  };
  for (const auto& c : cases) {
    const Outcome got = read_array(array_of(c.items));
    EXPECT_EQ(got.ok, c.ok) << c.items;
    if (got.ok && c.ok) {
      EXPECT_EQ(got.values, c.values) << c.items;
    }
  }
}

// xsi:type="xsd:double" is taken as it stands only where those prefixes mean the XML Schema
// namespaces; elsewhere the toolkit decides, as before.
TEST(DoubleArrayReading, TypedItemsFollowThePrefixBindingsOfTheMessage) {
  const std::string item = "<item xsi:type=\"xsd:double\">1.5</item>";
  const std::string array = array_of(item + item + item);
  const std::string xsi = std::string("xmlns:xsi=\"") + kSchemaInstance + "\"";
  const std::string xsd = std::string("xmlns:xsd=\"") + kSchema + "\"";
  const struct {
    std::string xsi_decl, xsd_decl;
  } bindings[] = {
      {xsi, xsd},
      {"xmlns:xsi=\"http://www.w3.org/1999/XMLSchema-instance\"",
       "xmlns:xsd=\"http://www.w3.org/1999/XMLSchema\""},
      {xsi, "xmlns:xsd=\"urn:not-the-schema\" xmlns:s=\"http://www.w3.org/2001/XMLSchema\""},
      {"xmlns:xsi=\"urn:not-the-instance\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"",
       xsd},
      {xsi, ""},
  };
  for (const auto& b : bindings) {
    // The same message with items that only the toolkit reads.
    const std::string slow = array_of(
        "<item xsi:type=\"xsd:double\" >1.5</item>"
        "<item xsi:type=\"xsd:double\" >1.5</item>"
        "<item xsi:type=\"xsd:double\" >1.5</item>");
    expect_same(read_array(array, b.xsi_decl, b.xsd_decl), read_array(slow, b.xsi_decl, b.xsd_decl),
                b.xsi_decl + " " + b.xsd_decl);
  }
  EXPECT_TRUE(read_array(array).ok);
  EXPECT_FALSE(read_array(array, xsi, "xmlns:xsd=\"urn:not-the-schema\"").ok);
}

// Many items, so that some straddle the ends of the toolkit's input buffer.
TEST(DoubleArrayReading, LongArraysReadExactlyAcrossBufferEnds) {
  std::mt19937_64 random(11);
  std::vector<double> values;
  std::string items;
  for (int i = 0; i < 50000; ++i) {
    const std::uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isnan(v)) v = 0.25;
    values.push_back(v);
    char text[40];
    std::snprintf(text, sizeof text, "%.17G", v);
    items += (i % 7 == 0 ? "<item>" : "<item xsi:type=\"xsd:double\">") + std::string(text) +
             "</item>" + (i % 5 == 0 ? "\n" : "");
  }
  const Outcome got = read_array(
      "<vdOutputMatrix xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double[50000]\">" +
      items + "</vdOutputMatrix>");
  ASSERT_TRUE(got.ok);
  ASSERT_EQ(got.values.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) ASSERT_TRUE(same_bits(got.values[i], values[i])) << i;
}

}  // namespace
