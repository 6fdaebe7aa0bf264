// DoubleArray: its own operations, and its wire form written to and read from memory.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "contract/double_text.h"
#include "contract/endpoint.h"
#include "contract/orva_soap.h"

namespace {

class Context : public ::testing::Test {
 protected:
  void SetUp() override {
    orva::bind_service_namespaces(&ns_, orva::kDefaultEndpoint);
    orva::endpoint_setup(&soap_, &ns_);
  }
  void TearDown() override {
    soap_destroy(&soap_);
    soap_end(&soap_);
    soap_done(&soap_);
  }
  // Writes `output` as the answer element, the way the dispatch writes it.
  std::string write(const Orva__CalcOutput& output) {
    std::ostringstream out;
    soap_.os = &out;
    EXPECT_EQ(soap_write_Orva__CalcOutput(&soap_, &output), SOAP_OK);
    soap_.os = nullptr;
    return out.str();
  }
  // Writes an answer whose output matrix holds values[0..n).
  std::string write_outputs(const double* values, int n) {
    Orva__CalcOutput output;
    soap_default_Orva__CalcOutput(&soap_, &output);
    output.vdOutputMatrix.resize(n);
    for (int i = 0; i < n; ++i) output.vdOutputMatrix[i] = values[i];
    return write(output);
  }
  // Reads the answer element that `xml` holds after its XML declaration.
  bool read_back(const std::string& xml, Orva__CalcOutput* back) {
    soap_default_Orva__CalcOutput(&soap_, back);
    return read(xml.substr(xml.find("<Orva:CalcOutput")), back);
  }
  // Counts `output` as the message of an answer and then writes it, as the dispatch does: the
  // items of each array as written, each array's items closed by '|' (and the written size
  // checked against the count).
  std::string counted_items(const Orva__CalcOutput& output) {
    soap_begin(&soap_);
    soap_serialize_Orva__CalcOutput(&soap_, &output);
    EXPECT_EQ(soap_begin_count(&soap_), SOAP_OK);
    EXPECT_NE(soap_.mode & SOAP_IO_LENGTH, 0) << "the message is counted";
    EXPECT_EQ(soap_put_Orva__CalcOutput(&soap_, &output, "Orva:CalcOutput", nullptr), SOAP_OK);
    EXPECT_EQ(soap_end_count(&soap_), SOAP_OK);
    const auto counted = soap_.count;
    std::ostringstream out;
    soap_.os = &out;
    EXPECT_EQ(soap_begin_send(&soap_), SOAP_OK);
    // What the HTTP head step of a counted message does before its first element: it names the
    // encoding there, as the counting pass did (contract/envelope_style.h).
    EXPECT_EQ(soap_set_attr(&soap_, "SOAP-ENV:encodingStyle",
                            "http://schemas.xmlsoap.org/soap/encoding/", 1),
              SOAP_OK);
    EXPECT_EQ(soap_put_Orva__CalcOutput(&soap_, &output, "Orva:CalcOutput", nullptr), SOAP_OK);
    EXPECT_EQ(soap_end_send(&soap_), SOAP_OK);
    soap_.os = nullptr;
    const std::string xml = out.str();
    EXPECT_EQ(xml.size(), counted);
    std::string items;
    for (const char* tag : {"vdOutputMatrix", "vdVarianceMatrix", "vdDateTime"}) {
      const size_t open = xml.find(std::string("<") + tag);
      if (open != std::string::npos) {
        const size_t begin = xml.find('>', open) + 1;
        const size_t end = xml.find(std::string("</") + tag, begin);
        if (end != std::string::npos) items += xml.substr(begin, end - begin);
      }
      items += '|';
    }
    return items;
  }
  // Reads an answer element inside a SOAP 1.1 envelope, as a client does.
  bool read(const std::string& element, Orva__CalcOutput* output) {
    std::istringstream in(
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:Orva=\"http://localhost:18041\">"
        "<SOAP-ENV:Body>" +
        element + "</SOAP-ENV:Body></SOAP-ENV:Envelope>");
    soap_.is = &in;
    const bool ok = !soap_begin_recv(&soap_) && !soap_envelope_begin_in(&soap_) &&
                    !soap_recv_header(&soap_) && !soap_body_begin_in(&soap_) &&
                    soap_get_Orva__CalcOutput(&soap_, output, "Orva:CalcOutput", nullptr) &&
                    !soap_body_end_in(&soap_) && !soap_envelope_end_in(&soap_) &&
                    !soap_end_recv(&soap_);
    soap_.is = nullptr;
    return ok;
  }
  orva::ServiceNamespaces ns_;
  struct soap soap_;
};

TEST_F(Context, ResizeKeepsValuesAndStorageWhenTheCountStays) {
  DoubleArray a;
  soap_default_Orva__ArrayOfdouble(&soap_, &a);
  EXPECT_EQ(a.__size, 0);
  EXPECT_EQ(a.__ptr, nullptr);
  a.resize(3);
  ASSERT_EQ(a.__size, 3);
  for (int i = 0; i < 3; ++i) a[i] = i + 0.5;
  double* storage = a.__ptr;
  a.resize(3);
  EXPECT_EQ(a.__ptr, storage);
  a.resize(5);
  ASSERT_EQ(a.__size, 5);
  EXPECT_EQ(a[2], 2.5);
  a.resize(2);
  EXPECT_EQ(a.__size, 2);
  EXPECT_EQ(a[1], 1.5);
}

TEST_F(Context, ElementAccessOutsideTheArrayIsReported) {
  DoubleArray a;
  soap_default_Orva__ArrayOfdouble(&soap_, &a);
  a.resize(2);
  a[0] = a[1] = 7;
  for (int bad : {-1, 2, 100}) {
    testing::internal::CaptureStderr();
    a[bad] = 1;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Array index out of bounds\n") << bad;
  }
  EXPECT_EQ(a[0], 7);
  EXPECT_EQ(a[1], 7);
}

TEST_F(Context, EmptyRecordIsThreeDimensionedArraysAndNoStrings) {
  Orva__CalcOutput output;
  soap_default_Orva__CalcOutput(&soap_, &output);
  const std::string xml = write(output);
  const std::string empty = "xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:double[0]\"></";
  EXPECT_NE(xml.find("<vdOutputMatrix " + empty + "vdOutputMatrix>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<vdVarianceMatrix " + empty + "vdVarianceMatrix>"), std::string::npos);
  EXPECT_NE(xml.find("<vdDateTime " + empty + "vdDateTime>"), std::string::npos);
  EXPECT_EQ(xml.find("sSeriesNames"), std::string::npos);
  EXPECT_EQ(xml.find("sModelParam"), std::string::npos);
}

TEST_F(Context, ValuesRoundTripExactlyWithInfinities) {
  const double values[] = {
      HUGE_VAL, -HUGE_VAL, 0.1, -0.0, 1e-308, 4.9e-324, 1.7976931348623157e308, 123456789.123456789,
      -2.5};
  const int n = sizeof values / sizeof values[0];
  const std::string xml = write_outputs(values, n);
  EXPECT_NE(xml.find("SOAP-ENC:arrayType=\"xsd:double[9]\"><item xsi:type=\"xsd:double\">INF</item>"
                     "<item xsi:type=\"xsd:double\">-INF</item>"),
            std::string::npos)
      << xml;

  Orva__CalcOutput back;
  ASSERT_TRUE(read_back(xml, &back)) << xml;
  ASSERT_EQ(back.vdOutputMatrix.__size, n);
  for (int i = 0; i < n; ++i) EXPECT_EQ(back.vdOutputMatrix[i], values[i]) << i;
  EXPECT_EQ(back.vdVarianceMatrix.__size, 0);
}

// A value with the same bits as the one before it is written with a copy of that item's text:
// each item is still its own value's text, and every value reads back bit for bit.
TEST_F(Context, RepeatedValuesAreWrittenAsTheirOwnText) {
  const double values[] = {2.5,       2.5,           2.5,
                           -0.0,      0.0,           0.0,
                           -0.0,      HUGE_VAL,      HUGE_VAL,
                           -HUGE_VAL, std::nan("1"), std::nan("2"),
                           0.1,       0.1,           0.30000000000000004,
                           0.1};
  const int n = sizeof values / sizeof values[0];
  const std::string xml = write_outputs(values, n);
  std::string expected;
  char number[64];
  for (double v : values) {
    number[orva::format_double(v, number)] = '\0';
    expected += std::string("<item xsi:type=\"xsd:double\">") + number + "</item>";
  }
  EXPECT_NE(xml.find(expected + "</vdOutputMatrix>"), std::string::npos) << xml;

  Orva__CalcOutput back;
  ASSERT_TRUE(read_back(xml, &back)) << xml;
  ASSERT_EQ(back.vdOutputMatrix.__size, n);
  for (int i = 0; i < n; ++i) {
    if (std::isnan(values[i])) {
      EXPECT_TRUE(std::isnan(back.vdOutputMatrix[i])) << i;
    } else {
      EXPECT_EQ(std::signbit(back.vdOutputMatrix[i]), std::signbit(values[i])) << i;
      EXPECT_EQ(back.vdOutputMatrix[i], values[i]) << i;
    }
  }
}

// The text of each array of `output` as the one-thread text of its values would be, each
// array's items closed by '|'.
std::string one_thread_items(const Orva__CalcOutput& output) {
  std::string expected;
  char number[64];
  for (const DoubleArray* a :
       {&output.vdOutputMatrix, &output.vdVarianceMatrix, &output.vdDateTime}) {
    for (int i = 0; i < a->__size; ++i) {
      number[orva::format_double(a->__ptr[i], number)] = '\0';
      expected += std::string("<item xsi:type=\"xsd:double\">") + number + "</item>";
    }
    expected += '|';
  }
  return expected;
}

// A message with large arrays is counted and then written, the text of its numbers made once
// during the count (by several threads when the array is large): what is written is what the
// count found, and each item is the one-thread text of its value.
TEST_F(Context, LargeArraysAreWrittenAsCountedWithEveryValueInOrder) {
  for (int n : {50001, 8192 * 4 + 3, 1500}) {
    Orva__CalcOutput output;
    soap_default_Orva__CalcOutput(&soap_, &output);
    output.vdOutputMatrix.resize(n);
    output.vdVarianceMatrix.resize(n / 2);
    double level = 100.0;
    for (int i = 0; i < n; ++i) output.vdOutputMatrix[i] = level += std::sin(i * 0.7) / 3.0;
    // Runs of one value, and zeros of both signs, across the runs of its text.
    for (int i = 0; i < n / 2; ++i)
      output.vdVarianceMatrix[i] = i % 11 == 0 ? (i % 2 ? -0.0 : 0.0) : 1e-3 * (i / 7);
    EXPECT_TRUE(counted_items(output) == one_thread_items(output))
        << n << ": the items differ from one thread's text";
  }
}

// Large arrays of one value each (the fill values) are sent from text that the context keeps from
// one message to the next: whatever the value and the count, in one message or the next, each
// item is its value's text.
TEST_F(Context, ArraysOfOneValueAreWrittenAsTheirOwnText) {
  struct Message {
    int outputs, variances, dates;
    double output, variance, date;
  };
  const Message messages[] = {
      {3000, 3000, 3000, HUGE_VAL, HUGE_VAL, 2.5},  // two arrays share the text, one cannot
      {5000, 4000, 0, -0.0, -0.0, 0},               // longer, of another value
      {2000, 6000, 1500, 0.0, 0.0, 0.0},            // the other zero, then longer in the message
      {3000, 3000, 3000, HUGE_VAL, -HUGE_VAL, HUGE_VAL}};
  for (const Message& m : messages) {
    Orva__CalcOutput output;
    soap_default_Orva__CalcOutput(&soap_, &output);
    output.vdOutputMatrix.resize(m.outputs);
    output.vdVarianceMatrix.resize(m.variances);
    output.vdDateTime.resize(m.dates);
    for (int i = 0; i < m.outputs; ++i) output.vdOutputMatrix[i] = m.output;
    for (int i = 0; i < m.variances; ++i) output.vdVarianceMatrix[i] = m.variance;
    for (int i = 0; i < m.dates; ++i) output.vdDateTime[i] = m.date;
    EXPECT_TRUE(counted_items(output) == one_thread_items(output))
        << m.outputs << " of " << m.output << ": the items differ from one thread's text";
  }
}

TEST_F(Context, ArraysWithoutStorageAreNotWritten) {
  Orva__CalcOutput output;
  soap_default_Orva__CalcOutput(&soap_, &output);
  output.vdOutputMatrix.__size = 4;  // claims values, has none
  const std::string xml = write(output);
  EXPECT_EQ(xml.find("vdOutputMatrix"), std::string::npos) << xml;
}

TEST_F(Context, ReadingAcceptsDoubleAndAnyTypesOnly) {
  struct Case {
    const char* array;
    bool ok;
    int count;
  } cases[] = {
      {"<vdOutputMatrix "
       "SOAP-ENC:arrayType=\"xsd:double[2]\"><item>1</item><item>2</item></vdOutputMatrix>",
       true, 2},
      {"<vdOutputMatrix SOAP-ENC:arrayType=\"xsd:anyType[1]\"><item>1</item></vdOutputMatrix>",
       true, 1},
      {"<vdOutputMatrix SOAP-ENC:arrayType=\"xsd:ur-type[1]\"><item>1</item></vdOutputMatrix>",
       true, 1},
      {"<vdOutputMatrix><item>1</item><item>2</item><item>3</item></vdOutputMatrix>", true, 3},
      {"<vdOutputMatrix SOAP-ENC:arrayType=\"xsd:string[1]\"><item>1</item></vdOutputMatrix>",
       false, 0},
      {"<vdOutputMatrix SOAP-ENC:arrayType=\"xsd:double[1]\"><item>one</item></vdOutputMatrix>",
       false, 0},
      // Items beyond the dimension are dropped, and fewer items still make the dimension.
      {"<vdOutputMatrix "
       "SOAP-ENC:arrayType=\"xsd:double[1]\"><item>1</item><item>2</item></vdOutputMatrix>",
       true, 1},
      {"<vdOutputMatrix SOAP-ENC:arrayType=\"xsd:double[3]\"><item>1</item></vdOutputMatrix>", true,
       3},
      {"<vdOutputMatrix "
       "SOAP-ENC:arrayType=\"xsd:double[999999999999]\"><item>1</item></vdOutputMatrix>",
       false, 0},
  };
  for (const Case& c : cases) {
    const std::string xml = "<Orva:CalcOutput>" + std::string(c.array) + "</Orva:CalcOutput>";
    Orva__CalcOutput back;
    soap_default_Orva__CalcOutput(&soap_, &back);
    EXPECT_EQ(read(xml, &back), c.ok) << c.array;
    if (c.ok) {
      EXPECT_EQ(back.vdOutputMatrix.__size, c.count) << c.array;
    }
  }
}

}  // namespace
