// A program that loads OrvaLink with dlopen, as a program that chooses its solver library at run
// time would, and reports what it saw. Everything goes to REPORT, one "key=value" line each;
// standard output and standard error stay empty unless the library writes to them.
//
//   load_probe LIBRARY REPORT [STEP...]
//
// Steps, run in order after the load:
//   forecast SOLVER  a five-step forecast of the series 1..20
//   large SOLVER     a one-step forecast of three series of 4,000 values each: large enough for
//                    the threads that write and read large arrays
//   unload           dlclose; the steps after it are not run
//   address TEXT     OrvaServerSetAddress(TEXT)
//   input FILE       standard input reads FILE from here on
//   active           OrvaServerIsActive(NULL)
//   active-at TEXT   OrvaServerIsActive(TEXT)
//   count            NXNumSolvers()
//
//   loaded=1|0       whether the library loaded
//   load_ms=N        how long the load took
//   forecast=R V...  the result of the first forecast and its five values; forecast_ms=N how long
//                    it took (forecast2=, forecast2_ms= for the second, and so on)
//   active=0|1       the result of the last liveness check of the stored address (active_at=
//                    that of a given endpoint)
//   count=N          the result of the last count
//   input_read=N     how many bytes of the input file were read (after an input step)
//   large=R V V V    the result of the large forecast and its three series' forecasts
//   children=N       child processes of this program still there at the end
//   zombies=N        those of them that ended without being reaped
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "client/orva_link.h"
#include "solver/nx_solver.h"

namespace {

// Counts the processes whose parent is this one, and those among them that are zombies.
void count_children(int* children, int* zombies) {
  *children = *zombies = 0;
  DIR* proc = opendir("/proc");
  if (!proc) return;
  while (dirent* e = readdir(proc)) {
    if (!std::isdigit(static_cast<unsigned char>(e->d_name[0]))) continue;
    // Read with plain stdio: a process that ends meanwhile makes the read fail (ESRCH), which a
    // file stream would throw as an exception.
    std::string stat;
    if (FILE* in = std::fopen((std::string("/proc/") + e->d_name + "/stat").c_str(), "r")) {
      char chunk[512];
      size_t n;
      while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) stat.append(chunk, n);
      std::fclose(in);
    }
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    long parent = 0;
    rest >> state >> parent;
    if (parent != getpid()) continue;
    ++*children;
    if (state == 'Z') ++*zombies;
  }
  closedir(proc);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  FILE* report = std::fopen(argv[2], "w");
  if (!report) return 2;

  const auto start = std::chrono::steady_clock::now();
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  std::fprintf(report, "loaded=%d\nload_ms=%lld\n", library ? 1 : 0,
               static_cast<long long>(took.count()));

  bool input_given = false;
  int forecasts = 0;
  for (int at = 3; library && at < argc; ++at) {
    const std::string step = argv[at];
    const char* value = at + 1 < argc ? argv[at + 1] : "";
    if (step == "forecast") {
      ++at;
      auto calculate = reinterpret_cast<decltype(&NXSolverCalculateForecasts)>(
          dlsym(library, "NXSolverCalculateForecasts"));
      const int n = 20, horizon = 5;
      std::vector<double> input(n), out(n + horizon, HUGE_VAL), var(n + horizon, HUGE_VAL);
      for (int i = 0; i < n; ++i) input[i] = i + 1;
      const auto began = std::chrono::steady_clock::now();
      const int result = calculate ? calculate(value, 1, n, input.data(), 1, horizon, out.data(),
                                               var.data(), nullptr, nullptr, 0, nullptr, 0, nullptr)
                                   : -1;
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - began);
      const std::string key =
          ++forecasts == 1 ? "forecast" : "forecast" + std::to_string(forecasts);
      std::fprintf(report, "%s=%d", key.c_str(), result);
      for (int step = 0; step < horizon; ++step) std::fprintf(report, " %.17g", out[n + step]);
      std::fprintf(report, "\n%s_ms=%lld\n", key.c_str(), static_cast<long long>(ms.count()));
    } else if (step == "large") {
      ++at;
      auto calculate = reinterpret_cast<decltype(&NXSolverCalculateForecasts)>(
          dlsym(library, "NXSolverCalculateForecasts"));
      const int series = 3, n = 4000;
      std::vector<double> input(series * n), out(series * (n + 1), HUGE_VAL),
          var(series * (n + 1), HUGE_VAL);
      for (int i = 0; i < series * n; ++i) input[i] = 100 + i % n + 1000 * (i / n);
      const int result = calculate
                             ? calculate(value, series, n, input.data(), series, 1, out.data(),
                                         var.data(), nullptr, nullptr, 0, nullptr, 0, nullptr)
                             : -1;
      std::fprintf(report, "large=%d", result);
      for (int k = 1; k <= series; ++k) std::fprintf(report, " %.17g", out[k * (n + 1) - 1]);
      std::fprintf(report, "\n");
    } else if (step == "unload") {
      dlclose(library);
      library = nullptr;
    } else if (step == "address") {
      ++at;
      auto set =
          reinterpret_cast<decltype(&OrvaServerSetAddress)>(dlsym(library, "OrvaServerSetAddress"));
      if (set) set(value);
    } else if (step == "input") {
      ++at;
      const int fd = open(value, O_RDONLY);
      if (fd >= 0 && dup2(fd, 0) == 0) input_given = true;
      if (fd > 0) close(fd);
    } else if (step == "active" || step == "active-at") {
      auto active =
          reinterpret_cast<decltype(&OrvaServerIsActive)>(dlsym(library, "OrvaServerIsActive"));
      const bool given = step == "active-at";
      if (given) ++at;
      std::fprintf(report, "%s=%d\n", given ? "active_at" : "active",
                   active ? active(given ? value : nullptr) : -1);
    } else if (step == "count") {
      auto count = reinterpret_cast<decltype(&NXNumSolvers)>(dlsym(library, "NXNumSolvers"));
      std::fprintf(report, "count=%d\n", count ? count() : -1);
    }
  }
  if (input_given)
    std::fprintf(report, "input_read=%lld\n", static_cast<long long>(lseek(0, 0, SEEK_CUR)));

  int children = 0, zombies = 0;
  count_children(&children, &zombies);
  std::fprintf(report, "children=%d\nzombies=%d\n", children, zombies);
  std::fclose(report);
  return 0;
}
