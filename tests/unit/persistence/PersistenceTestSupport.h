#pragma once
// Helpers shared by the persistence tests: a throw-away data folder, a log recorder, and a small
// stream builder of our own that writes the save format independently of the game's writer, so the
// reader can be fed every variation an older, newer or damaged file might hold.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/persistence/SaveData.h"

namespace tt::game::testing {

using Bytes = std::vector<uint8_t>;

// Points the persistent data path at a fresh folder for one test and removes it afterwards.
class TempDataDir {
 public:
  TempDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tt-persistence-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    previous_ = Application::persistentDataPath;
    Application::persistentDataPath = root_.string();
  }
  ~TempDataDir() {
    Application::persistentDataPath = previous_;
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path saves() const { return root_ / "saves"; }

 private:
  std::filesystem::path root_;
  std::string previous_;
};

struct LogLine {
  LogLevel level;
  std::string text;
  bool operator==(const LogLine&) const = default;
};
inline void PrintTo(const LogLine& l, std::ostream* os) {
  *os << (l.level == LogLevel::Error     ? "error"
          : l.level == LogLevel::Warning ? "warning"
                                         : "info")
      << " \"" << l.text << "\"";
}

// Records every message while alive, with logging switched on.
class LogRecorder {
 public:
  LogRecorder() : wasEnabled_(Log::Enabled()) {
    Log::SetEnabled(true);
    Log::SetSink([this](LogLevel level, std::string_view text) {
      lines.push_back({level, std::string(text)});
    });
  }
  ~LogRecorder() {
    Log::SetSink({});
    Log::SetEnabled(wasEnabled_);
  }
  std::vector<LogLine> lines;

 private:
  bool wasEnabled_;
};

inline Bytes ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void WriteAll(const std::filesystem::path& p, const Bytes& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The raw bits of every member, in file order: comparing these compares records bit for bit,
// including the private int-coded fields, NaN payloads and the sign of zero.
inline std::vector<uint32_t> MemberBits(const SaveData& r) {
  std::vector<uint32_t> bits;
  for (const auto& m : SaveData::Members())
    bits.push_back(m.type == SaveData::MemberType::Int32 ? static_cast<uint32_t>(r.*m.intField)
                                                         : std::bit_cast<uint32_t>(r.*m.floatField));
  return bits;
}
inline void SetMemberBits(SaveData& r, size_t index, uint32_t bits) {
  const auto& m = SaveData::Members()[index];
  if (m.type == SaveData::MemberType::Int32)
    r.*m.intField = static_cast<int32_t>(bits);
  else
    r.*m.floatField = std::bit_cast<float>(bits);
}

// Primitive type codes of the stream.
enum Prim : uint8_t {
  kBoolean = 1,
  kByte = 2,
  kChar = 3,
  kDecimal = 5,
  kDouble = 6,
  kInt16 = 7,
  kInt32 = 8,
  kInt64 = 9,
  kSByte = 10,
  kSingle = 11,
  kTimeSpan = 12,
  kDateTime = 13,
  kUInt16 = 14,
  kUInt32 = 15,
  kUInt64 = 16,
};

inline void PutI32(Bytes& b, int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
inline void PutF32(Bytes& b, float v) { PutI32(b, std::bit_cast<int32_t>(v)); }
inline void PutString(Bytes& b, std::string_view s) {
  size_t n = s.size();
  do {
    uint8_t byte = n & 0x7F;
    n >>= 7;
    if (n) byte |= 0x80;
    b.push_back(byte);
  } while (n);
  b.insert(b.end(), s.begin(), s.end());
}
inline Bytes I32(int32_t v) {
  Bytes b;
  PutI32(b, v);
  return b;
}
inline Bytes F32(float v) {
  Bytes b;
  PutF32(b, v);
  return b;
}

// One member of a class record as the stream spells it: name, binary type, primitive type for a
// primitive or primitive-array member, the extra type bytes other binary types carry (a class name,
// a class name and library id), and the value's bytes.
struct StreamMember {
  std::string name;
  uint8_t binaryType = 0;
  uint8_t primitiveType = kInt32;
  Bytes value;
  Bytes typeInfo = {};
};

inline StreamMember Primitive(std::string name, uint8_t type, Bytes value) {
  return {std::move(name), 0, type, std::move(value)};
}
inline StreamMember StringMember(std::string name, Bytes value) {
  return {std::move(name), 1, 0, std::move(value)};
}
inline Bytes InlineString(int32_t id, std::string_view s) {
  Bytes b{6};
  PutI32(b, id);
  PutString(b, s);
  return b;
}

// The members of `r` as our format writes them, in file order.
inline std::vector<StreamMember> MembersOf(const SaveData& r) {
  std::vector<StreamMember> out;
  const auto bits = MemberBits(r);
  for (size_t i = 0; i < SaveData::kMemberCount; ++i) {
    const auto& m = SaveData::Members()[i];
    out.push_back(Primitive(std::string(m.name), m.type == SaveData::MemberType::Int32 ? kInt32 : kSingle,
                            I32(static_cast<int32_t>(bits[i]))));
  }
  return out;
}

struct StreamLayout {
  std::string className = "SaveData";
  std::string libraryName = "Some.Other.Library, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
  int32_t rootId = 1;
  int32_t objectId = 1;
  int32_t libraryId = 7;
  int32_t classLibraryId = 7;
  int32_t majorVersion = 1;
  int32_t minorVersion = 0;
  std::vector<StreamMember> members;
  Bytes afterValues;  // records between the member values and the end record
};

inline Bytes BuildStream(const StreamLayout& s) {
  Bytes b{0};
  PutI32(b, s.rootId);
  PutI32(b, -1);
  PutI32(b, s.majorVersion);
  PutI32(b, s.minorVersion);
  b.push_back(12);
  PutI32(b, s.libraryId);
  PutString(b, s.libraryName);
  b.push_back(5);
  PutI32(b, s.objectId);
  PutString(b, s.className);
  PutI32(b, static_cast<int32_t>(s.members.size()));
  for (const auto& m : s.members) PutString(b, m.name);
  for (const auto& m : s.members) b.push_back(m.binaryType);
  for (const auto& m : s.members) {
    if (m.binaryType == 0 || m.binaryType == 7)
      b.push_back(m.primitiveType);
    else
      b.insert(b.end(), m.typeInfo.begin(), m.typeInfo.end());
  }
  PutI32(b, s.classLibraryId);
  for (const auto& m : s.members) b.insert(b.end(), m.value.begin(), m.value.end());
  b.insert(b.end(), s.afterValues.begin(), s.afterValues.end());
  b.push_back(11);
  return b;
}

// A record whose every member differs from the defaults and from 0, so that a member that the reader
// drops or misplaces shows.
inline SaveData DistinctRecord() {
  SaveData r;
  for (size_t i = 0; i < SaveData::kMemberCount; ++i) {
    const auto& m = SaveData::Members()[i];
    if (m.type == SaveData::MemberType::Int32)
      r.*m.intField = 100 + static_cast<int32_t>(i);
    else
      r.*m.floatField = 0.5f + static_cast<float>(i);
  }
  return r;
}

}  // namespace tt::game::testing
