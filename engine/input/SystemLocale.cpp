/*
 * Copies SDL's locale list, which ends at an entry with a null language, into strings and frees
 * it; without a country the language stands alone.
 */
#include "engine/input/SystemLocale.h"

#include <SDL.h>

namespace tt {

std::vector<std::string> SystemLocale::Preferred() {
  if (preferredOverride) return *preferredOverride;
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
