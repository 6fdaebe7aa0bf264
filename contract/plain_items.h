// The fast path of reading DoubleArray items: items of the plain form that this service writes,
// taken straight from the context's input buffer instead of through the toolkit's general reader.
#ifndef ORVA_CONTRACT_PLAIN_ITEMS_H
#define ORVA_CONTRACT_PLAIN_ITEMS_H

struct soap;

namespace orva {

// True when, in the message being read, the prefixes "xsi" and "xsd" are bound to the XML Schema
// instance and XML Schema namespaces, so that an item's attribute xsi:type="xsd:double" means
// what it says. Leaves the context's state as it was.
bool plain_type_prefixes_bound(struct soap* soap);

// When the context's input buffer holds, after optional blanks, one whole item of the form
//   <item>TEXT</item>   or (when `typed` is true)   <item xsi:type="xsd:double">TEXT</item>
// with TEXT one of the plain number forms of parse_plain_double, reads its value into `*value`,
// moves the buffer past the item and returns true. Otherwise (any other element, attribute or
// text, the array's end tag, or an item that the buffer holds only in part) returns false and
// leaves the context untouched, so that the toolkit's reader takes over from the same place.
bool take_plain_item(struct soap* soap, bool typed, double* value);

}  // namespace orva

#endif  // ORVA_CONTRACT_PLAIN_ITEMS_H
