// orvactl: the Orva forecast server from the command line, for people and scripts.
//
//   orvactl [--address URL] COMMAND [ARGS]     (see --help)
//
// Exit codes: 0 success, 1 failure, 2 usage error.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "contract/endpoint.h"
#include "tools/orvactl/command.h"

namespace orvactl {
namespace {

// The stream is a parameter so that the caller decides where the text goes; help that was asked
// for goes to stdout.
void print_usage(FILE* to) {
  std::fprintf(to,
               "Usage: orvactl [--address URL] COMMAND [ARGS]\n"
               "\n"
               "Talks to the Orva forecast server.\n"
               "\n"
               "Commands:\n");
  for (const Command& c : commands()) {
    std::string line = std::string(c.name) + (*c.synopsis ? " " : "") + c.synopsis;
    // Name and synopsis share a column of 20 characters. A longer line, such as "tray
    // show|stop|terminate" with 24, gets a row to itself, and the empty string padded to 20 on the
    // next row keeps its summary aligned with the others.
    if (line.size() > 20) {
      std::fprintf(to, "  %s\n  %-20s  %s\n", line.c_str(), "", c.summary);
    } else {
      std::fprintf(to, "  %-20s  %s\n", line.c_str(), c.summary);
    }
  }
  std::fprintf(to,
               "\n"
               "Options:\n"
               "  --address URL         the server's address (default %s); it must name the\n"
               "                        server exactly as the server names itself\n"
               "  --help                this text; 'orvactl COMMAND --help' tells more of one\n"
               "\n"
               "Exit codes: 0 success, 1 failure, 2 usage error.\n",
               orva::kDefaultEndpoint);
}

void print_command_help(const Command& c) {
  std::string summary = c.summary;
  // The usage table shows a summary as it stands, while here it becomes a sentence: the first
  // letter is raised and the format adds the full stop. A summary is therefore best written in
  // lower case at the start and without a final stop.
  if (!summary.empty())
    summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
  std::printf("Usage: orvactl [--address URL] %s%s%s\n\n%s.\n", c.name, *c.synopsis ? " " : "",
              c.synopsis, summary.c_str());
  if (*c.help) std::printf("\n%s", c.help);
}

// Names match exactly, letter case included; null means that no command has this name.
const Command* find_command(const std::string& name) {
  for (const Command& c : commands())
    if (name == c.name) return &c;
  return nullptr;
}

bool is_help(const std::string& arg) { return arg == "--help" || arg == "-h"; }

}  // namespace

int main(int argc, char** argv) {
  Invocation invocation;
  invocation.address = orva::kDefaultEndpoint;
  int at = 1;
  // Only options ahead of the command are handled here. The first argument without a leading dash
  // ends the loop and is taken as the command, even an empty one, which then fails as unknown.
  for (; at < argc && argv[at][0] == '-'; ++at) {
    const std::string arg = argv[at];
    if (is_help(arg)) {
      print_usage(stdout);
      return kExitOk;
    }
    if (arg == "--address" || arg.rfind("--address=", 0) == 0) {
      if (arg == "--address" && at + 1 >= argc)
        return usage_error(nullptr, "--address needs a URL");
      // The separate form takes the next argument whatever it looks like, and the increment keeps
      // the loop from reading it again as an option. When the option is repeated, the last address
      // counts.
      invocation.address = arg == "--address" ? argv[++at] : arg.substr(std::strlen("--address="));
      invocation.address_given = true;
      if (invocation.address.size() >= orva::kEndpointCapacity)
        return usage_error(nullptr, "the address is too long (at most 1023 characters)");
      continue;
    }
    return usage_error(nullptr, "unknown option '" + arg + "'");
  }
  if (at >= argc) return usage_error(nullptr, "no command given");
  const Command* command = find_command(argv[at]);
  if (!command) return usage_error(nullptr, std::string("unknown command '") + argv[at] + "'");
  // Help is looked for before the command runs, so "orvactl stop --help" prints text and stops
  // nothing. After "--" the word is an ordinary argument, so the search ends there.
  for (int i = at + 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) break;
    if (is_help(argv[i])) {
      print_command_help(*command);
      return kExitOk;
    }
  }
  // The command gets what follows its own name, with any "--" still in place, since parse_options
  // needs to see it.
  invocation.args.assign(argv + at + 1, argv + argc);
  return command->run(invocation);
}

}  // namespace orvactl

// No input ends the program without its message: whatever escapes a command is reported and
// exits 1.
int main(int argc, char** argv) {
  try {
    return orvactl::main(argc, argv);
  } catch (const std::exception& e) {
    return orvactl::failure(std::string("unexpected failure: ") + e.what());
  } catch (...) {
    return orvactl::failure("unexpected failure");
  }
}
