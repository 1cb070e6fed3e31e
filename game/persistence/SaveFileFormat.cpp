#include "game/persistence/SaveFileFormat.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_set>

namespace tt::game {
namespace {

// Record types of the stream.
constexpr uint8_t kSerializedStreamHeader = 0;
constexpr uint8_t kSystemClassWithMembersAndTypes = 4;
constexpr uint8_t kClassWithMembersAndTypes = 5;
constexpr uint8_t kBinaryObjectString = 6;
constexpr uint8_t kMemberReference = 9;
constexpr uint8_t kObjectNull = 10;
constexpr uint8_t kMessageEnd = 11;
constexpr uint8_t kBinaryLibrary = 12;

// Binary types of a member.
constexpr uint8_t kBinaryTypePrimitive = 0;
constexpr uint8_t kBinaryTypeString = 1;

// Primitive types.
constexpr uint8_t kBoolean = 1;
constexpr uint8_t kByte = 2;
constexpr uint8_t kChar = 3;
constexpr uint8_t kDecimal = 5;
constexpr uint8_t kDouble = 6;
constexpr uint8_t kInt16 = 7;
constexpr uint8_t kInt32 = 8;
constexpr uint8_t kInt64 = 9;
constexpr uint8_t kSByte = 10;
constexpr uint8_t kSingle = 11;
constexpr uint8_t kTimeSpan = 12;
constexpr uint8_t kDateTime = 13;
constexpr uint8_t kUInt16 = 14;
constexpr uint8_t kUInt32 = 15;
constexpr uint8_t kUInt64 = 16;

constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;
constexpr std::string_view kClassName = "SaveData";

uint8_t PrimitiveTypeOf(SaveData::MemberType type) {
  return type == SaveData::MemberType::Int32 ? kInt32 : kSingle;
}

class Writer {
 public:
  void Byte(uint8_t b) { out_.push_back(b); }
  void Int32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) out_.push_back(static_cast<uint8_t>(u >> shift));
  }
  void String(std::string_view s) {
    auto n = static_cast<uint32_t>(s.size());
    do {
      uint8_t b = n & 0x7F;
      n >>= 7;
      if (n) b |= 0x80;
      out_.push_back(b);
    } while (n);
    out_.insert(out_.end(), s.begin(), s.end());
  }
  std::vector<uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<uint8_t> out_;
};

struct Unreadable {
  std::string problem;
};

[[noreturn]] void Fail(std::string problem) { throw Unreadable{std::move(problem)}; }

// Reads from the input without copying; every length is checked against what is left.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t left() const { return bytes_.size() - pos_; }
  size_t offset() const { return pos_; }

  uint8_t Byte() {
    Need(1);
    return bytes_[pos_++];
  }
  uint32_t UInt32() {
    Need(4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return v;
  }
  int32_t Int32() { return static_cast<int32_t>(UInt32()); }
  float Single() { return std::bit_cast<float>(UInt32()); }
  void Skip(size_t n) {
    Need(n);
    pos_ += n;
  }
  std::string_view String() {
    // 7-bit groups, low first; a length needs at most five bytes and must fit in an int32.
    uint32_t length = 0;
    for (int i = 0;; ++i) {
      const uint8_t b = Byte();
      if (i == 4 && b > 0x07) Fail("string length out of range at byte " + std::to_string(pos_ - 1));
      length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) break;
    }
    Need(length);
    std::string_view s(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return s;
  }

 private:
  void Need(size_t n) const {
    if (n > left()) Fail("stream ends early at byte " + std::to_string(bytes_.size()));
  }

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// A member value whose type the record does not use: read past it.
void SkipPrimitive(Reader& in, uint8_t type) {
  switch (type) {
    case kBoolean:
    case kByte:
    case kSByte:
      in.Skip(1);
      return;
    case kInt16:
    case kUInt16:
      in.Skip(2);
      return;
    case kInt32:
    case kUInt32:
    case kSingle:
      in.Skip(4);
      return;
    case kInt64:
    case kUInt64:
    case kDouble:
    case kTimeSpan:
    case kDateTime:
      in.Skip(8);
      return;
    case kDecimal:
      in.String();
      return;  // written as its text
    case kChar: {
      // One character in UTF-8: the lead byte gives the length.
      const uint8_t lead = in.Byte();
      int more = -1;
      if (lead < 0x80)
        more = 0;
      else if (lead >= 0xC2 && lead <= 0xDF)
        more = 1;
      else if (lead >= 0xE0 && lead <= 0xEF)
        more = 2;
      else if (lead >= 0xF0 && lead <= 0xF4)
        more = 3;
      if (more < 0) Fail("bad character value at byte " + std::to_string(in.offset() - 1));
      for (int i = 0; i < more; ++i)
        if ((in.Byte() & 0xC0) != 0x80)
          Fail("bad character value at byte " + std::to_string(in.offset() - 1));
      return;
    }
    default:
      break;
  }
  Fail("primitive type " + std::to_string(type) + " not understood");
}

struct MemberInfo {
  int16_t known = -1;  // index into SaveData::Members(), or -1 when the record has no such member
  uint8_t binaryType = 0;
  uint8_t primitiveType = 0;
};

class StreamParser {
 public:
  explicit StreamParser(std::span<const uint8_t> bytes) : in_(bytes) {}

  SaveStreamReadResult Parse() {
    SaveStreamReadResult result;
    for (const auto& m : SaveData::Members()) {
      if (m.type == SaveData::MemberType::Int32)
        result.record.*m.intField = 0;
      else
        result.record.*m.floatField = 0.0f;
    }

    if (in_.left() == 0) Fail("empty file");
    if (in_.Byte() != kSerializedStreamHeader) Fail("no stream header");
    rootId_ = in_.Int32();
    in_.Int32();  // header id, unused by readers
    const int32_t major = in_.Int32();
    const int32_t minor = in_.Int32();
    if (major != 1 || minor != 0)
      Fail("stream version " + std::to_string(major) + "." + std::to_string(minor) + " not understood");

    bool rootSeen = false;
    bool isSaveData = false;
    for (;;) {
      const size_t at = in_.offset();
      const uint8_t type = in_.Byte();
      if (type == kMessageEnd) break;
      switch (type) {
        case kBinaryLibrary: {
          const int32_t id = in_.Int32();
          in_.String();
          if (!libraries_.insert(id).second) Fail("library id " + std::to_string(id) + " given twice");
          break;
        }
        case kClassWithMembersAndTypes:
        case kSystemClassWithMembersAndTypes:
          if (rootSeen) Fail("second class record at byte " + std::to_string(at));
          rootSeen = true;
          isSaveData = ParseClass(type == kClassWithMembersAndTypes, result.record);
          break;
        case kBinaryObjectString:
          if (!rootSeen) Fail("string before the root object at byte " + std::to_string(at));
          ParseStringObject();
          break;
        default:
          Fail("record type " + std::to_string(type) + " at byte " + std::to_string(at) + " not understood");
      }
    }
    if (!rootSeen) Fail("no root object");
    for (int32_t ref : references_)
      if (!strings_.contains(ref)) Fail("reference to missing object " + std::to_string(ref));

    result.kind = isSaveData ? SaveStreamKind::SaveDataRecord : SaveStreamKind::OtherRoot;
    return result;
  }

 private:
  void NewObjectId(int32_t id) {
    if (!objects_.insert(id).second) Fail("object id " + std::to_string(id) + " given twice");
  }

  void ParseStringObject() {
    const int32_t id = in_.Int32();
    NewObjectId(id);
    strings_.insert(id);
    in_.String();
  }

  // Returns whether the class is the save record; fills `record` from it if so.
  bool ParseClass(bool withLibrary, SaveData& record) {
    const int32_t objectId = in_.Int32();
    if (objectId != rootId_) Fail("root object is not the first object");
    NewObjectId(objectId);
    const std::string_view className = in_.String();
    const int32_t count = in_.Int32();
    // Each member needs at least a name length and a type byte, so this bounds the table by the input.
    if (count < 0 || static_cast<size_t>(count) > in_.left() / 2)
      Fail("member count " + std::to_string(count) + " out of range");
    const bool isSaveData = withLibrary && className == kClassName;
    const auto& known = SaveData::Members();

    std::vector<MemberInfo> members(static_cast<size_t>(count));
    std::array<bool, SaveData::kMemberCount> seen{};
    for (auto& m : members) {
      const std::string_view name = in_.String();
      if (!isSaveData) continue;
      for (size_t k = 0; k < known.size(); ++k) {
        if (known[k].name != name) continue;
        if (seen[k]) Fail("member " + std::string(name) + " given twice");
        seen[k] = true;
        m.known = static_cast<int16_t>(k);
      }
    }
    for (auto& m : members) {
      m.binaryType = in_.Byte();
      if (m.binaryType != kBinaryTypePrimitive && m.binaryType != kBinaryTypeString)
        Fail("member binary type " + std::to_string(m.binaryType) + " not understood");
    }
    for (auto& m : members) {
      if (m.binaryType != kBinaryTypePrimitive) continue;
      m.primitiveType = in_.Byte();
      if (m.known >= 0 && m.primitiveType != PrimitiveTypeOf(known[static_cast<size_t>(m.known)].type))
        Fail("member " + std::string(known[static_cast<size_t>(m.known)].name) + " has the wrong type");
    }
    for (auto& m : members)
      if (m.known >= 0 && m.binaryType != kBinaryTypePrimitive)
        Fail("member " + std::string(known[static_cast<size_t>(m.known)].name) + " has the wrong type");
    if (withLibrary) {
      const int32_t library = in_.Int32();
      if (!libraries_.contains(library)) Fail("class refers to unknown library " + std::to_string(library));
    }

    for (const auto& m : members) {
      if (m.binaryType == kBinaryTypeString) {
        ParseStringValue();
      } else if (m.known >= 0) {
        const auto& target = known[static_cast<size_t>(m.known)];
        if (target.type == SaveData::MemberType::Int32)
          record.*target.intField = in_.Int32();
        else
          record.*target.floatField = in_.Single();
      } else {
        SkipPrimitive(in_, m.primitiveType);
      }
    }
    return isSaveData;
  }

  void ParseStringValue() {
    const size_t at = in_.offset();
    switch (in_.Byte()) {
      case kBinaryObjectString:
        ParseStringObject();
        return;
      case kMemberReference:
        references_.push_back(in_.Int32());
        return;
      case kObjectNull:
        return;
      default:
        Fail("string member value at byte " + std::to_string(at) + " not understood");
    }
  }

  Reader in_;
  int32_t rootId_ = 0;
  // One entry per record read, and every record takes several bytes, so these grow with the input
  // at most; hashed so that a file of many small records stays linear.
  std::unordered_set<int32_t> libraries_;
  std::unordered_set<int32_t> objects_;
  std::unordered_set<int32_t> strings_;
  std::vector<int32_t> references_;
};

}  // namespace

std::vector<uint8_t> WriteSaveStream(const SaveData& record) {
  const auto& members = SaveData::Members();
  Writer out;
  out.Byte(kSerializedStreamHeader);
  out.Int32(kRootId);
  out.Int32(-1);  // header id
  out.Int32(1);   // major version
  out.Int32(0);   // minor version

  out.Byte(kBinaryLibrary);
  out.Int32(kLibraryId);
  out.String(kSaveLibraryName);

  out.Byte(kClassWithMembersAndTypes);
  out.Int32(kRootId);
  out.String(kClassName);
  out.Int32(static_cast<int32_t>(members.size()));
  for (const auto& m : members) out.String(m.name);
  for (size_t i = 0; i < members.size(); ++i) out.Byte(kBinaryTypePrimitive);
  for (const auto& m : members) out.Byte(PrimitiveTypeOf(m.type));
  out.Int32(kLibraryId);

  for (const auto& m : members) {
    if (m.type == SaveData::MemberType::Int32)
      out.Int32(record.*m.intField);
    else
      out.Int32(std::bit_cast<int32_t>(record.*m.floatField));
  }
  out.Byte(kMessageEnd);
  return out.Take();
}

SaveStreamReadResult ReadSaveStream(std::span<const uint8_t> bytes) {
  try {
    return StreamParser(bytes).Parse();
  } catch (Unreadable& e) {
    SaveStreamReadResult result;
    result.kind = SaveStreamKind::Unreadable;
    result.problem = std::move(e.problem);
    return result;
  }
}

}  // namespace tt::game
