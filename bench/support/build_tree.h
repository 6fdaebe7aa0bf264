// Where the programs and libraries of the build tree (or of an installed tree) are, found from
// the benchmark program's own location: benchmarks live in bin/ next to lib/.
#ifndef ORVA_BENCH_SUPPORT_BUILD_TREE_H
#define ORVA_BENCH_SUPPORT_BUILD_TREE_H

#include <string>

namespace orva_bench {

// The folder holding the running program, with a trailing slash.
std::string program_folder();
// A program next to this one ("orvahost", "orva-chart").
std::string program_path(const std::string& name);
// A library of ../lib ("liborvalink.so").
std::string library_path(const std::string& name);

}  // namespace orva_bench

#endif  // ORVA_BENCH_SUPPORT_BUILD_TREE_H
