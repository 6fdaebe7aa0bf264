// The liveness check and the auto-start sequence.
#ifndef ORVA_CLIENT_LIVENESS_H
#define ORVA_CLIENT_LIVENESS_H

namespace orva::link {

// One "Server-IsActive" exchange with `endpoint`, or with the stored address when it is null.
// True only when a well-formed answer of true came back; false when the exchange fails in any
// way, no call context can be made, or the endpoint has kEndpointCapacity characters or more (then
// without an exchange).
bool liveness_check(const char* endpoint) noexcept;

// Makes sure that a server answers at the stored address: a liveness check; when it fails, the
// launch of the registered server program (if one is registered), a wait of one second whether or
// not anything was launched, and a second check. When the first check succeeds, the second
// follows at once. The result is that of the second check. When even the second check finds no
// server, the sequences of the next kStartHoldOff make their first check only: without a server
// they fail at once, with no launch and no wait; the first sequence after that tries again.
bool auto_start() noexcept;

}  // namespace orva::link

#endif  // ORVA_CLIENT_LIVENESS_H
