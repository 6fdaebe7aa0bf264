// Reading price files as orva-chart does: the layouts that price sites and charting programs
// export, and a clear message naming the line for everything malformed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/orva-chart/price_file.h"

namespace {

using chart_host::parse_price_text;
using chart_host::PriceSeries;

// Passes short file texts to parse_price_text and checks what comes back through its two output
// arguments, the series on success and the message on failure. One table holds readable layouts,
// where differently written files must give the same kind of dates and floats, and another holds
// broken ones, where the message must begin with the file name and line. A separate test covers
// dates that carry a time. The parser gets the name "p.csv" as a plain argument, and the texts are
// string literals, so the tests write no file to disk.
TEST(PriceFile, LayoutsOfExportedFiles) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<int> dates;
    std::vector<float> close;
    std::vector<float> volume;
    bool open_interest;
  } cases[] = {
      {"plain",
       "Date,Open,High,Low,Close,Volume\n2015-02-17,1,2,0.5,1.5,100\n"
       "2015-02-18,2,3,1.5,2.5,200\n",
       {20150217, 20150218},
       {1.5f, 2.5f},
       {100, 200},
       false},
      {"any order and case, other columns ignored",
       "close,Symbol,DATE,volume,Open,high,Adj Close,low\n1.5,X,2015-02-17,100,1,2,9,0.5\n",
       {20150217},
       {1.5f},
       {100},
       false},
      {"open interest, quoted fields, CRLF, byte-order mark, trailing blank lines",
       "\xEF\xBB\xBF\"Date\",\"Open\",\"High\",\"Low\",\"Close\",\"Volume\",\"Open Interest\"\r\n"
       "\"2015-02-17\",\"1\",\"2\",\"0.5\",\"1.5\",\"100\",\"7\"\r\n\r\n\r\n",
       {20150217},
       {1.5f},
       {100},
       true},
      {"OpenInt and semicolons",
       "Date;Open;High;Low;Close;Volume;OpenInt\n20150217;1;2;0.5;1.5;100;7\n",
       {20150217},
       {1.5f},
       {100},
       true},
      {"<TICKER>-style names and tabs",
       "<DATE>\t<OPEN>\t<HIGH>\t<LOW>\t<CLOSE>\t<VOL>\t<OI>\n20150217\t1\t2\t0.5\t1.5\t100\t7\n",
       {20150217},
       {1.5f},
       {100},
       true},
      {"newest first is put in date order",
       "Date,Open,High,Low,Close,Volume\n02/18/2015,2,3,1.5,2.5,200\n02/17/2015,1,2,0.5,1.5,100\n",
       {20150217, 20150218},
       {1.5f, 2.5f},
       {100, 200},
       false},
      {"slashes and a leap day",
       "Date,Open,High,Low,Close,Volume\n2016/02/29,1,2,0.5,1.5,1e3\n",
       {20160229},
       {1.5f},
       {1000},
       false},
  };
  for (const Case& c : cases) {
    PriceSeries p;
    std::string error;
    // An ASSERT, because the checks below index the first row of the series, which a failed parse
    // need not have filled.
    ASSERT_TRUE(parse_price_text(c.text, "p.csv", &p, &error)) << c.what << ": " << error;
    EXPECT_EQ(p.dates, c.dates) << c.what;
    EXPECT_EQ(p.close, c.close) << c.what;
    EXPECT_EQ(p.volume, c.volume) << c.what;
    EXPECT_EQ(p.has_open_interest, c.open_interest) << c.what;
    // The layouts with an open interest column have the value 7 in their rows, so the expected
    // vector is 7 repeated once per row.
    if (c.open_interest) {
      EXPECT_EQ(p.open_interest, std::vector<float>(p.size(), 7.0f)) << c.what;
    }
    // Checks the length before element 0 is read. Row 0 is the oldest row after sorting: in the
    // newest-first case the file's second line (02/17: 1, 2, 0.5) must land here, so open, high
    // and low have to move together with the dates.
    ASSERT_EQ(p.open.size(), p.size()) << c.what;
    EXPECT_EQ(p.open[0], 1.0f) << c.what;
    EXPECT_EQ(p.high[0], 2.0f) << c.what;
    EXPECT_EQ(p.low[0], 0.5f) << c.what;
  }
}

// Two rows may share a date when their times differ. The date stays in yyyymmdd form and the time
// becomes an hhmmss integer without a leading zero: "09:30" has no seconds and gives 93000,
// "T09:31:15" gives 93115. Both a blank and a T may stand between date and time.
TEST(PriceFile, TimesOfDay) {
  PriceSeries p;
  std::string error;
  ASSERT_TRUE(
      parse_price_text("Date,Open,High,Low,Close,Volume\n"
                       "2015-02-17 09:30,1,1,1,1,1\n2015-02-17T09:31:15,1,1,1,1,1\n",
                       "p.csv", &p, &error))
      << error;
  EXPECT_EQ(p.dates, (std::vector<int>{20150217, 20150217}));
  EXPECT_EQ(p.times, (std::vector<int>{93000, 93115}));
}

TEST(PriceFile, MalformedFilesNameTheLine) {
  const std::string head = "Date,Open,High,Low,Close,Volume\n";
  const std::string row = "2015-02-17,1,2,0.5,1.5,100\n";
  struct Case {
    const char* what;
    std::string text;
    std::string message;  // the whole message starts with "p.csv:"
  } cases[] = {
      {"empty file", "", "p.csv:1: the file is empty"},
      {"only blank lines", "\n \n\r\n", "p.csv:1: the file is empty"},
      {"missing column", "Date,Open,High,Low,Close\n2015-02-17,1,2,0.5,1.5\n",
       "p.csv:1: the header has no Volume column"},
      {"no header at all", "2015-02-17,1,2,0.5,1.5,100\n",
       "p.csv:1: the header has no Date column"},
      {"a column twice", "Date,Open,High,Low,Close,Volume,close\n",
       "p.csv:1: the header names the Close column twice"},
      {"header only", head, "p.csv:2: no price rows after the header"},
      {"text in a number", head + row + "2015-02-18,1,2,0.5,abc,100\n",
       "p.csv:3: \"abc\" in the Close column is not a number"},
      {"missing-value marker", head + "2015-02-18,null,2,0.5,1,100\n",
       "p.csv:2: \"null\" in the Open column is not a number"},
      {"empty value", head + "2015-02-18,1,2,0.5,1,\n", "p.csv:2: the Volume column is empty"},
      {"not a number", head + "2015-02-18,1,2,nan,1,5\n",
       "p.csv:2: \"nan\" in the Low column is not a number"},
      {"beyond the float range", head + "2015-02-18,1,1e39,0.5,1,5\n",
       "p.csv:2: \"1e39\" in the High column is beyond the range of a float"},
      {"beyond the double range", head + "2015-02-18,1,1e999,0.5,1,5\n",
       "p.csv:2: \"1e999\" in the High column is beyond the range of a float"},
      {"infinity spelled out", head + "2015-02-18,1,2,0.5,inf,5\n",
       "p.csv:2: \"inf\" in the Close column is not a number"},
      {"too few fields", head + row + "\n2015-02-19,1,2\n",
       "p.csv:4: 3 fields where the header has 6"},
      {"too many fields", head + "2015-02-19,1,2,3,4,5,6\n",
       "p.csv:2: 7 fields where the header has 6"},
      {"not a date", head + "yesterday,1,2,0.5,1.5,100\n",
       "p.csv:2: \"yesterday\" in the Date column is not a date"},
      {"no such day", head + "2015-02-29,1,2,0.5,1.5,100\n",
       "p.csv:2: \"2015-02-29\" in the Date column is not a date"},
      {"bad time", head + "2015-02-17 25:00,1,2,0.5,1.5,100\n",
       "p.csv:2: \"2015-02-17 25:00\" in the Date column is not a date"},
      {"a date twice", head + row + row, "p.csv:3: \"2015-02-17\" repeats the date"},
      {"out of order", head + row + "2015-02-18,1,2,0.5,1.5,100\n2015-02-16,1,2,0.5,1.5,100\n",
       "p.csv:4: \"2015-02-16\" is out of order (the rows run oldest first)"},
  };
  for (const Case& c : cases) {
    // A new series and message for each case, so a message left by the case before cannot satisfy
    // this one.
    PriceSeries p;
    std::string error;
    EXPECT_FALSE(parse_price_text(c.text, "p.csv", &p, &error)) << c.what;
    // Compares just the start, so a message may go on with more detail. An error shorter than
    // expected, even an empty one, makes substr return what there is, and the comparison then
    // fails without throwing.
    EXPECT_EQ(error.substr(0, c.message.size()), c.message) << c.what << ": " << error;
  }
}

}  // namespace
