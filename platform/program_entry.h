// The entry point of a program that takes no arguments: the system's own entry point (main on
// POSIX, the GUI entry point WinMain on Windows) calls program_main, which the program defines,
// and returns its result as the exit code.
#ifndef ORVA_PLATFORM_PROGRAM_ENTRY_H
#define ORVA_PLATFORM_PROGRAM_ENTRY_H

namespace orva {

int program_main();

}  // namespace orva

#endif  // ORVA_PLATFORM_PROGRAM_ENTRY_H
