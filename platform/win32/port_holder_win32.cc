// The system's table of listening sockets names the process of each; its token names the user.
#include <winsock2.h>
#include <ws2tcpip.h>
// After the socket headers.
#include <iphlpapi.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/port_holder.h"

namespace orva {
namespace {

// The process listening on `port` (IPv4 or IPv6), or 0.
DWORD listener_process(int port) {
  for (const ULONG family : {AF_INET, AF_INET6}) {
    DWORD size = 0;
    GetExtendedTcpTable(nullptr, &size, FALSE, family, TCP_TABLE_OWNER_PID_LISTENER, 0);
    if (size == 0) continue;
    std::vector<unsigned char> table(size);
    if (GetExtendedTcpTable(table.data(), &size, FALSE, family, TCP_TABLE_OWNER_PID_LISTENER, 0) !=
        NO_ERROR)
      continue;
    if (family == AF_INET) {
      const auto* rows = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(table.data());
      for (DWORD i = 0; i < rows->dwNumEntries; ++i)
        if (ntohs(static_cast<u_short>(rows->table[i].dwLocalPort)) == port)
          return rows->table[i].dwOwningPid;
    } else {
      const auto* rows = reinterpret_cast<const MIB_TCP6TABLE_OWNER_PID*>(table.data());
      for (DWORD i = 0; i < rows->dwNumEntries; ++i)
        if (ntohs(static_cast<u_short>(rows->table[i].dwLocalPort)) == port)
          return rows->table[i].dwOwningPid;
    }
  }
  return 0;
}

// The user ("DOMAIN\name") of process `pid`, or empty.
std::string process_user(DWORD pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return {};
  std::string user;
  HANDLE token = nullptr;
  if (OpenProcessToken(process, TOKEN_QUERY, &token)) {
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> info(size ? size : 1);
    if (size && GetTokenInformation(token, TokenUser, info.data(), size, &size)) {
      const auto* owner = reinterpret_cast<const TOKEN_USER*>(info.data());
      wchar_t name[256], domain[256];
      DWORD name_len = 256, domain_len = 256;
      SID_NAME_USE use;
      if (LookupAccountSidW(nullptr, owner->User.Sid, name, &name_len, domain, &domain_len, &use)) {
        const std::wstring wide = std::wstring(domain) + L"\\" + name;
        const int n =
            WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
        if (n > 1) {
          user.resize(static_cast<std::size_t>(n));
          WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &user[0], n, nullptr, nullptr);
          user.resize(static_cast<std::size_t>(n - 1));
        }
      }
    }
    CloseHandle(token);
  }
  CloseHandle(process);
  return user;
}

// The user (its security identifier) of a process's token, or empty.
std::vector<unsigned char> token_user(HANDLE process) {
  std::vector<unsigned char> info;
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return info;
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  if (size) {
    info.resize(size);
    if (!GetTokenInformation(token, TokenUser, info.data(), size, &size)) info.clear();
  }
  CloseHandle(token);
  return info;
}

}  // namespace

bool port_held_by_another_user(int port) {
  const DWORD pid = listener_process(port);
  if (pid == 0) return false;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return false;
  const std::vector<unsigned char> theirs = token_user(process);
  CloseHandle(process);
  const std::vector<unsigned char> ours = token_user(GetCurrentProcess());
  if (theirs.empty() || ours.empty()) return false;
  return !EqualSid(reinterpret_cast<const TOKEN_USER*>(theirs.data())->User.Sid,
                   reinterpret_cast<const TOKEN_USER*>(ours.data())->User.Sid);
}

std::string loopback_port_holder(int port) {
  const DWORD pid = listener_process(port);
  if (pid == 0) return {};
  const std::string user = process_user(pid);
  return user.empty() ? "process " + std::to_string(pid) : user;
}

}  // namespace orva
