// The record in memory: its defaults, the two boolean codings, the reset, and the current record.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/unit/persistence/PersistenceTestSupport.h"

namespace tt::game {
namespace {

using namespace tt::game::testing;

uint32_t Bits(int32_t v) { return static_cast<uint32_t>(v); }
uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

// File order: stage, openedStages, tutorialPassed, background, backgroundX, backgroundY, language,
// languageWasChanged, orientation, vibration, vibrationOn, cameraMovement, cameraZoom, musicVolume,
// sfxVolume, voiceVolume, girlAlpha, interpolateBall.
const std::vector<uint32_t> kDefaults = {
    Bits(1),    Bits(1), Bits(0),    Bits(3),    Bits(0.0f), Bits(0.0f), Bits(0),    Bits(-1), Bits(0),
    Bits(0.2f), Bits(1), Bits(0.8f), Bits(0.8f), Bits(0.8f), Bits(0.8f), Bits(0.0f), Bits(1),  Bits(1)};

TEST(SaveDataRecord, NewRecordHoldsTheDefaults) { EXPECT_EQ(MemberBits(SaveData{}), kDefaults); }

TEST(SaveDataRecord, ResetGivesTheDefaultsExceptTheFieldBackground) {
  TempDataDir dir;
  SaveData r = DistinctRecord();
  r.ResetSaveWOSaving();
  auto expected = kDefaults;
  expected[3] = Bits(0);  // background: Field, where a new record has Hill
  EXPECT_EQ(MemberBits(r), expected);
  EXPECT_FALSE(std::filesystem::exists(dir.saves())) << "a reset writes nothing";
}

struct CodingCase {
  const char* property;
  size_t member;  // index in file order
  bool (SaveData::*get)() const;
  void (SaveData::*set)(bool);
  int32_t storedTrue;
  int32_t storedFalse;
  // What the getter makes of the stored values 1, 0, -1 and 2.
  bool reads1, reads0, readsMinus1, reads2;
};

const CodingCase kCodings[] = {
    {"TutorialPassed", 2, &SaveData::TutorialPassed, &SaveData::TutorialPassed, 1, 0, true, false, true,
     true},
    {"ShowGirl", 16, &SaveData::ShowGirl, &SaveData::ShowGirl, 1, 0, true, false, true, true},
    {"LanguageWasChanged", 7, &SaveData::LanguageWasChanged, &SaveData::LanguageWasChanged, 1, -1, true,
     false, false, false},
    {"VibrationOn", 10, &SaveData::VibrationOn, &SaveData::VibrationOn, 1, -1, true, true, false, true},
    {"InterpolateBall", 17, &SaveData::InterpolateBall, &SaveData::InterpolateBall, 1, -1, true, true, false,
     true},
};

TEST(SaveDataRecord, EachPropertyReadsAndWritesItsOwnCoding) {
  for (const auto& c : kCodings) {
    SCOPED_TRACE(c.property);
    SaveData r;
    const std::pair<int32_t, bool> reads[] = {
        {1, c.reads1}, {0, c.reads0}, {-1, c.readsMinus1}, {2, c.reads2}};
    for (const auto& [stored, expected] : reads) {
      SetMemberBits(r, c.member, Bits(stored));
      EXPECT_EQ((r.*c.get)(), expected) << "stored " << stored;
    }
    (r.*c.set)(true);
    EXPECT_EQ(MemberBits(r)[c.member], Bits(c.storedTrue));
    (r.*c.set)(false);
    EXPECT_EQ(MemberBits(r)[c.member], Bits(c.storedFalse));
  }
}

TEST(SaveDataRecord, InterpolateBallPropertyIsThePublicField) {
  SaveData r;
  r.interpolateBall = -1;
  EXPECT_FALSE(r.InterpolateBall());
  r.InterpolateBall(true);
  EXPECT_EQ(r.interpolateBall, 1);
}

TEST(SaveDataCurrent, SettingNullKeepsTheCurrentRecord) {
  SaveData::current().stage = 6;
  SaveData::current(nullptr);
  EXPECT_EQ(SaveData::current().stage, 6);
}

TEST(SaveDataCurrent, SettingARecordTakesItsContentsAndKeepsTheAddress) {
  SaveData* before = &SaveData::current();
  SaveData replacement = DistinctRecord();
  SaveData::current(&replacement);
  EXPECT_EQ(&SaveData::current(), before);
  EXPECT_EQ(MemberBits(SaveData::current()), MemberBits(replacement));
  replacement.stage = 99;  // the caller's copy is its own
  EXPECT_NE(SaveData::current().stage, 99);
}

// The first read in a fresh process makes the default record. Re-running the test program for it
// keeps the other tests' changes to the current record out of the way.
TEST(SaveDataCurrent, FirstReadMakesTheDefaultRecord) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const bool fresh = MemberBits(SaveData::current()) == kDefaults;
        SaveData::current().stage = 4;
        std::exit(fresh && SaveData::current().stage == 4 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tt::game
