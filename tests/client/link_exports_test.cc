// The library exports exactly the 22 functions of its interface: the solver functions a program
// written against the solver library calls (all but opening and closing the solver folder) and
// the three address functions. Everything else, the toolkit's run time included, stays inside.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "tests/support/link_api.h"
#include "tests/support/test_env.h"

namespace orva_test {
namespace {

// The names of the dynamic symbol table that the file defines and other objects can bind to.
std::set<std::string> exported_names(const std::string& path) {
  const std::string image = read_file(path);
  std::set<std::string> names;
  if (image.size() < sizeof(Elf64_Ehdr) || image.compare(0, 4, ELFMAG) != 0) return names;
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(image.data());
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(image.data() + header->e_shoff);
  for (int i = 0; i < header->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_DYNSYM) continue;
    const char* strings = image.data() + sections[sections[i].sh_link].sh_offset;
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(image.data() + sections[i].sh_offset);
    const size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
    for (size_t s = 0; s < count; ++s) {
      const Elf64_Sym& sym = symbols[s];
      const int binding = ELF64_ST_BIND(sym.st_info);
      if (sym.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) continue;
      if (ELF64_ST_VISIBILITY(sym.st_other) != STV_DEFAULT) continue;
      names.insert(strings + sym.st_name);
    }
  }
  return names;
}

TEST(LinkExportsTest, ExactlyTheInterfaceIsExported) {
  const std::set<std::string> expected = {
      "NXNumSolvers",
      "NXMaxSolverName",
      "NXGetSolverName",
      "NXSolverMaxForecastLen",
      "NXSolverMinForecastLen",
      "NXSolverMinInputLen",
      "NXSolverMaxInputLen",
      "NXSolverMinNumInputs",
      "NXSolverMaxNumInputs",
      "NXSolverMinNumOutputs",
      "NXSolverMaxNumOutputs",
      "NXSolverMaxBufferLen",
      "NXSolverMaxParamLen",
      "NXSolverMaxReportLen",
      "NXSolverMaxSettingsLen",
      "NXSolverCalculateForecasts",
      "NXSolverUpdateForecasts",
      "NXSolverModelReport",
      "NXSolverSettingsForm",
      "OrvaServerAddress",
      "OrvaServerSetAddress",
      "OrvaServerIsActive",
  };
  EXPECT_EQ(exported_names(link_library_path()), expected);
}

}  // namespace
}  // namespace orva_test
