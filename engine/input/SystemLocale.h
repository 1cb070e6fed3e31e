#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tt {

// The user's preferred locales as the system lists them, most preferred first, each as
// "language" or "language_COUNTRY" ("pl", "pt_BR", "zh_TW"); empty when the system says nothing.
struct SystemLocale {
  static std::vector<std::string> Preferred();
  // Tests stand in for the system with this; unset, the system is asked.
  static inline std::optional<std::vector<std::string>> preferredOverride;
};

}  // namespace tt
