/*
 * Compares UTF-8 texts by the rules of a language, using an ICU collator. The constructor settles
 * the locale and builds the collator once; Compare then reuses it for each pair. If there is no
 * collator or ICU reports an error, Compare falls back to byte order.
 */
#include "game/phone/music/TrackOrder.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstring>
#include <string>

namespace tt::game {

struct CultureCompare::Impl {
  std::unique_ptr<icu::Collator> collator;
  std::string name;
};

namespace {

// A locale such as "en_US_POSIX" has an ordinary language, so only its variant gives it away.
bool IsPosixLike(const icu::Locale& locale) {
  const char* variant = locale.getVariant();
  const char* language = locale.getLanguage();
  return (variant && std::strcmp(variant, "POSIX") == 0) || !language || language[0] == '\0' ||
         std::strcmp(language, "c") == 0;
}

std::unique_ptr<icu::Collator> MakeCollator(const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
  if (U_FAILURE(status) || !collator) {
    // ICU calls do nothing when the status already holds a failure, so it must be reset before the
    // second attempt.
    status = U_ZERO_ERROR;
    collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
  }
  if (collator) {
    // Tertiary: base letters first, then accents, then case, which is what "otherwise equal" means.
    collator->setStrength(icu::Collator::TERTIARY);
  }
  return collator;
}

}  // namespace

CultureCompare::CultureCompare(std::string_view _locale) : impl_(std::make_unique<Impl>()) {
  icu::Locale locale = _locale.empty() ? icu::Locale::getDefault() : icu::Locale(std::string(_locale).c_str());
  if (IsPosixLike(locale)) locale = icu::Locale::getRoot();
  impl_->collator = MakeCollator(locale);
  impl_->name = locale.getName();
  // The root locale's ICU name can be empty, so it gets a readable one.
  if (impl_->name.empty()) impl_->name = "root";
}

// Defined here because unique_ptr needs the complete Impl to delete it.
CultureCompare::~CultureCompare() = default;

const CultureCompare& CultureCompare::Default() {
  // The default locale is read once, on the first call; a later change of it does not reach this
  // instance.
  static const CultureCompare instance{std::string_view{}};
  return instance;
}

int CultureCompare::Compare(std::string_view a, std::string_view b) const {
  if (!impl_->collator) return a.compare(b);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = impl_->collator->compareUTF8(
      icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
      icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  if (U_FAILURE(status)) return a.compare(b);
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

const char* CultureCompare::LocaleName() const { return impl_->name.c_str(); }

}  // namespace tt::game
