/*
 * Runs a callback in a forked child and carries its text back through a pipe, so loading the
 * plug-in leaves the test process itself unchanged. The child sets its environment, loads the
 * libraries, looks up the exports and only then calls the body. Failures travel as text in the
 * same pipe, so callers look for "child failed" before they use what parse_report makes of the
 * text.
 */
#include "tests/chart/plugin_process.h"

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace orva_test {
namespace {

void write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

[[noreturn]] void child(const UserEnv& env,
                        const std::function<std::string(const PluginApi&)>& body, int out,
                        const std::string& global_library) {
  for (const auto& [name, value] : const_cast<UserEnv&>(env).vars()) {
    if (name == "DISPLAY" && value.empty()) {
      // An empty DISPLAY is removed rather than set to an empty string; other empty values are set
      // as they stand.
      unsetenv("DISPLAY");
    } else {
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  if (!global_library.empty() && !dlopen(global_library.c_str(), RTLD_NOW | RTLD_GLOBAL)) {
    const char* why = dlerror();
    write_all(out, std::string("child failed: ") + (why ? why : "dlopen"));
    _exit(1);
  }
  // The environment and the global library must be in place by now, because the plug-in's load
  // hook runs inside this call.
  void* handle = dlopen(build_path("lib/liborvachart.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    write_all(out, std::string("child failed: ") + (why ? why : "dlopen"));
    _exit(1);
  }
  PluginApi api;
  api.info = reinterpret_cast<MSXInfoFn>(dlsym(handle, "MSXInfo"));
  api.nth_function = reinterpret_cast<MSXNthFunctionFn>(dlsym(handle, "MSXNthFunction"));
  api.nth_arg = reinterpret_cast<MSXNthArgFn>(dlsym(handle, "MSXNthArg"));
  api.nth_custom_string =
      reinterpret_cast<MSXNthCustomStringFn>(dlsym(handle, "MSXNthCustomString"));
  api.engine = reinterpret_cast<MSXIndicatorFn>(dlsym(handle, "OrvaEngine"));
  api.engine_ex = reinterpret_cast<MSXIndicatorFn>(dlsym(handle, "OrvaEngineEx"));
  if (!api.info || !api.nth_function || !api.nth_arg || !api.nth_custom_string || !api.engine ||
      !api.engine_ex) {
    write_all(out, "child failed: an export is missing");
    _exit(1);
  }
  std::string report;
  try {
    report = body(api);
  } catch (const std::exception& e) {
    report = std::string("child failed: ") + e.what();
  }
  write_all(out, report);
  // _exit skips the exit handlers and unflushed stdio buffers inherited from the test process.
  _exit(0);
}

}  // namespace

std::string in_plugin_process(const UserEnv& env,
                              const std::function<std::string(const PluginApi&)>& body,
                              const std::string& global_library) {
  int fds[2];
  if (pipe(fds) != 0) return "child failed: pipe";
  const pid_t pid = fork();
  if (pid < 0) return "child failed: fork";
  if (pid == 0) {
    close(fds[0]);
    child(env, body, fds[1], global_library);
  }
  // While the parent held its own copy of the write end, read would never reach end of file.
  close(fds[1]);
  std::string report;
  char chunk[4096];
  // The pipe is drained before waitpid, since a child with a report larger than the pipe holds
  // would block in write and never exit.
  ssize_t n;
  while ((n = read(fds[0], chunk, sizeof chunk)) > 0) report.append(chunk, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status))
    return "child failed: ended by signal " + std::to_string(WTERMSIG(status));
  return report;
}

std::map<std::string, std::string> parse_report(const std::string& report) {
  std::map<std::string, std::string> out;
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c"; a repeated key keeps its
    // last value.
    const size_t eq = line.find('=');
    if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return out;
}

}  // namespace orva_test
