// The address functions: the stored address, its set and keep rules, and the liveness check,
// against the real server and against a listener that records what reaches it.
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/link_api.h"
#include "tests/support/recording_listener.h"
#include "tests/support/test_env.h"

namespace orva_test {
namespace {

const char kDefault[] = "http://localhost:18041";

class LinkAddressTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { link_api(); }
  void SetUp() override { use_in_process(env_); }
  void TearDown() override { nx.OrvaServerSetAddress(kDefault); }

  const LinkApi& nx = link_api();
  UserEnv env_;
};

TEST_F(LinkAddressTest, StartsAtTheServersAddress) { EXPECT_EQ(nx.address_at_load, kDefault); }

// The stored address is the library's own buffer: the same pointer always shows the current text.
TEST_F(LinkAddressTest, SetAddressStoresShortEnoughTextsAndKeepsTheRest) {
  const char* buffer = nx.OrvaServerAddress();
  const std::string longest(1023, 'a');
  const std::string too_long(1024, 'b');

  nx.OrvaServerSetAddress(longest.c_str());
  EXPECT_EQ(nx.OrvaServerAddress(), buffer);
  EXPECT_EQ(std::string(buffer), longest) << "1023 characters are stored";

  nx.OrvaServerSetAddress(too_long.c_str());
  EXPECT_EQ(std::string(buffer), longest) << "1024 characters are refused";

  nx.OrvaServerSetAddress(nullptr);
  EXPECT_EQ(std::string(buffer), longest) << "null is refused";

  nx.OrvaServerSetAddress("");
  EXPECT_EQ(std::string(buffer), "") << "the empty text is stored";

  nx.OrvaServerSetAddress("http://localhost:18041");
  EXPECT_EQ(std::string(buffer), kDefault);
}

// The address is both the URL and the service namespace, which the server matches letter case
// aside: only the server's own name for itself works.
TEST_F(LinkAddressTest, OnlyTheServersOwnNameForItselfWorks) {
  Server server(env_);
  ASSERT_TRUE(server.listening());
  const struct {
    const char* address;
    bool works;
  } cases[] = {
      {"http://localhost:18041", true},   {"http://LocalHost:18041", true},
      {"HTTP://LOCALHOST:18041", true},   {"http://127.0.0.1:18041", false},
      {"http://localhost:18041/", false}, {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("address \"") + c.address + "\"");
    nx.OrvaServerSetAddress(c.address);
    EXPECT_EQ(nx.OrvaServerIsActive(nullptr), c.works);
    EXPECT_EQ(nx.NXNumSolvers() > 0, c.works);
    EXPECT_EQ(nx.OrvaServerIsActive(c.address), c.works) << "the same text given as the endpoint";
  }
}

TEST_F(LinkAddressTest, AGivenEndpointServesOneCheckAndLeavesTheStoredAddress) {
  Server server(env_);
  ASSERT_TRUE(server.listening());
  nx.OrvaServerSetAddress("http://localhost:18042");

  EXPECT_TRUE(nx.OrvaServerIsActive(kDefault));
  EXPECT_STREQ(nx.OrvaServerAddress(), "http://localhost:18042");
  EXPECT_FALSE(nx.OrvaServerIsActive(nullptr)) << "nothing listens at the stored address";

  nx.OrvaServerSetAddress(kDefault);
  EXPECT_FALSE(nx.OrvaServerIsActive("http://localhost:18042"));
  EXPECT_STREQ(nx.OrvaServerAddress(), kDefault);
}

// An endpoint the library could not hold is answered false without any exchange; one character
// less is still asked, in both of its roles.
TEST_F(LinkAddressTest, EndpointsOf1024CharactersOrMoreAreNotAsked) {
  RecordingListener listener(scripted({}));
  ASSERT_TRUE(listener.listening());
  const std::string base = "http://localhost:18041/";
  const std::string fits = base + std::string(1023 - base.size(), 'x');
  const std::string too_long = base + std::string(1024 - base.size(), 'x');

  EXPECT_TRUE(nx.OrvaServerIsActive(fits.c_str()));
  ASSERT_EQ(listener.requests().size(), 1u);
  EXPECT_EQ(listener.requests()[0].service_uri(), fits);

  EXPECT_FALSE(nx.OrvaServerIsActive(too_long.c_str()));
  EXPECT_FALSE(nx.OrvaServerIsActive((too_long + "yyyy").c_str()));
  EXPECT_EQ(listener.requests().size(), 1u);
}

// Nothing but a well-formed answer of true counts as a server.
TEST_F(LinkAddressTest, TheLivenessCheckIsTrueOnlyForAnAnswerOfTrue) {
  const struct {
    const char* name;
    std::string reply;
    bool active;
  } cases[] = {
      {"true",
       soap_answer(
           "<Orva:Server-IsActiveResponse><bResult>true</bResult></Orva:Server-IsActiveResponse>"),
       true},
      {"false",
       soap_answer(
           "<Orva:Server-IsActiveResponse><bResult>false</bResult></Orva:Server-IsActiveResponse>"),
       false},
      {"no result", soap_answer("<Orva:Server-IsActiveResponse></Orva:Server-IsActiveResponse>"),
       false},
      {"fault", fault_answer("SOAP-ENV:Server", "broken"), false},
      {"not XML", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello", false},
      {"closed unanswered", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingListener listener([&](const RecordedRequest&) { return c.reply; });
    ASSERT_TRUE(listener.listening());
    EXPECT_EQ(nx.OrvaServerIsActive(nullptr), c.active);
    EXPECT_EQ(listener.operations(), std::vector<std::string>{"Server-IsActive"});
  }
}

// A server on this machine's port that runs as another user (it was there first) is not the
// user's: it would see the series and answer what it likes. The check finds no server of theirs.
TEST_F(LinkAddressTest, AServerOfAnotherUserOnThePortIsNoServerOfTheUsers) {
  if (geteuid() != 0) {
    std::printf("not checked here (needs root to make a socket of another user)\n");
    return;
  }
  const auto active = soap_answer(
      "<Orva:Server-IsActiveResponse><bResult>true</bResult></Orva:Server-IsActiveResponse>");
  for (const bool another_user : {false, true}) {
    SCOPED_TRACE(another_user ? "another user's" : "the user's own");
    // A socket belongs to the user that its thread acts as on the file system when it is made.
    if (another_user) setfsuid(65534);
    RecordingListener listener([&](const RecordedRequest&) { return active; });
    if (another_user) setfsuid(0);
    ASSERT_TRUE(listener.listening());
    EXPECT_EQ(nx.OrvaServerIsActive(nullptr), !another_user);
    EXPECT_EQ(nx.OrvaServerIsActive(kDefault), !another_user);
  }
}

// Once a check has found the server active, the next ones send the same request again, and an
// answer that repeats that one's bytes is true at once; any other answer is read as usual: one
// that differs in a single byte, one cut short, and a true one in other words.
TEST_F(LinkAddressTest, TheLivenessCheckReadsEveryAnswerThatIsNotTheLastTrueOne) {
  const std::string yes = soap_answer(
      "<Orva:Server-IsActiveResponse><bResult>true</bResult></Orva:Server-IsActiveResponse>");
  std::string garbled = yes;
  garbled.replace(garbled.find(">true<") + 1, 4, "tru3");
  const std::string other_yes = soap_answer(
      "<Orva:Server-IsActiveResponse> <bResult>1</bResult> </Orva:Server-IsActiveResponse>");
  const struct {
    const char* name;
    std::string reply;
    bool active;
  } cases[] = {
      {"true", yes, true},
      {"the same true again", yes, true},
      {"one byte other", garbled, false},
      {"cut short", yes.substr(0, yes.size() - 40), false},
      {"closed unanswered", "", false},
      {"true in other words", other_yes, true},
      {"the first true once more", yes, true},
  };
  std::size_t next = 0;
  RecordingListener listener([&](const RecordedRequest&) { return cases[next].reply; });
  ASSERT_TRUE(listener.listening());
  for (; next < std::size(cases); ++next)
    EXPECT_EQ(nx.OrvaServerIsActive(nullptr), cases[next].active) << cases[next].name;
  const std::vector<RecordedRequest> requests = listener.requests();
  ASSERT_EQ(requests.size(), std::size(cases));
  for (const RecordedRequest& r : requests) {
    EXPECT_EQ(r.head, requests[0].head);
    EXPECT_EQ(r.body, requests[0].body);
  }
}

TEST_F(LinkAddressTest, WithNothingListeningTheCheckIsFalse) {
  EXPECT_FALSE(nx.OrvaServerIsActive(nullptr));
  EXPECT_FALSE(nx.OrvaServerIsActive("http://localhost:1"));
  EXPECT_STREQ(nx.OrvaServerAddress(), kDefault);
}

}  // namespace
}  // namespace orva_test
