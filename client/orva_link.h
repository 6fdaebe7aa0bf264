/* OrvaLink's own functions: the server address that every solver function of the library talks
 * to, and the liveness check. The solver functions themselves are those of solver/nx_solver.h.
 *
 * These three use the platform's C calling convention. They never make a program wait longer than
 * one exchange with the server, and none of them starts a server. */
#ifndef ORVA_CLIENT_ORVA_LINK_H
#define ORVA_CLIENT_ORVA_LINK_H

#include <stdbool.h>

#if defined(_WIN32)
#if defined(ORVA_LINK_BUILDING_LIBRARY)
#define ORVA_LINK_API __declspec(dllexport)
#else
#define ORVA_LINK_API __declspec(dllimport)
#endif
#else
#define ORVA_LINK_API __attribute__((visibility("default")))
#endif

/* Results of the library's solver functions, beyond the solver library's own (1 is success and
 * limit queries return the limit):
 *   0                       no server answered, or a forecast's solver failed on the server;
 *   0x80000000              the work failed inside the library, or the server had no text to give;
 *   ORVA_LINK_CLIENT_FAULT  a forecast exchange ended in a Client fault: the server refused the
 *                           request as it was sent;
 *   any other value         the SOAP toolkit's status of a failed forecast exchange.
 * A forecast exchange that brought back no result never returns 1. */
#define ORVA_LINK_CLIENT_FAULT (-0x7FFFFFFF) /* 0x80000001 */

#ifdef __cplusplus
extern "C" {
#endif

/* The library's address buffer, "http://localhost:18041" until changed. The pointer stays valid
 * for the life of the process and always shows the current address; read it, never write it. */
ORVA_LINK_API const char* OrvaServerAddress(void);

/* Replaces the address with `address` (terminator included) when it is not null and has fewer
 * than 1024 characters; otherwise nothing changes. Any such text is taken, the empty one too. The
 * address must name the server exactly as the server names itself, letter case aside. */
ORVA_LINK_API void OrvaServerSetAddress(const char* address);

/* True when a server answers at `endpoint`, or at the stored address when `endpoint` is null.
 * A given endpoint is used for this one check only. An endpoint of 1024 characters or more
 * answers false without an exchange. */
ORVA_LINK_API bool OrvaServerIsActive(const char* endpoint);

#ifdef __cplusplus
}
#endif

#endif /* ORVA_CLIENT_ORVA_LINK_H */
