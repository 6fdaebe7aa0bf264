// The tags of a DoubleArray's items as this service writes them (item_text.h), and as the reader
// of plain items takes them (plain_items.h):
//   <item xsi:type="xsd:double">TEXT</item>   or   <item>TEXT</item>
#ifndef ORVA_CONTRACT_ITEM_TAGS_H
#define ORVA_CONTRACT_ITEM_TAGS_H

#include <cstddef>

namespace orva {

// The start tag's name, after which come either ">" or the type attribute and its ">".
inline constexpr char kItemName[] = "<item";
inline constexpr std::size_t kItemNameLen = sizeof kItemName - 1;
inline constexpr char kItemType[] = " xsi:type=\"xsd:double\">";
inline constexpr std::size_t kItemTypeLen = sizeof kItemType - 1;
inline constexpr char kItemEnd[] = "</item>";
inline constexpr std::size_t kItemEndLen = sizeof kItemEnd - 1;

}  // namespace orva

#endif  // ORVA_CONTRACT_ITEM_TAGS_H
