// Reading price files as both tools do: one reader, line by line. A bad line ends the reading at
// once, whatever follows it, and a message quotes a short, escaped part of the field.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/test_env.h"
#include "tools/common/csv_reader.h"
#include "tools/orva-chart/price_file.h"

namespace orva_test {
namespace {

using orva_tools::CsvReader;
using orva_tools::quoted;

// Checks the CSV reader on its own, then the chart's stream reader, then both programs, with the
// common rule that reading ends at the first bad line. start_with_bad_line_14 supplies the same
// bad input to the last two stages. EndlessRows feeds it through a stream buffer that counts the
// bytes handed over, and EndlessFile through a named pipe filled by a second thread. Limits on
// bytes given, message length and peak memory show that the rest of the input was neither read nor
// stored.
bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

const std::string kHeader = "Date,Open,High,Low,Close,Volume\n";

// Thirteen good lines, then line 14 with a Close field of `length` bytes that holds control
// bytes.
std::string start_with_bad_line_14(size_t length) {
  std::string text = kHeader;
  for (int day = 0; day < 12; ++day) {
    char line[64];
    std::snprintf(line, sizeof line, "2015-01-%02d,1,2,0.5,1.5,100\n", day + 1);
    text += line;
  }
  // The escape byte, "[31m" and "red" are 8 characters. A message that quotes 60 characters
  // therefore shows these and 52 of the x's, the number that the tests below expect.
  std::string field = "\x1b[31mred";
  field += std::string(length, 'x');
  return text + "2015-02-01,1,2,0.5," + field + ",100\n";
}

// A stream that gives `start` and then good rows without end, counting what it was asked for.
class EndlessRows : public std::streambuf {
 public:
  explicit EndlessRows(std::string start) : chunk_(std::move(start)) { refill(); }
  size_t given() const { return given_; }

 protected:
  // The stream calls this when the buffer is used up. It returns the current character without
  // consuming it and never reports end of file, so a reader that does not stop by itself would
  // loop for good.
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    chunk_.clear();
    for (int i = 0; i < 1000; ++i) chunk_ += "2016-01-01,1,2,0.5,1.5,100\n";
    refill();
    return traits_type::to_int_type(*gptr());
  }

 private:
  // The get pointers point into chunk_, so the string may change only just before they are set
  // again. given_ grows by the whole chunk when it is offered, 27,000 bytes for 1000 good rows,
  // whether or not the reader consumes it.
  void refill() {
    given_ += chunk_.size();
    setg(&chunk_[0], &chunk_[0], &chunk_[0] + chunk_.size());
  }
  std::string chunk_;
  size_t given_ = 0;
};

// The limit of 60 counts characters of the field before escaping, not bytes of the result, and
// "..." appears only when something was cut. Of the two quote marks, just the one used around the
// field gets a backslash.
TEST(CsvReader, QuotesAShortEscapedPartOfAField) {
  const struct {
    std::string field;
    char mark;
    std::string shown;
  } cases[] = {
      {"abc", '"', "\"abc\""},
      {"", '\'', "''"},
      {"a\"b", '"', "\"a\\\"b\""},
      {"it's", '\'', "'it\\'s'"},
      {"tab\there\r\n", '"', "\"tab\\there\\r\\n\""},
      {"\x1b[31m\x7f\x01", '"', "\"\\x1B[31m\\x7F\\x01\""},
      {"back\\slash", '"', "\"back\\\\slash\""},
      {std::string(60, 'x'), '"', "\"" + std::string(60, 'x') + "\""},
      {std::string(61, 'x'), '"', "\"" + std::string(60, 'x') + "...\""},
      {std::string(10000000, 'x'), '"', "\"" + std::string(60, 'x') + "...\""},
      // 59 letters and a two-byte character make 60 characters; a third one is cut whole.
      {std::string(59, 'x') + "\xC3\xA9", '"', "\"" + std::string(59, 'x') + "\xC3\xA9\""},
      {std::string(60, 'x') + "\xC3\xA9", '"', "\"" + std::string(60, 'x') + "...\""},
  };
  for (const auto& c : cases) EXPECT_EQ(quoted(c.field, c.mark), c.shown) << c.shown;
}

TEST(CsvReader, SplitsLinesAndNumbersThem) {
  std::istringstream in("\xEF\xBB\xBF\n  \nA;\"B;C\";\" q\"\"d \"\r\n\n1 ; 2;3\n");
  CsvReader reader(in);
  std::vector<std::string> fields;
  ASSERT_TRUE(reader.read_header(&fields));
  EXPECT_EQ(reader.line(), 3);
  EXPECT_EQ(fields, (std::vector<std::string>{"A", "B;C", "q\"d"}));
  ASSERT_TRUE(reader.read_row(&fields));
  EXPECT_EQ(reader.line(), 5);
  EXPECT_EQ(fields, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_FALSE(reader.read_row(&fields));
  // read_row returns false both at the end of the input and on an error, and an empty error() is
  // what tells the two apart.
  EXPECT_EQ(reader.error(), "");
}

TEST(CsvReader, ALineBeyondTheLimitIsAnErrorNotAReasonToHoldIt) {
  std::istringstream in("A,B\n1," + std::string(orva_tools::kMaxCsvLine + 10, '7') + "\n3,4\n");
  CsvReader reader(in);
  std::vector<std::string> fields;
  ASSERT_TRUE(reader.read_header(&fields));
  EXPECT_FALSE(reader.read_row(&fields));
  EXPECT_EQ(reader.line(), 2);
  EXPECT_TRUE(has(reader.error(), "longer than 1 MiB")) << reader.error();
}

TEST(PriceStream, StopsAtTheFirstBadLineOfAnEndlessFile) {
  EndlessRows rows(start_with_bad_line_14(100000));
  std::istream in(&rows);
  chart_host::PriceSeries series;
  std::string error;
  EXPECT_FALSE(chart_host::read_price_stream(in, "p.csv", &series, &error));
  EXPECT_TRUE(has(error, "p.csv:14: \"\\x1B[31mred" + std::string(52, 'x') + "...\" in the Close"))
      << error;
  EXPECT_LT(error.size(), 200u);
  // The start is about 100 kB because of its long field, so the limit leaves room for some
  // buffering ahead but not for reading on without end.
  EXPECT_LT(rows.given(), 1000000u) << "the reader went on after the bad line";
}

// Both programs on a named pipe that a thread fills with line 14 bad and good rows after it,
// until the reading end is closed: a program that read everything before checking would never
// end.
class EndlessFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Writing to a pipe whose reader has exited raises SIGPIPE, which would kill the whole test
    // program. When it is ignored, write() returns -1 and the thread can end normally.
    signal(SIGPIPE, SIG_IGN);
    path_ = env_.root().file("prices.csv");
    ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
    writer_ = std::thread([this] { feed(); });
  }
  // The flag is set before the join so that a thread still waiting for a reader gives up.
  // Destroying a std::thread that was not joined would terminate the test program.
  void TearDown() override {
    stop_ = true;
    writer_.join();
  }
  void feed() {
    int fd = -1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!stop_ && std::chrono::steady_clock::now() < until) {
      // Opening a pipe for writing without blocking fails with ENXIO while nobody has it open for
      // reading, so the loop tries again every 5 ms. A blocking open could not notice stop_ or the
      // deadline and would hang TearDown if the program never opened the file.
      fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0 || errno != ENXIO) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (fd < 0) return;
    // Back to blocking writes: with O_NONBLOCK still set, a full pipe would make write() return
    // -1, and the loop below would take that for a reader that has gone.
    fcntl(fd, F_SETFL, 0);
    std::string chunk = start_with_bad_line_14(100000);
    while (!stop_) {
      size_t sent = 0;
      while (sent < chunk.size()) {
        // A pipe may accept part of the data, so the rest is sent from the new offset and no row
        // is broken.
        const ssize_t n = write(fd, chunk.data() + sent, chunk.size() - sent);
        if (n <= 0) {
          close(fd);
          return;  // the reader has gone
        }
        sent += static_cast<size_t>(n);
        written_ += static_cast<size_t>(n);
      }
      chunk.clear();
      for (int i = 0; i < 1000; ++i) chunk += "2016-01-01,1,2,0.5,1.5,100\n";
    }
    close(fd);
  }
  void expect_stops(const std::string& program, const std::vector<std::string>& args,
                    const std::string& message) {
    const ProgramRun run = run_program(build_path(program), args, env_.environment(), 60);
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_TRUE(has(run.err, message)) << run.err;
    EXPECT_LT(run.err.size(), 400u) << run.err;
    EXPECT_FALSE(has(run.err, "\x1b")) << "a control byte reached the terminal";
    rusage usage{};
    // Gives the largest peak among the child processes waited for so far, in kB on Linux, so
    // earlier programs of the same test process count too. The limit of 64 * 1024 kB is 64 MiB.
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, 64 * 1024) << "kB at the peak of a program";
  }

  UserEnv env_;
  std::string path_;
  std::thread writer_;
  // Atomic because the test thread sets it while the writer thread reads it.
  std::atomic<bool> stop_{false};
  std::atomic<size_t> written_{0};
};

TEST_F(EndlessFile, OrvaChartStopsAtTheBadLine) {
  expect_stops("bin/orva-chart", {"--solver", "Naive", path_},
               ":14: \"\\x1B[31mred" + std::string(52, 'x') + "...\" in the Close column");
}

TEST_F(EndlessFile, OrvactlStopsAtTheBadLine) {
  expect_stops("bin/orvactl", {"forecast", "--solver", "Naive", path_},
               ":14: \"\\x1B[31mred" + std::string(52, 'x') + "...\" in the Close column");
}

// What is not a price file ends either tool with exit code 1 and its message, never with an abort
// or a wait for ever; both say the same.
TEST(NotAPriceFile, EitherToolFailsWithAMessage) {
  UserEnv env;
  const std::string folder = env.root().file("a folder");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string empty = env.root().file("empty.csv");
  write_file(empty, "");
  const std::string unreadable = env.root().file("unreadable.csv");
  write_file(unreadable, kHeader + "2016-01-01,1,2,0.5,1.5,100\n");
  ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);
  const std::string pipe = env.root().file("no writer");  // nothing ever writes to it
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Permissions do not bind the superuser: then the tools run as an unprivileged user, for whom
  // the file (and the private folder that holds it) cannot be read.
  const bool root = geteuid() == 0;

  const struct {
    const char* what;
    std::string path;
    std::string message;
    bool as_other_user = false;
  } cases[] = {
      {"a folder", folder, folder + ": is a folder, not a price file"},
      {"an empty file", empty, empty + ":1: the file is empty; expected a header naming Date"},
      {"a file without read permission", unreadable,
       unreadable + ": cannot be read (Permission denied)", root},
      {"a named pipe without a writer", pipe,
       pipe + ": nothing was written to this pipe within 10 seconds"},
  };
  const struct {
    const char* program;
    std::vector<std::string> args;
  } tools[] = {
      {"orvactl", {"forecast", "--solver", "Naive"}},
      {"orva-chart", {"--solver", "Naive"}},
  };
  for (const auto& c : cases) {
    for (const auto& tool : tools) {
      SCOPED_TRACE(std::string(tool.program) + " with " + c.what);
      std::string program = build_path(std::string("bin/") + tool.program);
      std::vector<std::string> args = tool.args;
      args.push_back(c.path);
      if (c.as_other_user) {
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", program});
        program = "/usr/bin/setpriv";
      }
      const ProgramRun run = run_program(program, args, env.environment(), 60);
      EXPECT_EQ(run.exit_code, 1) << run.err;
      EXPECT_EQ(run.err.rfind(std::string(tool.program) + ": " + c.message, 0), 0u) << run.err;
      EXPECT_EQ(run.out, "");
    }
  }
}

}  // namespace
}  // namespace orva_test
