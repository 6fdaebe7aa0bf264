// The tooltip text: title, separator and address, never longer than its 64-byte field allows.
#include "server/tray_tooltip.h"

#include <gtest/gtest.h>

#include <string>

#include "server/tray_resources.h"

namespace orva {
namespace {

TEST(TrayTooltip, ReadsTitleDashAddressWithinItsField) {
  // At 93 characters this cannot fit: the title takes 20 and the separator 3, which leaves 40 of
  // the 63 usable places for the start of the address.
  const std::string long_address = "http://" + std::string(80, 'h') + ":18041";
  // 60 characters and the separator's three fill all 63 places, so nothing of the address follows.
  const std::string title_60(60, 't');
  const std::string title_100(100, 'a');
  struct Case {
    const char* what;
    const char* title;
    // A null address drops the separator too, while an empty one keeps it and the text ends in " -
    // ".
    const char* address;
    std::string expected;
  } cases[] = {
      {"the server's own", kTrayTitle, "http://localhost:18041",
       "Orva Vavarira Duvara - http://localhost:18041"},
      {"no address", kTrayTitle, nullptr, "Orva Vavarira Duvara"},
      {"empty address", kTrayTitle, "", "Orva Vavarira Duvara - "},
      {"address cut at 63", kTrayTitle, long_address.c_str(),
       ("Orva Vavarira Duvara - " + long_address).substr(0, 63)},
      {"separator cut", title_60.c_str(), "http://x", title_60 + " - "},
      {"title alone cut", title_100.c_str(), "http://x", std::string(63, 'a')},
  };
  for (const Case& c : cases) {
    const std::string tip = build_tooltip(c.title, c.address);
    EXPECT_EQ(tip, c.expected) << c.what;
    // One byte of the field belongs to the terminator.
    EXPECT_LE(tip.size(), static_cast<size_t>(kTooltipCapacity - 1)) << c.what;
  }
}

}  // namespace
}  // namespace orva
