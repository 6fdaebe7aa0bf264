/*
 * Answers questions about paths and the error stream, mostly through the system's ANSI calls. The
 * functions share no state and can be called in any order. Failure shows as false, except in
 * canonical_path, which then returns the path as it came.
 */
#include <windows.h>

#include "platform/file_system.h"

namespace orva {

// Names are appended, so earlier contents of the vector stay.
bool list_folder(const std::string& folder, std::vector<std::string>* names) {
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return false;
  do {
    const std::string name = entry.cFileName;
    if (name != "." && name != "..") names->push_back(name);
  } while (FindNextFileA(find, &entry));
  FindClose(find);
  return true;
}

bool regular_file_size(const std::string& path, std::uint64_t* size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
  // Folders and devices count as failure and leave `*size` untouched.
  if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return false;
  *size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}

bool is_folder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool is_readable_file(const std::string& path) {
  // Opening the file is the test, because attributes don't show access rights. The share flags let
  // a file that another program has open for writing still pass.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

std::string canonical_path(const std::string& path) {
  char full[MAX_PATH];
  const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  // When the buffer is too small, `n` is the size required, not a length written.
  return n > 0 && n < sizeof full ? std::string(full, n) : path;
}

bool is_absolute_path(const std::string& path) {
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  if (path.size() >= 2 && separator(path[0]) && separator(path[1])) return true;  // \\server\share
  // "C:\x" is absolute; "C:x" is not, as it depends on the drive's current folder.
  return path.size() >= 3 && path[1] == ':' && separator(path[2]);
}

bool standard_error_is_terminal() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace orva
