// Starting another program, detached from the caller.
#ifndef ORVA_PLATFORM_PROGRAM_LAUNCH_H
#define ORVA_PLATFORM_PROGRAM_LAUNCH_H

namespace orva {

// Starts the program at `path` with no arguments, never through a shell (a path with spaces is one
// program path), in a session of its own, so that the caller keeps no child process and never
// gets a zombie. A relative path is never run: it would name another program in every working
// directory. Nor is a program that another user could have put there or changed: the program and
// every folder above it must be the caller's or root's and writable by nobody else (a sticky
// folder of root's, as /tmp, aside); symbolic links are resolved and the program found at the end
// is the one checked and run. False when nothing could be started.
bool launch_program(const char* path);

}  // namespace orva

#endif  // ORVA_PLATFORM_PROGRAM_LAUNCH_H
