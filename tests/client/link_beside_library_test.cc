// OrvaLink beside the solver library itself, loaded into this process too: where the solver
// interface leaves a case open, a program must see the same from both. One table, one call of
// each per case, results and every byte of the caller's buffers compared.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "solver/nx_solver.h"
#include "tests/support/link_api.h"
#include "tests/support/test_env.h"

namespace orva_test {
namespace {

// The in-process solver library of the build tree, with its own solver folder open.
struct CoreApi {
  decltype(&::NXOpenSolverPath) NXOpenSolverPath = nullptr;
  decltype(&::NXNumSolvers) NXNumSolvers = nullptr;
  decltype(&::NXGetSolverName) NXGetSolverName = nullptr;
  decltype(&::NXSolverCalculateForecasts) NXSolverCalculateForecasts = nullptr;
  decltype(&::NXSolverUpdateForecasts) NXSolverUpdateForecasts = nullptr;
};

const CoreApi& core_api() {
  static const CoreApi api = [] {
    CoreApi a;
    void* handle = dlopen(build_path("lib/liborvacore.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return a;
    a.NXOpenSolverPath =
        reinterpret_cast<decltype(a.NXOpenSolverPath)>(dlsym(handle, "NXOpenSolverPath"));
    a.NXNumSolvers = reinterpret_cast<decltype(a.NXNumSolvers)>(dlsym(handle, "NXNumSolvers"));
    a.NXGetSolverName =
        reinterpret_cast<decltype(a.NXGetSolverName)>(dlsym(handle, "NXGetSolverName"));
    a.NXSolverCalculateForecasts = reinterpret_cast<decltype(a.NXSolverCalculateForecasts)>(
        dlsym(handle, "NXSolverCalculateForecasts"));
    a.NXSolverUpdateForecasts = reinterpret_cast<decltype(a.NXSolverUpdateForecasts)>(
        dlsym(handle, "NXSolverUpdateForecasts"));
    if (a.NXOpenSolverPath) a.NXOpenSolverPath("ModelDrv");
    return a;
  }();
  return api;
}

using ForecastFn = decltype(&::NXSolverCalculateForecasts);

// What a caller sees after one forecast call: the result and every byte it handed over.
struct Seen {
  int result = 0;
  std::vector<double> outputs, variances;
  std::string params;  // the capacity's bytes and a guard after them
};

constexpr int kLen = 40, kHorizon = 3;
constexpr std::size_t kGuard = 8;

std::vector<double> series() {
  std::vector<double> v;
  for (int i = 0; i < kLen; ++i) v.push_back(100 + (i % 7) * 1.5 - (i % 3) * 2.25 + 0.1 * i);
  return v;
}

Seen forecast(ForecastFn fn, const char* solver, int capacity, const std::string& text) {
  const std::vector<double> in = series();
  Seen seen;
  seen.outputs.assign(kLen + kHorizon, -1);
  seen.variances.assign(kLen + kHorizon, -1);
  std::vector<char> params((capacity > 0 ? static_cast<std::size_t>(capacity) : 0) + kGuard, '#');
  std::vector<char> room = params;
  if (text.size() + 1 > room.size()) room.resize(text.size() + 1 + kGuard, '#');
  std::memcpy(room.data(), text.c_str(), text.size() + 1);
  seen.result = fn(solver, 1, kLen, in.data(), 1, kHorizon, seen.outputs.data(),
                   seen.variances.data(), nullptr, nullptr, 0, nullptr, capacity, room.data());
  seen.params.assign(room.begin(), room.end());
  return seen;
}

class LinkBesideLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    use_in_process(env_);
    ASSERT_TRUE(server_.listening());
    ASSERT_NE(core.NXSolverCalculateForecasts, nullptr) << dlerror();
    ASSERT_GT(core.NXNumSolvers(), 1);
  }

  UserEnv env_;
  Server server_{env_};
  const CoreApi& core = core_api();
  const LinkApi& link = link_api();
};

// The parameter buffer: a capacity of 0 or less is no buffer (its text is neither read nor
// written), one too small for the fitted text fails the whole call, one large enough gets it.
TEST_F(LinkBesideLibraryTest, TheParameterBufferBehavesAsInTheLibrary) {
  const struct {
    const char* name;
    const char* solver;
    int capacity;
    std::string text;
    bool update = false;
  } cases[] = {
      {"capacity 0 with a setting", "Exponential Smoothing", 0, "fit_window = 20"},
      {"capacity -1 with a setting", "Exponential Smoothing", -1, "fit_window = 20"},
      {"capacity 1", "Exponential Smoothing", 1, ""},
      {"capacity 8", "Exponential Smoothing", 8, ""},
      {"capacity 8 with a setting", "Exponential Smoothing", 8, "fit_window"},
      {"capacity 4096 with a setting", "Exponential Smoothing", 4096, "fit_window = 20"},
      {"capacity 4096, no setting", "Holt Linear Trend", 4096, ""},
      {"update, capacity 4096", "Exponential Smoothing", 4096,
       "method = ses\nout1.alpha = 0.5\nout1.level = 101\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Seen direct =
        forecast(c.update ? core.NXSolverUpdateForecasts : core.NXSolverCalculateForecasts,
                 c.solver, c.capacity, c.text);
    const Seen linked =
        forecast(c.update ? link.NXSolverUpdateForecasts : link.NXSolverCalculateForecasts,
                 c.solver, c.capacity, c.text);
    EXPECT_EQ(linked.result, direct.result);
    EXPECT_EQ(linked.outputs, direct.outputs);
    EXPECT_EQ(linked.variances, direct.variances);
    EXPECT_TRUE(linked.params == direct.params)
        << "parameter buffers differ: linked " << linked.params.substr(0, 80) << "..., direct "
        << direct.params.substr(0, 80) << "...";
  }
}

TEST_F(LinkBesideLibraryTest, SolverNamesByIndexAreTheLibrarysUpToAndPastTheCount) {
  const int count = core.NXNumSolvers();
  ASSERT_EQ(link.NXNumSolvers(), count);
  for (int index : {-1, 0, 1, count - 1, count, count + 5}) {
    SCOPED_TRACE("index " + std::to_string(index));
    char direct[64], linked[64];
    std::memset(direct, '#', sizeof direct);
    std::memset(linked, '#', sizeof linked);
    EXPECT_EQ(link.NXGetSolverName(index, linked, sizeof linked),
              core.NXGetSolverName(index, direct, sizeof direct));
    EXPECT_EQ(std::string(linked, sizeof linked), std::string(direct, sizeof direct));
  }
  // A loop that asks until the result is not 1 ends at the count through either library.
  int asked = 0;
  char name[64];
  while (asked <= count && link.NXGetSolverName(asked, name, sizeof name) == 1) ++asked;
  EXPECT_EQ(asked, count);
}

}  // namespace
}  // namespace orva_test
