// Keeping every client exchange off the process's standard input and output: OrvaLink's and those
// that the tools make themselves.
#ifndef ORVA_CONTRACT_STANDARD_STREAMS_H
#define ORVA_CONTRACT_STANDARD_STREAMS_H

struct soap;

namespace orva {

// Prepares `ctx`, already set up, for exchanges with `endpoint`. The toolkit takes an exchange
// whose address names no host ("", "http://", "http://:18041") to the standard output and input:
// the request would reach the calling program's terminal or pipe, and whatever its input holds
// would be read as the answer. Here such an exchange fails at once with the status of an
// unreachable server, and the context's stream descriptors name no file at all, so that no path of
// the toolkit can reach the standard streams.
void keep_off_standard_streams(struct soap* ctx, const char* endpoint);

}  // namespace orva

#endif  // ORVA_CONTRACT_STANDARD_STREAMS_H
