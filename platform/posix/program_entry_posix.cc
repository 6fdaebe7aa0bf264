/*
 * Gives the program its main, which hands straight over to program_main.
 */
#include "platform/program_entry.h"

int main() { return orva::program_main(); }
