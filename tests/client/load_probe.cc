// A program that loads OrvaLink with dlopen, as a program that chooses its solver library at run
// time would, and reports what it saw. Everything goes to REPORT, one "key=value" line each;
// standard output and standard error stay empty unless the library writes to them.
//
//   load_probe LIBRARY REPORT [forecast SOLVER]
//
//   loaded=1|0       whether the library loaded
//   load_ms=N        how long the load took
//   forecast=R V...  the result of a five-step forecast of the series 1..20 and its five values
//   children=N       child processes of this program still there at the end
//   zombies=N        those of them that ended without being reaped
#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "solver/nx_solver.h"

namespace {

// Counts the processes whose parent is this one, and those among them that are zombies.
void count_children(int* children, int* zombies) {
  *children = *zombies = 0;
  DIR* proc = opendir("/proc");
  if (!proc) return;
  while (dirent* e = readdir(proc)) {
    if (!std::isdigit(static_cast<unsigned char>(e->d_name[0]))) continue;
    std::ifstream in(std::string("/proc/") + e->d_name + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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

  if (library && argc >= 5 && std::strcmp(argv[3], "forecast") == 0) {
    auto calculate = reinterpret_cast<decltype(&NXSolverCalculateForecasts)>(
        dlsym(library, "NXSolverCalculateForecasts"));
    const int n = 20, horizon = 5;
    std::vector<double> input(n), out(n + horizon, HUGE_VAL), var(n + horizon, HUGE_VAL);
    for (int i = 0; i < n; ++i) input[i] = i + 1;
    const int result = calculate ? calculate(argv[4], 1, n, input.data(), 1, horizon, out.data(),
                                             var.data(), nullptr, nullptr, 0, nullptr, 0, nullptr)
                                 : -1;
    std::fprintf(report, "forecast=%d", result);
    for (int step = 0; step < horizon; ++step) std::fprintf(report, " %.17g", out[n + step]);
    std::fprintf(report, "\n");
  }

  int children = 0, zombies = 0;
  count_children(&children, &zombies);
  std::fprintf(report, "children=%d\nzombies=%d\n", children, zombies);
  std::fclose(report);
  return 0;
}
