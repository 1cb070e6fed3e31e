// The save file's bytes: the exact layout written for a record, and the reader's rules for older,
// newer, foreign and damaged streams.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "game/persistence/SaveFileFormat.h"
#include "tests/unit/persistence/PersistenceTestSupport.h"

namespace tt::game {
namespace {

using namespace tt::game::testing;

// A default record's file, worked out by hand from the format: little-endian integers, strings as a
// 7-bit length and their bytes. 381 bytes: header 17, library 16, class 275 (217 of them the member
// names), values 72, end 1.
// clang-format off
const Bytes kDefaultRecordFile = {
    // Serialization header: record type 0, root id 1, header id -1, version 1.0.
    0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    // Binary library: record type 12, library id 2, name "TempoTable" (10 bytes).
    0x0C, 0x02, 0x00, 0x00, 0x00, 0x0A, 'T', 'e', 'm', 'p', 'o', 'T', 'a', 'b', 'l', 'e',
    // Class with members and types: record type 5, object id 1, class name "SaveData" (8 bytes),
    // 18 members.
    0x05, 0x01, 0x00, 0x00, 0x00, 0x08, 'S', 'a', 'v', 'e', 'D', 'a', 't', 'a', 0x12, 0x00, 0x00, 0x00,
    // The member names, in field order.
    0x05, 's', 't', 'a', 'g', 'e',                                                        //
    0x0C, 'o', 'p', 'e', 'n', 'e', 'd', 'S', 't', 'a', 'g', 'e', 's',                     //
    0x0E, 't', 'u', 't', 'o', 'r', 'i', 'a', 'l', 'P', 'a', 's', 's', 'e', 'd',           //
    0x0A, 'b', 'a', 'c', 'k', 'g', 'r', 'o', 'u', 'n', 'd',                               //
    0x0B, 'b', 'a', 'c', 'k', 'g', 'r', 'o', 'u', 'n', 'd', 'X',                          //
    0x0B, 'b', 'a', 'c', 'k', 'g', 'r', 'o', 'u', 'n', 'd', 'Y',                          //
    0x08, 'l', 'a', 'n', 'g', 'u', 'a', 'g', 'e',                                         //
    0x12, 'l', 'a', 'n', 'g', 'u', 'a', 'g', 'e', 'W', 'a', 's', 'C', 'h', 'a', 'n', 'g', 'e', 'd',  //
    0x0B, 'o', 'r', 'i', 'e', 'n', 't', 'a', 't', 'i', 'o', 'n',                          //
    0x09, 'v', 'i', 'b', 'r', 'a', 't', 'i', 'o', 'n',                                    //
    0x0B, 'v', 'i', 'b', 'r', 'a', 't', 'i', 'o', 'n', 'O', 'n',                          //
    0x0E, 'c', 'a', 'm', 'e', 'r', 'a', 'M', 'o', 'v', 'e', 'm', 'e', 'n', 't',           //
    0x0A, 'c', 'a', 'm', 'e', 'r', 'a', 'Z', 'o', 'o', 'm',                               //
    0x0B, 'm', 'u', 's', 'i', 'c', 'V', 'o', 'l', 'u', 'm', 'e',                          //
    0x09, 's', 'f', 'x', 'V', 'o', 'l', 'u', 'm', 'e',                                    //
    0x0B, 'v', 'o', 'i', 'c', 'e', 'V', 'o', 'l', 'u', 'm', 'e',                          //
    0x09, 'g', 'i', 'r', 'l', 'A', 'l', 'p', 'h', 'a',                                    //
    0x0F, 'i', 'n', 't', 'e', 'r', 'p', 'o', 'l', 'a', 't', 'e', 'B', 'a', 'l', 'l',      //
    // Binary types: all 18 primitive (0).
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    // Primitive types: Int32 (8) or Single (11), by field.
    //    stage openedStages tutorialPassed background backgroundX backgroundY
    0x08, 0x08, 0x08, 0x08, 0x0B, 0x0B,
    //    language languageWasChanged orientation vibration vibrationOn cameraMovement
    0x08, 0x08, 0x08, 0x0B, 0x08, 0x0B,
    //    cameraZoom musicVolume sfxVolume voiceVolume girlAlpha interpolateBall
    0x0B, 0x0B, 0x0B, 0x0B, 0x08, 0x08,
    // Library id 2.
    0x02, 0x00, 0x00, 0x00,
    // Member values. 0.2f is 0x3E4CCCCD and 0.8f is 0x3F4CCCCD.
    0x01, 0x00, 0x00, 0x00,  // stage 1
    0x01, 0x00, 0x00, 0x00,  // openedStages 1
    0x00, 0x00, 0x00, 0x00,  // tutorialPassed 0
    0x03, 0x00, 0x00, 0x00,  // background 3
    0x00, 0x00, 0x00, 0x00,  // backgroundX 0.0
    0x00, 0x00, 0x00, 0x00,  // backgroundY 0.0
    0x00, 0x00, 0x00, 0x00,  // language 0
    0xFF, 0xFF, 0xFF, 0xFF,  // languageWasChanged -1
    0x00, 0x00, 0x00, 0x00,  // orientation 0
    0xCD, 0xCC, 0x4C, 0x3E,  // vibration 0.2
    0x01, 0x00, 0x00, 0x00,  // vibrationOn 1
    0xCD, 0xCC, 0x4C, 0x3F,  // cameraMovement 0.8
    0xCD, 0xCC, 0x4C, 0x3F,  // cameraZoom 0.8
    0xCD, 0xCC, 0x4C, 0x3F,  // musicVolume 0.8
    0xCD, 0xCC, 0x4C, 0x3F,  // sfxVolume 0.8
    0x00, 0x00, 0x00, 0x00,  // voiceVolume 0.0
    0x01, 0x00, 0x00, 0x00,  // girlAlpha 1
    0x01, 0x00, 0x00, 0x00,  // interpolateBall 1
    // Message end.
    0x0B,
};
// clang-format on

SaveStreamReadResult Read(const Bytes& b) { return ReadSaveStream(b); }

TEST(SaveStreamWrite, DefaultRecordIsExactlyTheHandDerivedBytes) {
  ASSERT_EQ(kDefaultRecordFile.size(), 381u);
  EXPECT_EQ(WriteSaveStream(SaveData{}), kDefaultRecordFile);
}

TEST(SaveStreamWrite, RecordComesBackBitForBit) {
  SaveData r;
  r.stage = -1;
  r.openedStages = std::numeric_limits<int32_t>::max();
  r.TutorialPassed(true);
  r.background = std::numeric_limits<int32_t>::min();
  r.backgroundX = -0.0f;
  r.backgroundY = std::numeric_limits<float>::denorm_min();
  r.language = 13;
  r.LanguageWasChanged(true);
  r.orientation = 2;
  r.vibration = 0.2f;
  r.VibrationOn(false);
  r.cameraMovement = std::bit_cast<float>(0x7FC01234u);  // a NaN with a payload
  r.cameraZoom = -std::numeric_limits<float>::infinity();
  r.musicVolume = 1.0f / 3.0f;
  r.sfxVolume = -1234.5678f;
  r.voiceVolume = std::numeric_limits<float>::max();
  r.ShowGirl(false);
  r.interpolateBall = -1;

  const auto back = Read(WriteSaveStream(r));
  ASSERT_EQ(back.kind, SaveStreamKind::SaveDataRecord) << back.problem;
  EXPECT_EQ(MemberBits(back.record), MemberBits(r));
}

TEST(SaveStreamRead, OurOwnBuilderAgreesWithTheGolden) {
  // Guards the builder the other cases lean on.
  StreamLayout layout;
  layout.libraryName = "TempoTable";
  layout.libraryId = layout.classLibraryId = 2;
  layout.members = MembersOf(SaveData{});
  EXPECT_EQ(BuildStream(layout), kDefaultRecordFile);
}

TEST(SaveStreamRead, LibraryNameAndIdAreNotReliedOn) {
  StreamLayout layout;
  layout.libraryName = "";
  layout.libraryId = layout.classLibraryId = 12345;
  layout.members = MembersOf(DistinctRecord());
  const auto r = Read(BuildStream(layout));
  ASSERT_EQ(r.kind, SaveStreamKind::SaveDataRecord) << r.problem;
  EXPECT_EQ(MemberBits(r.record), MemberBits(DistinctRecord()));
}

// Every member in turn left out of an otherwise full stream: that member reads 0, not its default,
// and the rest are untouched.
TEST(SaveStreamRead, EachMissingMemberReadsZero) {
  const SaveData full = DistinctRecord();
  for (size_t missing = 0; missing < SaveData::kMemberCount; ++missing) {
    SCOPED_TRACE(std::string(SaveData::Members()[missing].name));
    StreamLayout layout;
    layout.members = MembersOf(full);
    layout.members.erase(layout.members.begin() + static_cast<long>(missing));
    const auto r = Read(BuildStream(layout));
    ASSERT_EQ(r.kind, SaveStreamKind::SaveDataRecord) << r.problem;
    auto expected = MemberBits(full);
    expected[missing] = 0;
    EXPECT_EQ(MemberBits(r.record), expected);
  }
}

TEST(SaveStreamRead, MissingMembersReadThroughThePropertyCodings) {
  struct Case {
    const char* member;
    bool (SaveData::*property)() const;
    bool expected;
  };
  const Case cases[] = {
      {"interpolateBall", &SaveData::InterpolateBall, true},
      {"vibrationOn", &SaveData::VibrationOn, true},
      {"girlAlpha", &SaveData::ShowGirl, false},
      {"languageWasChanged", &SaveData::LanguageWasChanged, false},
      {"tutorialPassed", &SaveData::TutorialPassed, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    // Each property starts the other way round from what a missing member gives.
    SaveData source;
    source.TutorialPassed(true);
    source.LanguageWasChanged(true);
    source.VibrationOn(false);
    source.InterpolateBall(false);
    StreamLayout layout;
    layout.members = MembersOf(source);
    std::erase_if(layout.members, [&](const StreamMember& m) { return m.name == c.member; });
    const auto r = Read(BuildStream(layout));
    ASSERT_EQ(r.kind, SaveStreamKind::SaveDataRecord) << r.problem;
    EXPECT_EQ((r.record.*c.property)(), c.expected);
  }
}

TEST(SaveStreamRead, NoMembersAtAllGivesAnAllZeroRecord) {
  StreamLayout layout;
  const auto r = Read(BuildStream(layout));
  ASSERT_EQ(r.kind, SaveStreamKind::SaveDataRecord) << r.problem;
  EXPECT_EQ(MemberBits(r.record), std::vector<uint32_t>(SaveData::kMemberCount, 0u));
}

TEST(SaveStreamRead, MembersAreMatchedByNameInAnyOrder) {
  const SaveData full = DistinctRecord();
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    StreamLayout layout;
    layout.members = MembersOf(full);
    if (round == 0)
      std::reverse(layout.members.begin(), layout.members.end());
    else
      std::shuffle(layout.members.begin(), layout.members.end(), rng);
    const auto r = Read(BuildStream(layout));
    ASSERT_EQ(r.kind, SaveStreamKind::SaveDataRecord) << r.problem;
    EXPECT_EQ(MemberBits(r.record), MemberBits(full)) << "round " << round;
  }
}

// Members a newer file might carry, of every primitive type and as strings, placed first, in the
// middle and last: skipped, with every known member still read.
TEST(SaveStreamRead, UnknownMembersOfEveryKindAreSkipped) {
  Bytes decimalText;
  PutString(decimalText, "-12.375");
  const std::vector<StreamMember> extras = {
      Primitive("xBool", kBoolean, {1}),
      Primitive("xByte", kByte, {0xFE}),
      Primitive("xCharAscii", kChar, {'q'}),
      Primitive("xCharTwoBytes", kChar, {0xC3, 0xA4}),
      Primitive("xCharThreeBytes", kChar, {0xE2, 0x82, 0xAC}),
      Primitive("xDecimal", kDecimal, decimalText),
      Primitive("xDouble", kDouble, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}),
      Primitive("xInt16", kInt16, {0xFF, 0x7F}),
      Primitive("xInt32", kInt32, I32(-5)),
      Primitive("xInt64", kInt64, {1, 2, 3, 4, 5, 6, 7, 8}),
      Primitive("xSByte", kSByte, {0x80}),
      Primitive("xSingle", kSingle, F32(2.5f)),
      Primitive("xTimeSpan", kTimeSpan, {8, 7, 6, 5, 4, 3, 2, 1}),
      Primitive("xDateTime", kDateTime, {0, 0, 0, 0, 0, 0, 0, 0x40}),
      Primitive("xUInt16", kUInt16, {1, 0}),
      Primitive("xUInt32", kUInt32, I32(-1)),
      Primitive("xUInt64", kUInt64, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
      StringMember("xString", InlineString(50, "hello")),
      StringMember("xEmptyString", InlineString(51, "")),
      StringMember("xNullString", {10}),
      StringMember("xSameString", Bytes{9, 50, 0, 0, 0}),  // a reference to "hello" above
  };
  const SaveData full = DistinctRecord();
  for (size_t at : {size_t{0}, size_t{9}, SaveData::kMemberCount}) {
    SCOPED_TRACE("extras inserted at " + std::to_string(at));
    StreamLayout layout;
    layout.members = MembersOf(full);
    layout.members.insert(layout.members.begin() + static_cast<long>(at), extras.begin(), extras.end());
    const auto r = Read(BuildStream(layout));
    ASSERT_EQ(r.kind, SaveStreamKind::SaveDataRecord) << r.problem;
    EXPECT_EQ(MemberBits(r.record), MemberBits(full));
  }
}

// Small spellings of the records a newer file may nest inside a member.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Bytes Str(std::string_view s) {
  Bytes b;
  PutString(b, s);
  return b;
}
StreamMember Member(std::string name, uint8_t binaryType, Bytes value, Bytes typeInfo = {}) {
  return {std::move(name), binaryType, 0, std::move(value), std::move(typeInfo)};
}
StreamMember PrimitiveArrayMember(std::string name, uint8_t type, Bytes value) {
  return {std::move(name), 7, type, std::move(value), {}};
}

// Binary types of members and array elements.
enum : uint8_t {
  kBtString = 1,
  kBtObject = 2,
  kBtSystemClass = 3,
  kBtClass = 4,
  kBtObjectArray = 5,
  kBtStringArray = 6
};

// The byte spellings below are laid out by record, not by the formatter.
// clang-format off
// A class record of the builder's library (id 7) with four members: a string, an int array, another
// of its own kind and a string array. Object id 71; others reuse its layout by that id.
const Bytes kProfileLayout = Cat({{5}, I32(71), Str("Profile"), I32(4),
                                  Str("name"), Str("scores"), Str("friend"), Str("tags"),
                                  {kBtString, 7, kBtClass, kBtStringArray},
                                  {kInt32}, Str("Profile"), I32(7),  // extra type bytes
                                  I32(7)});                          // library

// Members of every record kind the format has, with values nested several levels deep, as a newer
// file might write them: all of them must be read past.
std::vector<StreamMember> NewerMembers() {
  return {
      // A struct of the system's own, inline.
      Member("xPoint", kBtSystemClass,
             Cat({{4}, I32(70), Str("Point"), I32(2), Str("x"), Str("y"), {0, 0}, {kInt32, kInt32}, I32(3),
                  I32(4)}),
             Str("System.Drawing.Point")),
      // A class of a library with a string, a primitive array, an object of the same class that
      // reuses the layout and refers back, and an array of strings with nulls and a reference.
      Member("xProfile", kBtClass,
             Cat({kProfileLayout,
                  Cat({{6}, I32(72), Str("Ann")}),
                  Cat({{15}, I32(73), I32(3), {kInt32}, I32(1), I32(2), I32(3)}),
                  Cat({{1}, I32(74), I32(71), {10}, {9}, I32(73), {10}, {10}}),
                  Cat({{17}, I32(75), I32(4), {6}, I32(76), Str("a"), {10}, {9}, I32(72), {13, 1}})}),
             Cat({Str("Profile"), I32(7)})),
      // A rectangular 2 x 3 array of Int16 held as an object.
      Member("xGrid", kBtObject,
             Cat({{7}, I32(80), {2}, I32(2), I32(2), I32(3), {0}, {kInt16}, Bytes(12, 0x5A)})),
      // A jagged array with a lower bound, of float arrays, the last two elements a run of nulls.
      Member("xJagged", kBtObjectArray,
             Cat({{7}, I32(81), {4}, I32(1), I32(3), I32(1), {7}, {kSingle},
                  Cat({{15}, I32(82), I32(2), {kSingle}, F32(1.5f), F32(-2.0f)}), {14}, I32(2)})),
      // An array of objects: a boxed Int32, a library record followed by a class without member
      // types, a run of three nulls and a boxed character.
      Member("xObjects", kBtObjectArray,
             Cat({{16}, I32(83), I32(6), {8, kInt32}, I32(5), {12}, I32(9), Str("Other.Lib"), {3}, I32(84),
                  Str("Note"), I32(1), Str("text"), I32(9), {6}, I32(85), Str("hi"), {14}, I32(3),
                  {8, kChar, 0xE2, 0x82, 0xAC}})),
      // A boxed boolean, written as a system class without member types.
      Member("xBoxed", kBtObject,
             Cat({{2}, I32(86), Str("System.Boolean"), I32(1), Str("m_value"), {8, kBoolean, 1}})),
      Member("xNothing", kBtObject, {10}),
      // A reference to an object written at the top level after the root.
      Member("xLater", kBtClass, Cat({{9}, I32(90)}), Cat({Str("Profile"), I32(7)})),
      PrimitiveArrayMember("xBytes", kByte, Cat({{15}, I32(87), I32(5), {kByte}, {1, 2, 3, 4, 5}})),
  };
}
const Bytes kLaterObject = Cat({{1}, I32(90), I32(71), {6}, I32(91), Str("Bo"),
                                {15}, I32(92), I32(0), {kInt32}, {10}, {10}});

// clang-format on

StreamLayout WithNewerMembers(size_t at) {
  StreamLayout layout;
  layout.members = MembersOf(DistinctRecord());
  const auto extras = NewerMembers();
  layout.members.insert(layout.members.begin() + static_cast<long>(at), extras.begin(), extras.end());
  layout.afterValues = kLaterObject;
  return layout;
}

TEST(SaveStreamRead, MembersOfEveryRecordKindAreReadPast) {
  for (size_t at : {size_t{0}, size_t{9}, SaveData::kMemberCount}) {
    SCOPED_TRACE("newer members inserted at " + std::to_string(at));
    const auto r = Read(BuildStream(WithNewerMembers(at)));
    ASSERT_EQ(r.kind, SaveStreamKind::SaveDataRecord) << r.problem;
    EXPECT_EQ(MemberBits(r.record), MemberBits(DistinctRecord()));
  }
  // Each kind on its own too, so that one kind read wrongly cannot hide behind another.
  for (const StreamMember& extra : NewerMembers()) {
    SCOPED_TRACE(extra.name);
    StreamLayout layout;
    layout.members = MembersOf(DistinctRecord());
    layout.members.insert(layout.members.begin() + 5, extra);
    if (extra.name == "xLater") layout.members.insert(layout.members.begin() + 5, NewerMembers()[1]);
    if (extra.name == "xLater") layout.afterValues = kLaterObject;
    const auto r = Read(BuildStream(layout));
    ASSERT_EQ(r.kind, SaveStreamKind::SaveDataRecord) << r.problem;
    EXPECT_EQ(MemberBits(r.record), MemberBits(DistinctRecord()));
  }
}

TEST(SaveStreamRead, NestingIsBoundedWithoutRecursion) {
  // Arrays of one object each, inside each other, as a member's value.
  auto nested = [](int depth) {
    Bytes value;
    for (int i = 0; i < depth; ++i) {
      value.push_back(16);
      PutI32(value, 100 + i);
      PutI32(value, 1);
    }
    value.push_back(10);  // the innermost element
    StreamLayout layout;
    layout.members = MembersOf(DistinctRecord());
    layout.members.push_back(Member("xDeep", kBtObjectArray, value));
    return BuildStream(layout);
  };
  EXPECT_EQ(Read(nested(40)).kind, SaveStreamKind::SaveDataRecord);
  const auto deep = Read(nested(50000));  // would overflow the call stack of a recursive reader
  EXPECT_EQ(deep.kind, SaveStreamKind::Unreadable);
  EXPECT_NE(deep.problem.find("nested"), std::string::npos) << deep.problem;
}

// A stream that is otherwise good with one damaged nested record as the value of an unknown member.
TEST(SaveStreamRead, DamagedNestedRecordsAreUnreadable) {
  // clang-format off
  const std::vector<std::pair<const char*, StreamMember>> cases = {
      {"primitive array longer than the stream",
       Member("x", kBtObject, Cat({{15}, I32(60), I32(0x7FFFFFFF), {kInt64}, Bytes(16, 0)}))},
      {"negative array length", Member("x", kBtObject, Cat({{16}, I32(60), I32(-1)}))},
      {"more elements than an array can hold",
       Member("x", kBtObject,
              Cat({{7}, I32(60), {2}, I32(3), I32(1 << 20), I32(1 << 20), I32(1 << 20), {kBtObject}, {14},
                   I32(0x7FFFFFFF)}))},
      {"array rank 0", Member("x", kBtObject, Cat({{7}, I32(60), {0}, I32(0), {kBtObject}}))},
      {"array rank 33",
       Member("x", kBtObject, Cat({{7}, I32(60), {0}, I32(33), Bytes(33 * 4, 0), {kBtObject}}))},
      {"array shape 6", Member("x", kBtObject, Cat({{7}, I32(60), {6}, I32(1), I32(1), {kBtObject}, {10}}))},
      {"array element type 8", Member("x", kBtObject, Cat({{7}, I32(60), {0}, I32(1), I32(1), {8}, {10}}))},
      {"member binary type 8", Member("x", 8, {10})},
      {"more nulls than elements", Member("x", kBtObject, Cat({{16}, I32(60), I32(2), {14}, I32(3)}))},
      {"run of no nulls", Member("x", kBtObject, Cat({{16}, I32(60), I32(2), {13, 0}, {10}}))},
      {"run of nulls as a member value", Member("x", kBtObject, {13, 1})},
      {"class reusing a layout never given", Member("x", kBtObject, Cat({{1}, I32(60), I32(61)}))},
      {"end record inside an array", Member("x", kBtObject, Cat({{16}, I32(60), I32(1), {11}}))},
      {"header inside an array", Member("x", kBtObject, Cat({{16}, I32(60), I32(1), {0}}))},
      {"reference to nothing inside an array",
       Member("x", kBtObject, Cat({{17}, I32(60), I32(1), {9}, I32(999)}))},
      {"library id given twice", Member("x", kBtObject, Cat({{12}, I32(7), Str("again"), {10}}))},
      {"nested object reusing the root's id", Member("x", kBtObject, Cat({{6}, I32(1), Str("s")}))},
      {"nested class referring to an unknown library",
       Member("x", kBtObject, Cat({{3}, I32(60), Str("C"), I32(0), I32(55)}))},
  };
  // clang-format on
  for (const auto& [name, member] : cases) {
    StreamLayout layout;
    layout.members = MembersOf(DistinctRecord());
    layout.members.push_back(member);
    const auto r = Read(BuildStream(layout));
    EXPECT_EQ(r.kind, SaveStreamKind::Unreadable) << name;
    EXPECT_FALSE(r.problem.empty()) << name;
  }
}

TEST(SaveStreamRead, StringReferencedBeforeItsRecordIsAccepted) {
  StreamLayout layout;
  layout.members = MembersOf(DistinctRecord());
  layout.members.push_back(StringMember("note", Bytes{9, 40, 0, 0, 0}));
  layout.afterValues = InlineString(40, "defined after the class");
  const auto r = Read(BuildStream(layout));
  ASSERT_EQ(r.kind, SaveStreamKind::SaveDataRecord) << r.problem;
  EXPECT_EQ(MemberBits(r.record), MemberBits(DistinctRecord()));
}

TEST(SaveStreamRead, AnotherRootClassIsReadButNotUsed) {
  StreamLayout other;
  other.className = "SettingsData";
  // Same member names and types as ours: the class, not the shape, decides.
  other.members = MembersOf(DistinctRecord());
  other.members.push_back(StringMember("title", InlineString(2, "x")));
  EXPECT_EQ(Read(BuildStream(other)).kind, SaveStreamKind::OtherRoot);

  // A boxed number as the root: a system class, with no library.
  Bytes boxed{0};
  PutI32(boxed, 1);
  PutI32(boxed, -1);
  PutI32(boxed, 1);
  PutI32(boxed, 0);
  boxed.push_back(4);
  PutI32(boxed, 1);
  PutString(boxed, "System.Int32");
  PutI32(boxed, 1);
  PutString(boxed, "m_value");
  boxed.push_back(0);
  boxed.push_back(kInt32);
  PutI32(boxed, 42);
  boxed.push_back(11);
  EXPECT_EQ(Read(boxed).kind, SaveStreamKind::OtherRoot);

  // Roots that are no class at all, and a remoting call in place of a root.
  const Bytes header = Cat({{0}, I32(1), I32(-1), I32(1), I32(0)});
  // clang-format off
  const std::vector<std::pair<const char*, Bytes>> others = {
      {"string", Cat({header, {6}, I32(1), Str("SaveData"), {11}})},
      {"int array", Cat({header, {15}, I32(1), I32(2), {kInt32}, I32(1), I32(2), {11}})},
      {"array of objects", Cat({header, {16}, I32(1), I32(2), {6}, I32(2), Str("x"), {10}, {11}})},
      {"general array", Cat({header, {7}, I32(1), {0}, I32(1), I32(1), {kBtString}, {10}, {11}})},
      {"method call",
       Cat({header, {21}, I32(0x2 | 0x10), {18}, Str("Load"), {18}, Str("Svc"),
            I32(2), {kInt32}, I32(3), {18}, Str("x"), {11}})},
      {"method return", Cat({header, {22}, I32(0x800 | 0x10), {17}, {11}})},
      {"array holding a SaveData",
       Cat({header, {16}, I32(1), I32(1), {12}, I32(7), Str("L"), {5}, I32(2), Str("SaveData"), I32(1),
            Str("stage"), {0}, {kInt32}, I32(7), I32(5), {11}})},
  };
  // clang-format on
  for (const auto& [name, bytes] : others) {
    const auto r = Read(bytes);
    EXPECT_EQ(r.kind, SaveStreamKind::OtherRoot) << name << ": " << r.problem;
  }
}

TEST(SaveStreamRead, EmptyStreamIsUnreadable) {
  const auto r = Read({});
  EXPECT_EQ(r.kind, SaveStreamKind::Unreadable);
  EXPECT_FALSE(r.problem.empty());
}

TEST(SaveStreamRead, StreamCutAtEveryOffsetIsUnreadable) {
  StreamLayout withExtras;
  withExtras.members = MembersOf(DistinctRecord());
  withExtras.members.push_back(StringMember("xString", InlineString(50, "hello")));
  withExtras.members.push_back(Primitive("xChar", kChar, {0xE2, 0x82, 0xAC}));
  for (const Bytes& whole : {kDefaultRecordFile, BuildStream(withExtras), BuildStream(WithNewerMembers(9))}) {
    for (size_t cut = 0; cut < whole.size(); ++cut) {
      const Bytes part(whole.begin(), whole.begin() + static_cast<long>(cut));
      ASSERT_EQ(Read(part).kind, SaveStreamKind::Unreadable) << "cut at " << cut << " of " << whole.size();
    }
  }
}

TEST(SaveStreamRead, BytesAfterTheEndRecordAreNotRead) {
  // The stream ends at its end record; whatever follows it in the file is not part of it.
  Bytes b = kDefaultRecordFile;
  b.insert(b.end(), {0xDE, 0xAD, 0xBE, 0xEF});
  const auto r = Read(b);
  ASSERT_EQ(r.kind, SaveStreamKind::SaveDataRecord) << r.problem;
  EXPECT_EQ(MemberBits(r.record), MemberBits(SaveData{}));
}

TEST(SaveStreamRead, RandomBytesAreUnreadable) {
  std::mt19937 rng(2024);
  for (int i = 0; i < 5000; ++i) {
    Bytes b(rng() % 600);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    if (i % 2 == 0 && !b.empty()) b[0] = 0;  // get past the first byte half of the time
    ASSERT_EQ(Read(b).kind, SaveStreamKind::Unreadable) << "input " << i;
  }
}

// Damage that a length or a type could do, each on its own in an otherwise good stream.
TEST(SaveStreamRead, DamagedStreamsAreUnreadable) {
  auto base = [] {
    StreamLayout s;
    s.members = MembersOf(DistinctRecord());
    return s;
  };
  auto withMember = [&](StreamMember m) {
    auto s = base();
    s.members.push_back(std::move(m));
    return BuildStream(s);
  };
  auto patched = [](Bytes b, size_t at, Bytes with) {
    std::copy(with.begin(), with.end(), b.begin() + static_cast<long>(at));
    return b;
  };
  const size_t memberCountAt = 17 + 16 + 1 + 4 + 9;  // header, library, type, id, class name
  Bytes hugeName = kDefaultRecordFile;
  // The first member name's length byte, made into a five-byte length of 2^31 - 1.
  hugeName.erase(hugeName.begin() + memberCountAt + 4);
  hugeName.insert(hugeName.begin() + memberCountAt + 4, {0xFF, 0xFF, 0xFF, 0xFF, 0x07});
  Bytes tooLongLength = hugeName;
  tooLongLength[memberCountAt + 4 + 4] = 0x8F;  // a sixth length byte would follow
  Bytes secondClass = kDefaultRecordFile;
  secondClass.pop_back();
  {
    StreamLayout again;
    again.members = MembersOf(SaveData{});
    const Bytes more = BuildStream(again);
    secondClass.insert(secondClass.end(), more.begin() + 17, more.end());
  }

  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"first record not a header", patched(kDefaultRecordFile, 0, {1})},
      {"version 2.0", patched(kDefaultRecordFile, 9, {2})},
      {"version 1.1", patched(kDefaultRecordFile, 13, {1})},
      {"record type not understood", patched(kDefaultRecordFile, 17, {0x20})},
      {"class record without member types", patched(kDefaultRecordFile, 33, {3})},
      {"class refers to a library never given", patched(kDefaultRecordFile, 17 + 16 + 275 - 4, {9})},
      {"root id names another object", patched(kDefaultRecordFile, 1, {5})},
      {"member count negative", patched(kDefaultRecordFile, memberCountAt, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"member count far beyond the bytes",
       patched(kDefaultRecordFile, memberCountAt, {0xFF, 0xFF, 0xFF, 0x7F})},
      {"member count one too many", patched(kDefaultRecordFile, memberCountAt, {19})},
      {"string length far beyond the bytes", hugeName},
      {"string length of six bytes", tooLongLength},
      {"stage written as Int64",
       [&] {
         auto s = base();
         s.members[0] = Primitive("stage", kInt64, Bytes(8, 0));
         return BuildStream(s);
       }()},
      {"vibration written as Int32",
       [&] {
         auto s = base();
         s.members[9].primitiveType = kInt32;
         return BuildStream(s);
       }()},
      {"stage written as a string",
       [&] {
         auto s = base();
         s.members[0] = StringMember("stage", InlineString(9, "5"));
         return BuildStream(s);
       }()},
      {"stage given twice", withMember(Primitive("stage", kInt32, I32(3)))},
      {"primitive type 0", withMember(Primitive("x", 0, {}))},
      {"primitive type 4", withMember(Primitive("x", 4, I32(0)))},
      {"primitive type Null", withMember(Primitive("x", 17, {}))},
      {"primitive type String", withMember(Primitive("x", 18, InlineString(9, "s")))},
      {"bad character lead byte", withMember(Primitive("x", kChar, {0xFF}))},
      {"bad character continuation", withMember(Primitive("x", kChar, {0xE2, 0x41, 0x41}))},
      {"string value that is no string record", withMember(StringMember("x", I32(0)))},
      {"reference to nothing", withMember(StringMember("x", Bytes{9, 77, 0, 0, 0}))},
      {"string object id used twice", withMember(StringMember("x", InlineString(1, "root's id")))},
      {"second class record", secondClass},
      {"no root object",
       [] {
         Bytes b(kDefaultRecordFile.begin(), kDefaultRecordFile.begin() + 33);
         b.push_back(11);
         return b;
       }()},
      {"no end record", Bytes(kDefaultRecordFile.begin(), kDefaultRecordFile.end() - 1)},
  };
  for (const auto& [name, bytes] : cases) {
    const auto r = Read(bytes);
    EXPECT_EQ(r.kind, SaveStreamKind::Unreadable) << name;
    EXPECT_FALSE(r.problem.empty()) << name;
  }
}

}  // namespace
}  // namespace tt::game
