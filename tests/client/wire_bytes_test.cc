// The bytes on the wire stay what they were: one exchange of every operation, as OrvaLink (or,
// for the two operations that OrvaLink never sends, a context set up as the server sets up its
// own calls) sends it and as the real server answers it, compared byte for byte with a recorded
// fixture, tests/client/fixtures/exchanges.wire.
//
// Each case is checked from both ends: the client's request, recorded by a listener that answers
// with the recorded response (and the client's result on that answer is checked too), and the
// server's answer to the recorded request. Setting ORVA_WIRE_RECORD to a file name writes that
// file afresh from the build under test instead of comparing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "contract/endpoint.h"
#include "contract/orva_soap.h"
#include "tests/support/link_api.h"
#include "tests/support/recording_listener.h"
#include "tests/support/test_env.h"

namespace orva_test {
namespace {

const std::string kScript =
    "solver Alpha 5 1 3 1000 1 1 1 1 16 64\n"
    "solver Beta 0 0 2 50 1 2 1 1 0 0\n"
    "output 2.5\n"
    "forecast-date 44197.25\n"
    "param alpha=0.125 beta=3\n"
    "names Close\n";

// The one exchange that only the server side has: a plain HTTP request for the service's WSDL.
const char* const kWsdl = "WSDL";

struct Recorded {
  std::string request;
  std::string response;
};

std::string fixture_path() {
  return std::string(ORVA_SOURCE_DIR) + "/tests/client/fixtures/exchanges.wire";
}

// The fixture's form: for each exchange, "exchange NAME\nrequest N\n", N bytes, "\nresponse M\n",
// M bytes, "\n".
std::map<std::string, Recorded> read_fixture(const std::string& path) {
  std::map<std::string, Recorded> out;
  std::ifstream in(path, std::ios::binary);
  std::string word, name;
  while (in >> word >> name) {
    Recorded r;
    for (std::string* part : {&r.request, &r.response}) {
      std::string label;
      std::size_t n = 0;
      in >> label >> n;
      in.get();
      part->resize(n);
      in.read(&(*part)[0], static_cast<std::streamsize>(n));
      in.get();
    }
    out[name] = r;
  }
  return out;
}

void write_fixture(const std::string& path,
                   const std::vector<std::pair<std::string, Recorded>>& all) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& [name, r] : all) {
    out << "exchange " << name << "\nrequest " << r.request.size() << "\n"
        << r.request << "\nresponse " << r.response.size() << "\n"
        << r.response << "\n";
  }
}

std::string whole(const RecordedRequest& r) { return r.head + "\r\n\r\n" + r.body; }
std::string whole(const HttpReply& r) { return r.head + "\r\n\r\n" + r.body; }

// One generated client call on a context set up as every context of the service is, bound to the
// default endpoint.
int contract_call(const std::function<int(struct soap*, const char*)>& call) {
  auto names = std::make_unique<orva::ServiceNamespaces>();
  orva::bind_service_namespaces(names.get(), orva::kDefaultEndpoint);
  struct soap ctx;
  orva::endpoint_setup(&ctx, names.get());
  const int status = call(&ctx, names->endpoint);
  soap_destroy(&ctx);
  soap_end(&ctx);
  soap_done(&ctx);
  return status;
}

struct Case {
  const char* name;           // the fixture's key, and the operation element of the exchange
  std::function<int()> call;  // makes the exchange; its result
  int result;                 // what the call returns on the recorded answer
};

std::vector<Case> cases(const LinkApi& nx) {
  static char text[1000];
  static char names[64];
  static char param[64];
  static std::vector<double> outputs, variances, dates;
  const auto forecast = [&nx](bool update) {
    return [&nx, update] {
      const double inputs[10] = {1, 2.5, 3.25, -4, 1e-300, 6.02e23, 7, 8, 9, 0.1};
      outputs.assign(15, 0);
      variances.assign(15, 0);
      dates.assign(15, 0);
      for (int i = 0; i < 10; ++i) dates[i] = 44197 + i;
      std::strcpy(names, "Close");
      std::strcpy(param, "seed");
      const unsigned char model[] = {0, 1, 2, 250};
      const auto f = update ? nx.NXSolverUpdateForecasts : nx.NXSolverCalculateForecasts;
      return f("Alpha", 1, 10, inputs, 1, 5, outputs.data(), variances.data(), dates.data(), names,
               4, const_cast<unsigned char*>(model), sizeof param, param);
    };
  };
  const unsigned char model[] = {'m', 'o', 'd'};
  return {
      {"Server-IsActive", [&nx] { return nx.OrvaServerIsActive(nullptr) ? 1 : 0; }, 1},
      {"Server-Stop",
       [] {
         return contract_call([](struct soap* ctx, const char* endpoint) {
           bool stopped = false;
           const int status = soap_call_Orva__Server_Stop(ctx, endpoint, nullptr, 0, &stopped);
           return status == SOAP_OK && stopped ? 1 : 0;
         });
       },
       1},
      {"Server-Address",
       [] {
         return contract_call([](struct soap* ctx, const char* endpoint) {
           char* address = nullptr;
           const int status = soap_call_Orva__Server_Address(ctx, endpoint, nullptr, 0, &address);
           return status == SOAP_OK && address && std::strcmp(address, endpoint) == 0 ? 1 : 0;
         });
       },
       1},
      {"Solvers-Count", [&nx] { return nx.NXNumSolvers(); }, 2},
      {"Solver-Name", [&nx] { return nx.NXGetSolverName(1, text, sizeof text); }, 1},
      {"Solver-CalculateForecasts", forecast(false), 1},
      {"Solver-UpdateForecasts", forecast(true), 1},
      {"Solver-ModelReport",
       [&nx, model] {
         return nx.NXSolverModelReport("Alpha", sizeof text, text, 3, model, 0, "a=1 & b<2", 0,
                                       "/res");
       },
       static_cast<int>(0x80000000u)},
      {"Solver-SettingsForm",
       [&nx, model] {
         return nx.NXSolverSettingsForm("Alpha", sizeof text, text, 3, model, 0, "a=1", 0, "/res",
                                        "http://localhost:18041");
       },
       static_cast<int>(0x80000000u)},
      {"Solver-MaxBufferLen", [&nx] { return nx.NXSolverMaxBufferLen("Alpha", 1, 10, 1, 5); }, 16},
      {"Solver-MaxParamLen", [&nx] { return nx.NXSolverMaxParamLen("Alpha", 1, 10, 1, 5); }, 64},
      {"Solver-MaxReportLen", [&nx] { return nx.NXSolverMaxReportLen("Alpha", 2, 20, 1, 3); }, 16},
      {"Solver-MaxSettingsLen", [&nx] { return nx.NXSolverMaxSettingsLen("Beta", 1, 7, 1, 0); }, 0},
      {"Solver-MinInputLen", [&nx] { return nx.NXSolverMinInputLen("Alpha"); }, 3},
      {"Solver-MaxInputLen", [&nx] { return nx.NXSolverMaxInputLen("Alpha"); }, 1000},
      {"Solver-MinForecastLen", [&nx] { return nx.NXSolverMinForecastLen("Alpha"); }, 1},
      {"Solver-MaxForecastLen", [&nx] { return nx.NXSolverMaxForecastLen("Alpha"); }, 5},
      {"Solver-MinNumInputs", [&nx] { return nx.NXSolverMinNumInputs("Beta"); }, 1},
      {"Solver-MaxNumInputs", [&nx] { return nx.NXSolverMaxNumInputs("Beta"); }, 2},
      {"Solver-MinNumOutputs", [&nx] { return nx.NXSolverMinNumOutputs("Alpha"); }, 1},
      {"Solver-MaxNumOutputs", [&nx] { return nx.NXSolverMaxNumOutputs("Alpha"); }, 1},
  };
}

// The listener's answer: the recorded response for the case's own operation, and what the
// forecast calls ask first (the maximum forecast length, the liveness checks) as the server
// answers them.
RecordingListener::Answer answer_with(const std::string& operation, const std::string& response) {
  const auto others =
      scripted({{"Solver-MaxForecastLen", count_response("Solver-MaxForecastLen", 5)}});
  return [operation, response, others](const RecordedRequest& request) {
    if (request.operation() == operation) return response;
    return others(request);
  };
}

class WireBytesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { link_api(); }
  void SetUp() override {
    env_.use_fake_core(kScript);
    use_in_process(env_);
  }
  UserEnv env_;
};

TEST_F(WireBytesTest, EveryOperationSendsAndAnswersTheRecordedBytes) {
  const LinkApi& nx = link_api();
  const char* record = std::getenv("ORVA_WIRE_RECORD");
  const std::map<std::string, Recorded> fixture =
      record ? std::map<std::string, Recorded>{} : read_fixture(fixture_path());
  if (!record) {
    ASSERT_EQ(fixture.size(), 22u) << "fixture " << fixture_path();
  }

  // The client side: what each call sends, and what it makes of the recorded answer.
  std::vector<std::pair<std::string, Recorded>> seen;
  for (const Case& c : cases(nx)) {
    const auto found = fixture.find(c.name);
    const std::string response = found != fixture.end() ? found->second.response : "";
    RecordingListener listener(answer_with(c.name, response));
    ASSERT_TRUE(listener.listening());
    const int result = c.call();
    const RecordedRequest sent = listener.last(c.name);
    ASSERT_FALSE(sent.body.empty()) << c.name << ": nothing sent";
    seen.push_back({c.name, {whole(sent), ""}});
    if (record) continue;
    EXPECT_EQ(whole(sent), found->second.request) << c.name << ": the request changed";
    EXPECT_EQ(result, c.result) << c.name << ": the result on the recorded answer";
  }

  // The server side: its answer to each recorded request, and to a request for the WSDL;
  // Server-Stop last, as it ends the server.
  Server server(env_);
  ASSERT_TRUE(server.listening());
  seen.push_back({kWsdl, {"GET /?wsdl HTTP/1.1\r\nHost: localhost:18041\r\n\r\n", ""}});
  std::stable_partition(seen.begin(), seen.end(),
                        [](const auto& s) { return s.first != "Server-Stop"; });
  for (auto& [name, r] : seen) {
    const std::string request = record ? r.request : fixture.at(name).request;
    const HttpReply reply = raw_exchange(request);
    ASSERT_NE(reply.status, 0) << name << ": no answer";
    r.response = whole(reply);
    if (!record) {
      EXPECT_EQ(r.response, fixture.at(name).response) << name << ": the answer changed";
    }
  }
  if (record) write_fixture(record, seen);
}

}  // namespace
}  // namespace orva_test
