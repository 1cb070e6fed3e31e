#include "engine/input/SystemLocale.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace tt {

#if defined(__unix__) && !defined(__ANDROID__)
namespace {

// The locales the environment names, in the order the C library consults them for messages: the
// LANGUAGE priority list first, then LC_ALL, LC_MESSAGES and LANG. The library SDL uses here reads
// LANG before LANGUAGE and never looks at LC_ALL or LC_MESSAGES, so LC_ALL=fr_FR.UTF-8 gave English.
std::vector<std::string> FromEnvironment() {
  std::vector<std::string> out;
  auto add = [&out](std::string_view name) {
    name = name.substr(0, name.find_first_of(".@"));  // "fr_FR.UTF-8@euro" is "fr_FR"
    // The C and POSIX locales name no language: the next source may.
    if (name.empty() || name == "C" || name == "POSIX") return;
    std::string entry(name);
    if (std::find(out.begin(), out.end(), entry) == out.end()) out.push_back(std::move(entry));
  };
  if (const char* list = std::getenv("LANGUAGE")) {
    std::string_view rest(list);
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      add(rest.substr(0, colon));
      rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
  }
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(variable)) add(value);
  return out;
}

}  // namespace
#endif

std::vector<std::string> SystemLocale::Preferred() {
  if (preferredOverride) return *preferredOverride;
#if defined(__unix__) && !defined(__ANDROID__)
  if (std::vector<std::string> env = FromEnvironment(); !env.empty()) return env;
#endif
  std::vector<std::string> out;
  SDL_Locale* list = SDL_GetPreferredLocales();
  if (!list) return out;
  for (const SDL_Locale* l = list; l->language; ++l) {
    std::string entry = l->language;
    if (l->country) entry += std::string("_") + l->country;
    out.push_back(std::move(entry));
  }
  SDL_free(list);
  return out;
}

}  // namespace tt
