// The program's entry point on Windows: a GUI-subsystem program (no console). Of the entry
// point's arguments nothing is used: the instance handle is the program module's, which the
// system gives to anyone who asks, and the command line is not interpreted.
#include <windows.h>

#include "platform/program_entry.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return orva::program_main(); }
