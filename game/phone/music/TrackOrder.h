#pragma once
#include <memory>
#include <string_view>

namespace tt::game {

// Text order as a person reading the list expects it: alphabetical, accents after the plain letter,
// letter case separating only texts that are otherwise equal; never by character codes.
// Uses the platform's default culture; a bare "C"/POSIX environment, whose collation is close to
// byte order, falls back to the culture-neutral order.
class CultureCompare {
 public:
  // The shared comparer for the default culture, made on first use.
  static const CultureCompare& Default();
  // A comparer for one named culture (for example "de", "sv"); the neutral order when unknown.
  explicit CultureCompare(std::string_view _locale);
  ~CultureCompare();
  CultureCompare(const CultureCompare&) = delete;
  CultureCompare& operator=(const CultureCompare&) = delete;

  // Negative, zero or positive as `a` sorts before, with or after `b`. Texts are UTF-8.
  int Compare(std::string_view a, std::string_view b) const;
  // The culture in use, as ICU names it.
  const char* LocaleName() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tt::game
