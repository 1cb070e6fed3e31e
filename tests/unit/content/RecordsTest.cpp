/*
 * Checks how a text record is looked up by language and how setting a track raises the class-wide
 * event. The text tests fill each language slot with its own marker and compare GetText against
 * one table, including the fallback to English. The track tests subscribe handlers to the static
 * OnTrackChange and watch what they see when a container's track is set, so the handlers must be
 * removed after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/content/Records.h"

namespace tt::game {
namespace {

// Each language slot holds its own marker so that a look-up by position instead of by name shows.
TextSO MarkedText() {
  TextSO t;
  t.english = "en";
  t.russian = "ru";
  t.german = "de";
  t.turkish = "tr";
  t.spanish = "es";
  t.french = "fr";
  t.polish = "pl";
  t.chinese = "zh";
  t.norwegian = "nb";
  t.czech = "cs";
  t.portuguese = "pt";
  t.chineseTr = "zh-tr";
  t.japanese = "ja";
  t.korean = "ko";
  return t;
}

struct LanguageCase {
  EnumLanguages language;
  const char* expected;
};

// The table pairs each language with the marker written by MarkedText, and its order differs from
// the order of those assignments.
const LanguageCase kLanguages[] = {
    {EnumLanguages::English, "en"},  {EnumLanguages::Russian, "ru"},    {EnumLanguages::German, "de"},
    {EnumLanguages::Turkish, "tr"},  {EnumLanguages::Spanish, "es"},    {EnumLanguages::French, "fr"},
    {EnumLanguages::Polish, "pl"},   {EnumLanguages::Portuguese, "pt"}, {EnumLanguages::Norwegian, "nb"},
    {EnumLanguages::Czech, "cs"},    {EnumLanguages::Chinese, "zh"},    {EnumLanguages::ChineseTr, "zh-tr"},
    {EnumLanguages::Japanese, "ja"}, {EnumLanguages::Korean, "ko"},
};

TEST(TextSOTest, EveryLanguageIsLookedUpByName) {
  const TextSO t = MarkedText();
  for (const auto& c : kLanguages) EXPECT_EQ(t.GetText(c.language), c.expected) << ToString(c.language);
}

TEST(TextSOTest, ChineseIsFoundByNameAlthoughDeclaredEighth) {
  // chinese is the eighth string of the record but Chinese is language 10; portuguese sits where
  // position-based look-up would land for Portuguese (7) or Chinese.
  const TextSO t = MarkedText();
  EXPECT_EQ(t.GetText(EnumLanguages::Chinese), "zh");
  EXPECT_EQ(t.GetText(EnumLanguages::Portuguese), "pt");
}

TEST(TextSOTest, AnEmptyStringFallsBackToEnglishInEveryLanguage) {
  for (const auto& c : kLanguages) {
    if (c.language == EnumLanguages::English) continue;  // English is the fallback itself
    TextSO t = MarkedText();
    // Slot gives access to the stored string itself, so clearing it changes what GetText finds for
    // that language.
    t.Slot(c.language).clear();
    EXPECT_EQ(t.GetText(c.language), "en") << ToString(c.language);
    // The other languages keep their own strings.
    for (const auto& other : kLanguages) {
      // English is left out because its own string is the fallback, and the cleared language has
      // just been checked.
      if (other.language != c.language && other.language != EnumLanguages::English) {
        EXPECT_EQ(t.GetText(other.language), other.expected);
      }
    }
  }
}

TEST(TextSOTest, AValueOutsideTheLanguagesGivesEnglish) {
  const TextSO t = MarkedText();
  // A value past the end and a negative one are both tried, so a check on the upper end alone
  // would not pass.
  EXPECT_EQ(t.GetText(static_cast<EnumLanguages>(14)), "en");
  EXPECT_EQ(t.GetText(static_cast<EnumLanguages>(-1)), "en");
}

TEST(TextSOTest, MultiLineTextsComeBackWhole) {
  TextSO t = MarkedText();
  t.japanese = "一行目\n二行目";
  EXPECT_EQ(t.GetText(EnumLanguages::Japanese), "一行目\n二行目");
}

class TrackChangeTest : public ::testing::Test {
 protected:
  // The handlers capture locals of the test body by reference, so none may remain when a later
  // test raises the event.
  void TearDown() override { TracksContainerSO::OnTrackChange.Clear(); }
};

TEST_F(TrackChangeTest, SettingTheTrackRaisesTheEventAfterTheTrackIsSet) {
  TracksContainerSO container;
  TrackSO a, b;
  std::vector<TrackSO*> seen;
  // The handler reads the container instead of an argument. It records a and then b only if
  // currentTrack is written before the event is raised; otherwise it would record null and then a.
  TracksContainerSO::OnTrackChange.Add(this, [&] { seen.push_back(container.currentTrack); });
  container.SetCurrentTrack(&a);
  container.SetCurrentTrack(&b);
  EXPECT_EQ(seen, (std::vector<TrackSO*>{&a, &b}));
}

TEST_F(TrackChangeTest, TheSameTrackAgainRaisesTheEventAgain) {
  TracksContainerSO container;
  TrackSO a;
  int raised = 0;
  TracksContainerSO::OnTrackChange.Add(this, [&] { ++raised; });
  container.SetCurrentTrack(&a);
  // Setting an equal track must not be skipped as a change of nothing: the level manager relies on
  // this to dress the playfield again.
  container.SetCurrentTrack(&a);
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(container.currentTrack, &a);
}

TEST_F(TrackChangeTest, TheEventIsClassWideAndHandlersRunInSubscriptionOrder) {
  TracksContainerSO first, second;
  TrackSO a;
  std::vector<int> order;
  // Only the addresses matter: they give each subscription a separate owner, and the values are
  // never read.
  int owners[3];
  for (int i = 0; i < 3; ++i)
    TracksContainerSO::OnTrackChange.Add(&owners[i], [&order, i] { order.push_back(i); });
  second.SetCurrentTrack(&a);  // any container raises the one event
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  // The event is shared, but the track is not: setting it on one container leaves the other at
  // null.
  EXPECT_EQ(first.currentTrack, nullptr);
}

TEST_F(TrackChangeTest, WithoutHandlersTheTrackIsStillSet) {
  TracksContainerSO container;
  TrackSO a;
  container.SetCurrentTrack(&a);
  EXPECT_EQ(container.currentTrack, &a);
}

}  // namespace
}  // namespace tt::game
