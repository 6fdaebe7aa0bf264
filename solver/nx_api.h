// Calling convention and export marker of the solver-library interface.
#ifndef ORVA_SOLVER_NX_API_H
#define ORVA_SOLVER_NX_API_H

// The solver functions use stdcall on 32-bit Windows (the callee removes the arguments) and the
// platform's only convention everywhere else.
#if defined(_WIN32) && !defined(_WIN64)
#define NX_CALL __stdcall
#else
#define NX_CALL
#endif

// NX_API marks a function that the library being built exports. A library that exports the NX
// functions defines NX_BUILDING_LIBRARY; everyone else only imports them.
#if defined(_WIN32)
#if defined(NX_BUILDING_LIBRARY)
#define NX_API __declspec(dllexport)
#else
#define NX_API __declspec(dllimport)
#endif
#else
#define NX_API __attribute__((visibility("default")))
#endif

#endif  // ORVA_SOLVER_NX_API_H
