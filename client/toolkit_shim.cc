// Lets the toolkit's static run time live inside a shared library.
//
// The distribution builds that archive as position-independent executable code: it reaches the one
// external object it uses, std::nothrow, directly instead of through the global offset table, and
// a shared library cannot resolve such a reference to another library at load time. This
// definition gives those references a target inside this library; like every name that is not in
// the export list, it stays local to the library. The object is an empty tag that nothing reads.
#include <new>

namespace std {
const nothrow_t nothrow{};
}  // namespace std
