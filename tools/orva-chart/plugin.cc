/*
 * Finds the plug-in library relative to the running program, opens it and reads its
 * self-description through its exported C functions. load() must succeed before
 * register_functions(), which calls the function pointers that load() stored. Registration then
 * walks down from the library to functions, arguments and custom strings, each record giving the
 * count for the level below.
 */
#include "tools/orva-chart/plugin.h"

#include <cstdlib>
#include <cstring>

#include "platform/dynamic_library.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

namespace chart_host {
namespace {

constexpr char kPluginFile[] = ORVA_CHART_PLUGIN_FILE;

// A text field of a record: at most kMsxTextSize - 1 characters, even without a terminator.
std::string field_text(const char (&field)[kMsxTextSize]) {
  return std::string(field, strnlen(field, kMsxTextSize));
}

// The cast is unchecked: Fn must match the real signature of the exported function, or calling it
// is undefined.
template <typename Fn>
Fn symbol(void* handle, const char* name) {
  return reinterpret_cast<Fn>(orva::library_function(handle, name));
}

}  // namespace

// Function pointers obtained from indicator() must not be called once this has run.
Plugin::~Plugin() { orva::library_close(handle_); }

bool Plugin::load(const std::string& path, std::string* error) {
  std::string why;
  handle_ = orva::library_open(path.c_str(), &why);
  if (!handle_) {
    *error = "cannot load the plug-in " + path + ": " + why;
    return false;
  }
  info_ = symbol<MSXInfoFn>(handle_, "MSXInfo");
  nth_function_ = symbol<MSXNthFunctionFn>(handle_, "MSXNthFunction");
  nth_arg_ = symbol<MSXNthArgFn>(handle_, "MSXNthArg");
  nth_custom_string_ = symbol<MSXNthCustomStringFn>(handle_, "MSXNthCustomString");
  // All four are required here, so later code can call them without testing each one.
  if (!info_ || !nth_function_ || !nth_arg_ || !nth_custom_string_) {
    *error = path + " is not an MSX plug-in (a registration function is missing)";
    return false;
  }
  return true;
}

bool Plugin::register_functions(Registration* out, std::string* error) const {
  // Zeroed first, like the records below, so that a field the plug-in does not set reads as 0 or
  // an empty text.
  MSXDLLDef dll{};
  if (info_(&dll) != kMsxSuccess) {
    *error = "the plug-in's MSXInfo failed";
    return false;
  }
  // Collected locally and moved to *out at the end, so a failure halfway leaves the caller's
  // registration as it was.
  Registration r;
  r.copyright = field_text(dll.copyright);
  r.version = dll.version;
  for (int f = 0; f < dll.function_count; ++f) {
    MSXFuncDef function{};
    if (nth_function_(f, &function) != kMsxSuccess) {
      *error = "the plug-in's MSXNthFunction failed for function " + std::to_string(f);
      return false;
    }
    FunctionInfo info;
    info.name = field_text(function.name);
    info.description = field_text(function.description);
    for (int a = 0; a < function.arg_count; ++a) {
      MSXFuncArgDef arg{};
      if (nth_arg_(f, a, &arg) != kMsxSuccess) {
        *error =
            "the plug-in's MSXNthArg failed for argument " + std::to_string(a) + " of " + info.name;
        return false;
      }
      ArgumentInfo argument;
      argument.type = arg.arg_type;
      argument.name = field_text(arg.name);
      // The other argument types keep an empty string list and the plug-in is not asked about
      // their strings.
      if (arg.arg_type == kMsxCustomArg) {
        for (int s = 0; s < arg.custom_string_count; ++s) {
          MSXFuncCustomString custom{};
          if (nth_custom_string_(f, a, s, &custom) != kMsxSuccess) {
            *error = "the plug-in's MSXNthCustomString failed for string " + std::to_string(s) +
                     " of " + info.name;
            return false;
          }
          // Text and identifier stay together: users choose by the text, the indicator call passes
          // the identifier.
          argument.strings.push_back({field_text(custom.text), custom.id});
        }
      }
      info.args.push_back(std::move(argument));
    }
    r.functions.push_back(std::move(info));
  }
  *out = std::move(r);
  return true;
}

MSXIndicatorFn Plugin::indicator(const std::string& name) const {
  // Looks the name up in the library itself, independently of what was registered. Before a
  // successful load the result is null.
  return handle_ ? symbol<MSXIndicatorFn>(handle_, name.c_str()) : nullptr;
}

std::string find_plugin() {
  char self[4096];
  if (!orva::current_program_path(self, sizeof self)) return "";
  std::string folder(self);
  // /opt/x/bin/orva-chart becomes /opt/x/bin/, and the candidates then start with /opt/x/bin/../
  // and the library folder.
  folder.erase(folder.find_last_of("/\\") + 1);  // with its trailing separator
  // The configured library folder is tried before plain lib, and the first readable file wins.
  for (const char* libdir : {ORVA_CHART_LIBDIR, "lib"}) {
    const std::string path = folder + "../" + libdir + "/" + kPluginFile;
    if (orva::is_readable_file(path)) return orva::canonical_path(path);
  }
  // An empty path means not found; load_plugin turns it into the error message.
  return "";
}

}  // namespace chart_host
