// The fast path of reading DoubleArray items: items of the plain form that this service writes,
// taken straight from the context's input buffer instead of through the toolkit's general reader.
#ifndef ORVA_CONTRACT_PLAIN_ITEMS_H
#define ORVA_CONTRACT_PLAIN_ITEMS_H

#include <cstddef>

struct soap;

namespace orva {

// True when, in the message being read, the prefixes "xsi" and "xsd" are bound to the XML Schema
// instance and XML Schema namespaces, so that an item's attribute xsi:type="xsd:double" means
// what it says. Leaves the context's state as it was.
bool plain_type_prefixes_bound(struct soap* soap);

// Reads, from the text [p, end), up to `room` whole items in a row of the forms below: their
// values go to out[0..n), n is returned and *stop is set to the end of the last item read (p when
// none). It stops before anything else, and before an item that `end` cuts.
std::size_t read_plain_items(const char* p, const char* end, bool typed, double* out,
                             std::size_t room, const char** stop);

// Whether the text [p, end), which holds no whole item, may be the start of an item of the forms
// below: false once its bytes leave those forms (a reader waiting for the rest of a plain item
// would wait for nothing).
bool may_begin_plain_item(const char* p, const char* end, bool typed);

// Where the first "</item>" at or after `p` ends, or `end` when none does before it.
const char* after_item_end(const char* p, const char* end);

// Takes, from the context's input buffer, up to `room` whole items in a row, each after optional
// blanks and of the form
//   <item>TEXT</item>   or (when `typed` is true)   <item xsi:type="xsd:double">TEXT</item>
// with TEXT one of the plain number forms of parse_plain_double: their values go to out[0..n),
// the buffer moves past them, and n is returned. It stops before anything else (any other
// element, attribute or text, the array's end tag, or an item that the buffer holds only in
// part), which the toolkit's reader then takes from the same place.
std::size_t take_plain_items(struct soap* soap, bool typed, double* out, std::size_t room);

}  // namespace orva

#endif  // ORVA_CONTRACT_PLAIN_ITEMS_H
