/*
 * Answers each SOAP request by its operation name, using only the constructor's name list as data.
 * The listener passes requests to answer(), which returns an escaped name for a valid index and
 * otherwise falls through to a fault. The solver count includes refused names, so their indexes
 * lie within it.
 */
#include "tests/chart/stub_solver_server.h"

#include <algorithm>
#include <cstdlib>

namespace orva_test {
namespace {

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

}  // namespace

// names_ is declared before listener_, so it is filled before the listener can call answer()
// through the captured this.
StubSolverServer::StubSolverServer(std::vector<std::string> names)
    : names_(std::move(names)),
      listener_([this](const RecordedRequest& request) { return answer(request); }) {}

int StubSolverServer::name_requests() const {
  const std::vector<std::string> operations = listener_.operations();
  // Counts by operation, so requests answered with a fault are included.
  return static_cast<int>(std::count(operations.begin(), operations.end(), "Solver-Name"));
}

std::string StubSolverServer::answer(const RecordedRequest& request) const {
  const std::string operation = request.operation();
  if (operation == "Server-IsActive")
    return soap_answer(
        "<Orva:Server-IsActiveResponse><bResult>true</bResult>"
        "</Orva:Server-IsActiveResponse>");
  if (operation == "Solvers-Count")
    return soap_answer(count_response("Solvers-Count", static_cast<int>(names_.size())));
  if (operation == "Solver-Name") {
    // The tag is 14 characters long, so strtol starts right after it. Without the tag the index is
    // -1, which ends in the fault.
    const size_t at = request.body.find("<iSolverIndex>");
    const long index =
        at == std::string::npos ? -1 : std::strtol(request.body.c_str() + at + 14, nullptr, 10);
    if (index >= 0 && index < static_cast<long>(names_.size()) &&
        names_[static_cast<size_t>(index)] != kFailingName)
      return soap_answer("<Orva:Solver-NameResponse><sSolver>" +
                         escaped(names_[static_cast<size_t>(index)]) +
                         "</sSolver></Orva:Solver-NameResponse>");
  }
  return fault_answer("SOAP-ENV:Server", "no such solver");
}

}  // namespace orva_test
