#include "game/persistence/SaveFileFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace tt::game {
namespace {

// Record types of the stream.
constexpr uint8_t kSerializedStreamHeader = 0;
constexpr uint8_t kClassWithId = 1;
constexpr uint8_t kSystemClassWithMembers = 2;
constexpr uint8_t kClassWithMembers = 3;
constexpr uint8_t kSystemClassWithMembersAndTypes = 4;
constexpr uint8_t kClassWithMembersAndTypes = 5;
constexpr uint8_t kBinaryObjectString = 6;
constexpr uint8_t kBinaryArray = 7;
constexpr uint8_t kMemberPrimitiveTyped = 8;
constexpr uint8_t kMemberReference = 9;
constexpr uint8_t kObjectNull = 10;
constexpr uint8_t kMessageEnd = 11;
constexpr uint8_t kBinaryLibrary = 12;
constexpr uint8_t kObjectNullMultiple256 = 13;
constexpr uint8_t kObjectNullMultiple = 14;
constexpr uint8_t kArraySinglePrimitive = 15;
constexpr uint8_t kArraySingleObject = 16;
constexpr uint8_t kArraySingleString = 17;
constexpr uint8_t kMethodCall = 21;
constexpr uint8_t kMethodReturn = 22;

// Binary types of a member or an array element.
constexpr uint8_t kBinaryTypePrimitive = 0;
constexpr uint8_t kBinaryTypeString = 1;
constexpr uint8_t kBinaryTypeObject = 2;
constexpr uint8_t kBinaryTypeSystemClass = 3;
constexpr uint8_t kBinaryTypeClass = 4;
constexpr uint8_t kBinaryTypeObjectArray = 5;
constexpr uint8_t kBinaryTypeStringArray = 6;
constexpr uint8_t kBinaryTypePrimitiveArray = 7;
// A member of a class record written without types: its value is a record of its own.
constexpr uint8_t kUntyped = 0xFF;

// Shapes of a general array; the offset kinds carry lower bounds.
constexpr uint8_t kArraySingleOffset = 3;
constexpr uint8_t kArrayRectangularOffset = 5;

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
constexpr uint8_t kPrimitiveNull = 17;    // only in a remoting message's values
constexpr uint8_t kPrimitiveString = 18;  // only in a remoting message's values

// Flags of a remoting call or return that say which parts are written inline.
constexpr uint32_t kArgsInline = 0x2;
constexpr uint32_t kContextInline = 0x20;
constexpr uint32_t kReturnValueInline = 0x800;

// Bounds on what a stream may ask the reader to walk through. Member objects are written at the top
// level and referred to, so real streams nest only a few levels (a struct in an array in a struct).
constexpr size_t kMaxDepth = 64;
constexpr int32_t kMaxRank = 32;
constexpr uint64_t kMaxElements = 0x7FFFFFFF;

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

// Bytes of a primitive value of fixed size; 0 for those whose size is in their bytes.
size_t FixedSize(uint8_t type) {
  switch (type) {
    case kBoolean:
    case kByte:
    case kSByte:
      return 1;
    case kInt16:
    case kUInt16:
      return 2;
    case kInt32:
    case kUInt32:
    case kSingle:
      return 4;
    case kInt64:
    case kUInt64:
    case kDouble:
    case kTimeSpan:
    case kDateTime:
      return 8;
    default:
      return 0;
  }
}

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
  int16_t known = -1;  // index into SaveData::Members() when the save record is being filled
  uint8_t binaryType = kUntyped;
  uint8_t primitiveType = 0;  // for Primitive and PrimitiveArray members
};

// The member table of a class record, kept for the records that reuse it by id.
struct ClassLayout {
  std::vector<MemberInfo> members;
  bool isSaveData = false;
};

// Work left inside an object being read past: its remaining member values or array elements.
struct Frame {
  size_t layout = 0;       // class: index into layouts_
  size_t next = 0;         // class: the next member
  uint64_t remaining = 0;  // array: elements still to come
  bool isArray = false;
  bool fill = false;  // class: the root save record, whose known members are stored
};

class StreamParser {
 public:
  explicit StreamParser(std::span<const uint8_t> bytes) : in_(bytes) {}

  SaveStreamReadResult Parse() {
    SaveStreamReadResult result;
    record_ = &result.record;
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

    // The top level: libraries, the root object, objects that members refer to, and, in a remoting
    // message, the call or return that stands in for a root.
    bool messageSeen = false;
    for (;;) {
      const size_t at = in_.offset();
      const uint8_t type = in_.Byte();
      if (type == kMessageEnd) break;
      if (type == kBinaryLibrary) {
        ReadLibrary();
      } else if (type == kMethodCall || type == kMethodReturn) {
        SkipMessage(type);
        messageSeen = true;
      } else if (IsObjectRecord(type)) {
        ReadObject(type, at);
        Drain();
      } else {
        Fail("record type " + std::to_string(type) + " at byte " + std::to_string(at) + " not understood");
      }
    }
    if (!rootSeen_ && !messageSeen) Fail("no root object");
    for (int32_t ref : references_)
      if (!objects_.contains(ref)) Fail("reference to missing object " + std::to_string(ref));

    result.kind = rootIsSaveData_ ? SaveStreamKind::SaveDataRecord : SaveStreamKind::OtherRoot;
    return result;
  }

 private:
  static bool IsObjectRecord(uint8_t type) {
    switch (type) {
      case kClassWithId:
      case kSystemClassWithMembers:
      case kClassWithMembers:
      case kSystemClassWithMembersAndTypes:
      case kClassWithMembersAndTypes:
      case kBinaryObjectString:
      case kBinaryArray:
      case kArraySinglePrimitive:
      case kArraySingleObject:
      case kArraySingleString:
        return true;
      default:
        return false;
    }
  }

  void ReadLibrary() {
    const int32_t id = in_.Int32();
    in_.String();
    if (!libraries_.insert(id).second) Fail("library id " + std::to_string(id) + " given twice");
  }

  void NewObjectId(int32_t id) {
    if (!objects_.insert(id).second) Fail("object id " + std::to_string(id) + " given twice");
    if (id == rootId_) rootSeen_ = true;
  }

  void Push(const Frame& f) {
    if (stack_.size() >= kMaxDepth) Fail("objects nested deeper than " + std::to_string(kMaxDepth));
    stack_.push_back(f);
  }

  static bool ValidPrimitive(uint8_t type) { return type >= kBoolean && type <= kUInt64 && type != 4; }

  // The extra type information that follows a binary type, in member tables and arrays alike.
  uint8_t ReadAdditionalInfo(uint8_t binaryType) {
    switch (binaryType) {
      case kBinaryTypePrimitive:
      case kBinaryTypePrimitiveArray: {
        const uint8_t p = in_.Byte();
        if (!ValidPrimitive(p)) Fail("primitive type " + std::to_string(p) + " not understood");
        return p;
      }
      case kBinaryTypeSystemClass:
        in_.String();  // the class name
        return 0;
      case kBinaryTypeClass:
        in_.String();  // the class name
        in_.Int32();   // its library
        return 0;
      case kBinaryTypeString:
      case kBinaryTypeObject:
      case kBinaryTypeObjectArray:
      case kBinaryTypeStringArray:
        return 0;
      default:
        Fail("binary type " + std::to_string(binaryType) + " not understood");
    }
  }

  // One object record whose type byte has been read. Primitive contents are read past at once;
  // members and elements that are records themselves are left on the stack for Drain.
  void ReadObject(uint8_t type, size_t at) {
    switch (type) {
      case kClassWithId: {
        const int32_t id = in_.Int32();
        const int32_t metadataId = in_.Int32();
        const auto it = layoutOf_.find(metadataId);
        if (it == layoutOf_.end()) Fail("class at byte " + std::to_string(at) + " reuses an unknown layout");
        NewObjectId(id);
        const bool fill = id == rootId_ && layouts_[it->second].isSaveData;
        if (id == rootId_) rootIsSaveData_ = fill;
        Push({.layout = it->second, .fill = fill});
        return;
      }
      case kSystemClassWithMembers:
      case kClassWithMembers:
      case kSystemClassWithMembersAndTypes:
      case kClassWithMembersAndTypes:
        ReadClass(type);
        return;
      case kBinaryObjectString:
        NewObjectId(in_.Int32());
        in_.String();
        return;
      case kArraySinglePrimitive: {
        NewObjectId(in_.Int32());
        const uint64_t length = ArrayLength();
        const uint8_t p = in_.Byte();
        if (!ValidPrimitive(p)) Fail("primitive type " + std::to_string(p) + " not understood");
        SkipPrimitives(p, length);
        return;
      }
      case kArraySingleObject:
      case kArraySingleString: {
        NewObjectId(in_.Int32());
        const uint64_t length = ArrayLength();
        if (length > 0) Push({.remaining = length, .isArray = true});
        return;
      }
      case kBinaryArray:
        ReadBinaryArray();
        return;
      default:
        Fail("record type " + std::to_string(type) + " at byte " + std::to_string(at) + " not understood");
    }
  }

  uint64_t ArrayLength() {
    const int32_t length = in_.Int32();
    if (length < 0) Fail("negative array length");
    return static_cast<uint64_t>(length);
  }

  void ReadClass(uint8_t type) {
    const bool withTypes = type == kClassWithMembersAndTypes || type == kSystemClassWithMembersAndTypes;
    const bool withLibrary = type == kClassWithMembersAndTypes || type == kClassWithMembers;
    const int32_t objectId = in_.Int32();
    NewObjectId(objectId);
    const std::string_view className = in_.String();
    const int32_t count = in_.Int32();
    // Each member needs at least a name length and a type byte, so this bounds the table by the input.
    if (count < 0 || static_cast<size_t>(count) > in_.left() / 2)
      Fail("member count " + std::to_string(count) + " out of range");
    const bool isSaveData = withTypes && withLibrary && className == kClassName;
    const bool fill = isSaveData && objectId == rootId_;
    if (objectId == rootId_) rootIsSaveData_ = fill;
    const auto& known = SaveData::Members();

    ClassLayout layout;
    layout.isSaveData = isSaveData;
    layout.members.resize(static_cast<size_t>(count));
    std::array<bool, SaveData::kMemberCount> seen{};
    for (auto& m : layout.members) {
      const std::string_view name = in_.String();
      if (!isSaveData) continue;
      for (size_t k = 0; k < known.size(); ++k) {
        if (known[k].name != name) continue;
        if (seen[k]) Fail("member " + std::string(name) + " given twice");
        seen[k] = true;
        m.known = static_cast<int16_t>(k);
      }
    }
    if (withTypes) {
      for (auto& m : layout.members) {
        m.binaryType = in_.Byte();
        if (m.binaryType > kBinaryTypePrimitiveArray)
          Fail("member binary type " + std::to_string(m.binaryType) + " not understood");
      }
      for (auto& m : layout.members) m.primitiveType = ReadAdditionalInfo(m.binaryType);
      // A member the record has must come as the record has it; anything else is read past.
      for (const auto& m : layout.members) {
        if (m.known < 0) continue;
        const auto& target = known[static_cast<size_t>(m.known)];
        if (m.binaryType != kBinaryTypePrimitive || m.primitiveType != PrimitiveTypeOf(target.type))
          Fail("member " + std::string(target.name) + " has the wrong type");
      }
    }
    if (withLibrary) {
      const int32_t library = in_.Int32();
      if (!libraries_.contains(library)) Fail("class refers to unknown library " + std::to_string(library));
    }

    layoutOf_[objectId] = layouts_.size();
    layouts_.push_back(std::move(layout));
    Push({.layout = layouts_.size() - 1, .fill = fill});
  }

  void ReadBinaryArray() {
    NewObjectId(in_.Int32());
    const uint8_t shape = in_.Byte();
    if (shape > kArrayRectangularOffset) Fail("array shape " + std::to_string(shape) + " not understood");
    const int32_t rank = in_.Int32();
    if (rank < 1 || rank > kMaxRank) Fail("array rank " + std::to_string(rank) + " out of range");
    uint64_t count = 1;
    for (int32_t i = 0; i < rank; ++i) {
      const uint64_t length = ArrayLength();
      // Kept within the int32 range of a single length, so the product cannot overflow.
      count = length == 0 ? 0 : std::min<uint64_t>(count * length, kMaxElements + 1);
    }
    if (count > kMaxElements) Fail("array of more than " + std::to_string(kMaxElements) + " elements");
    if (shape >= kArraySingleOffset)
      for (int32_t i = 0; i < rank; ++i) in_.Int32();  // lower bounds
    const uint8_t elementType = in_.Byte();
    if (elementType > kBinaryTypePrimitiveArray)
      Fail("array element type " + std::to_string(elementType) + " not understood");
    const uint8_t primitive = ReadAdditionalInfo(elementType);
    if (elementType == kBinaryTypePrimitive)
      SkipPrimitives(primitive, count);
    else if (count > 0)
      Push({.remaining = count, .isArray = true});
  }

  void SkipPrimitives(uint8_t type, uint64_t count) {
    const size_t size = FixedSize(type);
    // Every value takes at least one byte, so a count beyond the bytes left is damage, not data.
    if (count > in_.left() / std::max<size_t>(size, 1)) Fail("array longer than the stream");
    if (size > 0) {
      in_.Skip(static_cast<size_t>(count) * size);
    } else {
      for (uint64_t i = 0; i < count; ++i) SkipPrimitive(in_, type);
    }
  }

  // Reads the values still owed by the objects on the stack, innermost first.
  void Drain() {
    const auto& known = SaveData::Members();
    while (!stack_.empty()) {
      Frame& f = stack_.back();
      if (f.isArray) {
        if (f.remaining == 0) {
          stack_.pop_back();
          continue;
        }
        // Arrays of primitives were read past whole; these elements are records. `f` is not used
        // once a value is read, since reading one may push onto the stack.
        const uint64_t remaining = f.remaining;
        f.remaining -= 1;
        const uint64_t nulls = ReadValue(true);
        if (nulls > remaining) Fail("more nulls than array elements");
        if (nulls > 1) stack_.back().remaining -= nulls - 1;  // a run of nulls pushes nothing
        continue;
      }
      const ClassLayout& layout = layouts_[f.layout];
      if (f.next == layout.members.size()) {
        stack_.pop_back();
        continue;
      }
      const MemberInfo m = layout.members[f.next++];
      if (m.binaryType == kBinaryTypePrimitive) {
        if (f.fill && m.known >= 0) {
          const auto& target = known[static_cast<size_t>(m.known)];
          if (target.type == SaveData::MemberType::Int32)
            record_->*target.intField = in_.Int32();
          else
            record_->*target.floatField = in_.Single();
        } else {
          SkipPrimitive(in_, m.primitiveType);
        }
      } else {
        ReadValue(false);
      }
    }
  }

  // One value that is a record: an object, a reference, a null, a boxed primitive, or (in arrays
  // only) a run of nulls, after any library records. Returns how many elements it stands for.
  uint64_t ReadValue(bool inArray) {
    for (;;) {
      const size_t at = in_.offset();
      const uint8_t type = in_.Byte();
      switch (type) {
        case kBinaryLibrary:
          ReadLibrary();
          continue;
        case kMemberPrimitiveTyped: {
          const uint8_t p = in_.Byte();
          if (!ValidPrimitive(p)) Fail("primitive type " + std::to_string(p) + " not understood");
          SkipPrimitive(in_, p);
          return 1;
        }
        case kMemberReference:
          references_.push_back(in_.Int32());
          return 1;
        case kObjectNull:
          return 1;
        case kObjectNullMultiple256:
        case kObjectNullMultiple: {
          if (!inArray) Fail("run of nulls outside an array at byte " + std::to_string(at));
          const int64_t n = type == kObjectNullMultiple256 ? in_.Byte() : in_.Int32();
          if (n < 1) Fail("run of " + std::to_string(n) + " nulls at byte " + std::to_string(at));
          return static_cast<uint64_t>(n);
        }
        default:
          if (!IsObjectRecord(type))
            Fail("value record type " + std::to_string(type) + " at byte " + std::to_string(at) +
                 " not understood");
          ReadObject(type, at);
          return 1;
      }
    }
  }

  // A remoting call or return: its flags say which of its parts are written inline; the parts kept
  // in an array follow as an ordinary object record.
  void SkipMessage(uint8_t type) {
    const uint32_t flags = in_.UInt32();
    if (type == kMethodCall) {
      SkipStringWithCode();  // method name
      SkipStringWithCode();  // type name
    } else if (flags & kReturnValueInline) {
      SkipValueWithCode();
    }
    if (flags & kContextInline) SkipStringWithCode();
    if (flags & kArgsInline) {
      const int32_t n = in_.Int32();
      if (n < 0 || static_cast<size_t>(n) > in_.left())
        Fail("argument count " + std::to_string(n) + " out of range");
      for (int32_t i = 0; i < n; ++i) SkipValueWithCode();
    }
  }

  void SkipStringWithCode() {
    if (in_.Byte() != kPrimitiveString) Fail("message string without its type code");
    in_.String();
  }

  void SkipValueWithCode() {
    const uint8_t p = in_.Byte();
    if (p == kPrimitiveNull) return;
    if (p == kPrimitiveString) {
      in_.String();
      return;
    }
    if (!ValidPrimitive(p)) Fail("primitive type " + std::to_string(p) + " not understood");
    SkipPrimitive(in_, p);
  }

  Reader in_;
  SaveData* record_ = nullptr;
  int32_t rootId_ = 0;
  bool rootSeen_ = false;
  bool rootIsSaveData_ = false;
  // One entry per record or member read, and each takes bytes of the input, so all of these grow
  // with the input at most; hashed so that a file of many small records stays linear.
  std::unordered_set<int32_t> libraries_;
  std::unordered_set<int32_t> objects_;
  std::unordered_map<int32_t, size_t> layoutOf_;
  std::vector<ClassLayout> layouts_;
  std::vector<int32_t> references_;
  std::vector<Frame> stack_;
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
