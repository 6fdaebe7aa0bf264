// The Win32 backends of the platform layer, run as a Windows program under Wine.
#include <gtest/gtest.h>
#include <windows.h>
#include <winsock2.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/dynamic_library.h"
#include "platform/file_system.h"
#include "platform/instance_lock.h"
#include "platform/listen_socket.h"
#include "platform/load_hook.h"
#include "platform/module_path.h"
#include "platform/port_holder.h"
#include "platform/program_launch.h"
#include "platform/program_path.h"
#include "platform/settings_store.h"
#include "platform/stream_socket.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own registry key, mutex or folder name, so that leftovers of an earlier run
// cannot decide a result. With process 312 and tick count 90500, "settings" becomes
// "settings312-90500". Two calls with the same word within one tick would return the same name, so
// every caller passes a different word.
std::string unique(const char* what) {
  return std::string(what) + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(GetTickCount());
}

// Cuts the path before its last separator, so "C:\t\a.exe" gives "C:\t". Callers add their own
// backslash before a file name.
std::string program_folder() {
  char self[orva::kProgramPathCapacity];
  EXPECT_TRUE(orva::current_program_path(self, sizeof self));
  std::string path(self);
  return path.substr(0, path.find_last_of("\\/"));
}

// Waits up to ten seconds for `done`.
template <typename Done>
bool eventually(Done done) {
  // The condition is tested before each sleep, so one that already holds returns at once. 200
  // rounds of 50 ms make up the ten seconds; time spent inside the condition comes on top.
  for (int i = 0; i < 200; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(SettingsStore, WritesARegSzWithItsTerminatorAndReadsItBack) {
  const std::string key = "Software\\Orva Tests\\" + unique("settings");
  ASSERT_TRUE(
      orva::settings_write_string(key.c_str(), "ServerPath", "C:\\Orva Programs\\OrvaHost.exe"));
  char buffer[260];
  ASSERT_TRUE(orva::settings_read_string(key.c_str(), "ServerPath", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "C:\\Orva Programs\\OrvaHost.exe");

  // The value is looked at through the registry API itself, because a round trip through the
  // store's own reader would not show a wrong type or a missing terminator.
  HKEY k;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k), ERROR_SUCCESS);
  DWORD type = 0, bytes = 0;
  // With no data buffer, the call reports only the type and the stored size in bytes.
  EXPECT_EQ(RegQueryValueExA(k, "ServerPath", nullptr, &type, nullptr, &bytes), ERROR_SUCCESS);
  RegCloseKey(k);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // The path has 29 characters, so 30 bytes must be stored, the last one being the terminator.
  EXPECT_EQ(bytes, std::strlen("C:\\Orva Programs\\OrvaHost.exe") + 1);
}

TEST(SettingsStore, AValueCountsAsReadOnlyWhenItFitsWithItsTerminator) {
  const std::string key = "Software\\Orva Tests\\" + unique("lengths");
  // The lengths sit around the 260-byte buffer: 259 characters and a terminator fill it exactly,
  // while 260 would need 261 bytes and must be refused whole, not cut short.
  struct Case {
    size_t length;
    bool read;
  } cases[] = {{0, true}, {258, true}, {259, true}, {260, false}, {1000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string value(c.length, 'x');
    ASSERT_TRUE(orva::settings_write_string(key.c_str(), "Value", value.c_str()));
    char buffer[260];
    // The filler holds no terminator, so the comparison below passes for a refused value only if
    // the reader itself wrote an empty string.
    std::memset(buffer, '?', sizeof buffer);
    EXPECT_EQ(orva::settings_read_string(key.c_str(), "Value", buffer, sizeof buffer), c.read);
    EXPECT_EQ(std::string(buffer), c.read ? value : "");
  }
}

TEST(SettingsStore, AMissingKeyOrValueReadsAsEmpty) {
  // Starts with old text to show that a failed read clears the buffer.
  char buffer[260] = "stale";
  EXPECT_FALSE(orva::settings_read_string("Software\\Orva Tests\\nobody", "ServerPath", buffer,
                                          sizeof buffer));
  EXPECT_STREQ(buffer, "");
  // Writing another value creates the key, so this read misses the value and not the key.
  const std::string key = "Software\\Orva Tests\\" + unique("missing");
  ASSERT_TRUE(orva::settings_write_string(key.c_str(), "Other", "x"));
  EXPECT_FALSE(orva::settings_read_string(key.c_str(), "ServerPath", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "");
}

TEST(InstanceLock, TheNamedMutexIsHeldOnceItExists) {
  const std::string name = unique("VadereMutexhttp://localhost:");
  EXPECT_EQ(orva::acquire_instance_lock(name.c_str()), orva::InstanceLockResult::kAcquired);
  // The same thread asks again. Waiting on a mutex it already owns would succeed, so the refusal
  // has to come from the name being in existence.
  EXPECT_EQ(orva::acquire_instance_lock(name.c_str()), orva::InstanceLockResult::kHeldElsewhere);
  HANDLE seen = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name.c_str());
  EXPECT_NE(seen, nullptr) << "the mutex exists by that name, without a global prefix";
  if (seen) CloseHandle(seen);
}

TEST(ProgramPath, IsTheProgramsFullFileName) {
  char path[orva::kProgramPathCapacity];
  ASSERT_TRUE(orva::current_program_path(path, sizeof path));
  EXPECT_TRUE(orva::is_absolute_path(path)) << path;
  const std::string text(path);
  EXPECT_EQ(text.substr(text.size() - std::strlen("platform_win32_test.exe")),
            "platform_win32_test.exe");
  // Eight bytes cannot hold even the 23-character file name. The call must fail and leave an empty
  // string, not a shortened path.
  char small[8] = "stale";
  EXPECT_FALSE(orva::current_program_path(small, sizeof small));
  EXPECT_STREQ(small, "");
}

TEST(ModulePath, IsTheFolderOfTheLibraryThatHoldsTheAddress) {
  // The address of a function in this program leads to the program's own folder; further down, an
  // address inside the core library is resolved the same way.
  EXPECT_EQ(orva::module_folder(reinterpret_cast<const void*>(&program_folder)), program_folder());
  std::string error;
  // ORVACORE_DLL has to be a string literal, as it is joined to the backslash at compile time. The
  // library must stay open until the last lookup, since the function address points into it.
  void* core = orva::library_open((program_folder() + "\\" ORVACORE_DLL).c_str(), &error);
  ASSERT_NE(core, nullptr) << error;
  void* count = orva::library_function(core, "NXNumSolvers");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(orva::module_folder(count), program_folder());
  EXPECT_EQ(orva::loaded_function("NXNumSolvers"), count) << "found among the loaded libraries";
  EXPECT_EQ(orva::loaded_function("NoSuchFunctionAnywhere"), nullptr);
  orva::library_close(core);
}

TEST(DynamicLibrary, AMissingLibrarySaysWhy) {
  std::string error;
  EXPECT_EQ(orva::library_open("C:\\nowhere\\NoSuchLibrary.dll", &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(FileSystem, ListsAndClassifies) {
  // Needs a ModelDrv folder beside the program, with 10-naive.def in it and not empty.
  const std::string models = program_folder() + "\\ModelDrv";
  std::vector<std::string> names;
  ASSERT_TRUE(orva::list_folder(models, &names));
  EXPECT_NE(std::find(names.begin(), names.end(), "10-naive.def"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "."), names.end());
  std::uint64_t size = 0;
  EXPECT_TRUE(orva::regular_file_size(models + "\\10-naive.def", &size));
  EXPECT_GT(size, 0u);
  EXPECT_FALSE(orva::regular_file_size(models, &size)) << "a folder is not a regular file";
  EXPECT_TRUE(orva::is_folder(models));
  EXPECT_FALSE(orva::list_folder(models + "\\nothing", &names));

  // A drive letter counts only with a separator after it: "C:ModelDrv" depends on the current
  // folder of drive C, and "\Orva" on the current drive.
  struct Case {
    const char* path;
    bool absolute;
  } cases[] = {{"C:\\Orva", true},  {"c:/Orva", true},     {"\\\\server\\share", true},
               {"ModelDrv", false}, {"C:ModelDrv", false}, {"", false},
               {"\\Orva", false}};
  for (const Case& c : cases) EXPECT_EQ(orva::is_absolute_path(c.path), c.absolute) << c.path;
}

// The registered path is started as one program even with spaces in it: unquoted, the system
// would first try "...\Orva.exe" for "...\Orva Programs\probe.exe".
TEST(ProgramLaunch, StartsThePathWithSpacesAsOneProgram) {
  // The probe writes launched.txt into its own folder, so the place of that file tells which copy
  // ran: the real one in "Orva Programs" or the decoy in the root.
  const fs::path root = fs::temp_directory_path() / unique("launch");
  const fs::path folder = root / "Orva Programs";
  fs::create_directories(folder);
  const fs::path probe = fs::path(program_folder()) / LAUNCH_PROBE;
  fs::copy_file(probe, folder / "probe.exe");
  fs::copy_file(probe, root / "Orva.exe");  // the decoy of an unquoted command line
  ASSERT_TRUE(orva::launch_program((folder / "probe.exe").string().c_str()));
  EXPECT_TRUE(eventually([&] { return fs::exists(folder / "launched.txt"); }));
  EXPECT_FALSE(fs::exists(root / "launched.txt")) << "the decoy ran";
  EXPECT_FALSE(orva::launch_program(""));
  // A quote inside the path would end a quoted command line early, so such a path is refused, as
  // is an empty one.
  EXPECT_FALSE(orva::launch_program("C:\\with \"quote\".exe"));
}

TEST(StreamSocket, ConnectsToALoopbackListenerAndReportsARefusal) {
  WSADATA data;
  // The test calls Winsock directly below, and those calls fail until it has been started.
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // The port stays zero, so bind picks a free one; getsockname then reads back which.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  int length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const int port = ntohs(address.sin_port);

  // Who holds a port is asked of the system's table of listeners, whose owning processes Wine
  // does not tell (its sockets live in its own server process): here it need only not fail.
  (void)orva::loopback_port_holder(port);

  std::vector<orva::SocketAddress> addresses;
  // "localhost" is the IPv4 loopback first, then the IPv6 one, whatever the resolver says.
  ASSERT_EQ(orva::resolve_stream_addresses("LocalHost", port, &addresses), 0);
  ASSERT_EQ(addresses.size(), 2u);
  EXPECT_EQ(reinterpret_cast<const sockaddr*>(addresses[0].bytes)->sa_family, AF_INET);
  EXPECT_EQ(reinterpret_cast<const sockaddr*>(addresses[1].bytes)->sa_family, AF_INET6);
  ASSERT_EQ(orva::resolve_stream_addresses("127.0.0.1", port, &addresses), 0);
  ASSERT_FALSE(addresses.empty());
  int error = 0;
  const orva::NativeSocket connected = orva::connect_first_stream(addresses, &error);
  ASSERT_NE(connected, orva::kInvalidSocket) << orva::socket_error_text(error);
  // Starts as FALSE, so a TRUE below can only come from the socket.
  BOOL nodelay = FALSE;
  int size = sizeof nodelay;
  getsockopt(connected, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(&nodelay), &size);
  EXPECT_TRUE(nodelay);
  closesocket(connected);
  closesocket(listener);

  // The listener is closed by now, so the addresses that connected a moment ago must be refused.
  EXPECT_EQ(orva::connect_first_stream(addresses, &error), orva::kInvalidSocket);
  EXPECT_EQ(error, WSAECONNREFUSED);
  EXPECT_STRNE(orva::socket_error_text(error), "");
  // The top-level name "invalid" is reserved and never resolves.
  EXPECT_NE(orva::resolve_stream_addresses("no-such-host.invalid", port, &addresses), 0);
  EXPECT_EQ(orva::kSendFlags, 0);
}

// Exclusive, and so on the IPv6 loopback too: a second listener on its port is refused.
TEST(ListenSocket, IsExclusive) {
  // On Windows, SO_REUSEADDR would let a second socket bind a port already in use; this option
  // prevents it.
  EXPECT_EQ(orva::listening_socket_option(), SO_EXCLUSIVEADDRUSE);
  orva::SocketHandle first = 0, second = 0;
  int error = 0;
  const orva::LoopbackListen got = orva::listen_on_ipv6_loopback(18077, 4, &first, &error);
  if (got == orva::LoopbackListen::kNoAddress) return;  // a system without IPv6
  ASSERT_EQ(got, orva::LoopbackListen::kListening) << error;
  EXPECT_EQ(orva::listen_on_ipv6_loopback(18077, 4, &second, &error),
            orva::LoopbackListen::kFailed);
  EXPECT_EQ(error, WSAEADDRINUSE);
  closesocket(static_cast<SOCKET>(first));
}

// Constant-initialized, so it is already zero when the hook below is constructed, whatever runs at
// load.
std::atomic<int> g_sequence_runs{0};
const orva::LoadHook kHook{[]() noexcept {
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // others must wait for it
  // Counted after the sleep, so a thread let through too early still reads 0.
  ++g_sequence_runs;
}};

TEST(LoadHook, TheSequenceRunsOnceOnTheFirstEntryAndOthersWaitForIt) {
  // Must come before the first library_entered call in this process, as the sequence runs only
  // once.
  EXPECT_EQ(g_sequence_runs.load(), 0) << "nothing runs at load";
  std::vector<std::thread> threads;
  std::atomic<int> saw_it_done{0};
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      orva::library_entered();
      // A thread counts only if it reads exactly 1 on return: 0 would mean it did not wait, 2 that
      // the sequence ran again. All eight must count.
      if (g_sequence_runs.load() == 1) ++saw_it_done;
    });
  }
  for (std::thread& t : threads) t.join();
  // An entry long after the first must not start the sequence again.
  orva::library_entered();
  EXPECT_EQ(g_sequence_runs.load(), 1);
  EXPECT_EQ(saw_it_done.load(), 8);
}

}  // namespace
