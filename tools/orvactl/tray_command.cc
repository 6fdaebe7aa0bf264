/*
 * Turns one action word into a message for the server's tray window. A table pairs each word with
 * the message to send and the line to print afterwards, and run_tray sends the message of the
 * first entry that matches. OrvaLink is not used, so no server gets started on the way.
 */
#include "tools/orvactl/tray_command.h"

#include <cstdio>
#include <string>

#include "platform/tray_message.h"

namespace orvactl {
namespace {

constexpr const char* kTrayWindow = "NXSoapSrv Tray Icon";

// The word typed by the user, the message name sent for it, and the text printed once it is sent.
struct Action {
  const char* word;
  const char* message;
  const char* done;
};

// A new action needs more than a row here: the synopsis, the help text and the message for a
// missing argument each spell out the words as well.
constexpr Action kActions[] = {
    {"show", "NXSoapSrv.ShowController", "the server shows its controller window"},
    {"stop", "NXSoapSrv.Stop", "the server stops"},
    {"terminate", "NXSoapSrv.Terminate", "the server ends"},
};

}  // namespace

const char* const kTraySynopsis = "show|stop|terminate";
const char* const kTraySummary = "send the server's tray window a message, as the tray menu does";
const char* const kTrayHelp =
    "The server's tray window is found by its name on the display that DISPLAY names; it takes\n"
    "the message as a click on its menu.\n"
    "\n"
    "  show        show the controller window (\"Service Manager\")\n"
    "  stop        stop the server in order, after its current request (\"Stop\")\n"
    "  terminate   end the server process at once (\"Terminate\")\n"
    "\n"
    "Never starts a server. Exit code 1 when no display can be opened or no server's tray\n"
    "window is on it.\n";

int run_tray(const Invocation& invocation) {
  if (invocation.args.empty()) return usage_error("tray", "say show, stop or terminate");
  if (invocation.args.size() > 1)
    return usage_error("tray", "unexpected argument '" + invocation.args[1] + "'");
  const std::string& word = invocation.args[0];
  for (const Action& a : kActions) {
    if (word != a.word) continue;
    // Negative means that no display could be opened, zero that the window was not found on it.
    // Anything above counts as sent, and the line printed then does not wait for the server to
    // act.
    const int sent = orva::send_tray_message(kTrayWindow, a.message);
    if (sent < 0) return failure("no display can be opened (is DISPLAY set?)");
    if (sent == 0) return failure("no server's tray window is on this display");
    std::printf("%s\n", a.done);
    return kExitOk;
  }
  // Reached only when no table entry matched, so an unknown word sends nothing.
  return usage_error("tray", "unknown action '" + word + "'");
}

}  // namespace orvactl
