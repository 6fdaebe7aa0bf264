// The subcommands of orvactl: each is one entry of the table in command_table.cc and one source
// file with its run function.
#ifndef ORVA_TOOLS_ORVACTL_COMMAND_H
#define ORVA_TOOLS_ORVACTL_COMMAND_H

#include <string>
#include <vector>

namespace orvactl {

// Exit codes of the program.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// What a command runs with.
struct Invocation {
  std::string address;            // the server address, the default unless --address gave one
  bool address_given = false;     // whether --address gave it
  std::vector<std::string> args;  // the arguments after the command's name
};

struct Command {
  const char* name;
  const char* synopsis;  // the arguments, for the usage line
  const char* summary;   // one line for the command list
  const char* help;      // more lines for "orvactl COMMAND --help"; may be empty
  // Runs the command; results are exit codes. Messages for people go to standard error, results
  // to standard output.
  int (*run)(const Invocation& invocation);
};

// Every command, in the order of the help text.
const std::vector<Command>& commands();

// Reports a usage error of `command` (null: of the program) on standard error; returns kExitUsage.
int usage_error(const char* command, const std::string& message);
// Reports a failure on standard error; returns kExitFailure.
int failure(const std::string& message);

}  // namespace orvactl

#endif  // ORVA_TOOLS_ORVACTL_COMMAND_H
