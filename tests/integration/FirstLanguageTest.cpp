// The first start of the real main scene takes its language from the locale the environment gives,
// in the order the C library reads it: LANGUAGE's list, then LC_ALL, LC_MESSAGES and LANG.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "SceneHarness.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/input/SystemLocale.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SerializationManager.h"

namespace tt {
namespace {

using game::EnumLanguages;

// The position in this array is the link between the tables: values[i] and before_[i] both belong
// to kVariables[i], so a change of order here shifts the meaning of every case row below.
constexpr std::array<const char*, 4> kVariables = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

struct LocaleEnv {
  const char* name;
  // In kVariables' order; null leaves the variable unset.
  std::array<const char*, 4> values;
  EnumLanguages language;
};

// GoogleTest finds this by argument lookup and prints the row's name with a failure, where the
// test's own name gives only an index.
void PrintTo(const LocaleEnv& c, std::ostream* os) { *os << c.name; }

// Sets the locale variables for the test and puts back what the machine had.
class LocaleVariables {
 public:
  explicit LocaleVariables(const std::array<const char*, 4>& values) {
    for (size_t i = 0; i < kVariables.size(); ++i) {
      // Copied into a string at once, because the pointer getenv returns may not survive the
      // setenv or unsetenv that follows.
      if (const char* was = ::getenv(kVariables[i])) before_[i] = std::string(was);
      // A null must unset, not skip: in "LANG alone" an LC_ALL inherited from the machine would
      // otherwise outrank ko_KR.
      if (values[i])
        ::setenv(kVariables[i], values[i], 1);
      else
        ::unsetenv(kVariables[i]);
    }
  }
  ~LocaleVariables() {
    for (size_t i = 0; i < kVariables.size(); ++i) {
      // An empty optional means the variable did not exist, which differs from one set to an empty
      // string; that one is put back as empty.
      if (before_[i])
        ::setenv(kVariables[i], before_[i]->c_str(), 1);
      else
        ::unsetenv(kVariables[i]);
    }
  }
  // A copy would run the restore a second time from its own destructor.
  LocaleVariables(const LocaleVariables&) = delete;
  LocaleVariables& operator=(const LocaleVariables&) = delete;

 private:
  std::array<std::optional<std::string>, 4> before_;
};

class FirstLanguage : public ::testing::TestWithParam<LocaleEnv> {};

TEST_P(FirstLanguage, TheFirstStartSavesTheLanguageTheLocaleNamesFirst) {
  const LocaleEnv& c = GetParam();
  // Declared before the harness, so the variables are in place when the scene starts and are
  // restored only after the harness is destroyed, also when an ASSERT returns early.
  LocaleVariables env(c.values);
  testing_scene::MainSceneHarness main;
  ASSERT_TRUE(main.Start(
      {.track = nullptr, .launchOnStart = false, .scratchData = "tt-first-language", .systemLocale = true}))
      << main.error();
  ASSERT_FALSE(SystemLocale::preferredOverride.has_value()) << "the system is asked";
  for (int i = 0; i < 5; ++i) {
    Input::BeginFrame();
    RunEngineFrame(1.0f / 60.0f);
  }
  // Read back from the file, so the choice is checked on disk as well as in the running game's
  // record.
  const auto saved = game::SerializationManager::Load(std::string(game::kSaveFileName));
  ASSERT_NE(saved, nullptr) << "a first start saves its choice";
  EXPECT_EQ(saved->language, static_cast<int32_t>(c.language));
  EXPECT_EQ(game::SaveData::current().language, static_cast<int32_t>(c.language));
}

// Where LANG is en_US another language is expected, so falling through to LANG fails the row:
// "it:sv:pt_BR" must pass over it and sv and give Portuguese. Tests are named Case0 to Case7 by
// position, since the row names hold spaces, which GoogleTest does not accept.
INSTANTIATE_TEST_SUITE_P(
    Locales, FirstLanguage,
    ::testing::Values(
        LocaleEnv{"LC_ALL over LANG", {nullptr, "fr_FR.UTF-8", nullptr, "en_US.UTF-8"}, EnumLanguages::French},
        LocaleEnv{"LC_MESSAGES over LANG", {nullptr, nullptr, "ja_JP.UTF-8", "en_US.UTF-8"}, EnumLanguages::Japanese},
        LocaleEnv{"LC_ALL over LC_MESSAGES", {nullptr, "cs_CZ.UTF-8", "de_DE.UTF-8", "en_US.UTF-8"}, EnumLanguages::Czech},
        LocaleEnv{"LANGUAGE over the rest", {"de:fr", "pl_PL.UTF-8", nullptr, "en_US.UTF-8"}, EnumLanguages::German},
        LocaleEnv{"LANGUAGE's first known entry", {"it:sv:pt_BR", nullptr, nullptr, "en_US.UTF-8"}, EnumLanguages::Portuguese},
        LocaleEnv{"LANG alone", {nullptr, nullptr, nullptr, "ko_KR.UTF-8"}, EnumLanguages::Korean},
        LocaleEnv{"the C locale passes to LANG", {nullptr, "C", nullptr, "zh_TW.UTF-8"}, EnumLanguages::ChineseTr},
        LocaleEnv{"no locale at all", {nullptr, nullptr, nullptr, nullptr}, EnumLanguages::English}),
    [](const ::testing::TestParamInfo<LocaleEnv>& p) { return "Case" + std::to_string(p.index); });

}  // namespace
}  // namespace tt
