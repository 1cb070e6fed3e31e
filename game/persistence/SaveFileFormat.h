#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/persistence/SaveData.h"

// The save file's byte format: one MS-NRBF stream holding one "SaveData" class record with its 18
// members, every member typed. Kept apart from the file handling so the fuzzer and the tests can
// drive the reader on bare bytes.
namespace tt::game {

// Written into the stream's library record; the reader reads it and ignores it.
inline constexpr std::string_view kSaveLibraryName = "TempoTable";

std::vector<uint8_t> WriteSaveStream(const SaveData& record);

enum class SaveStreamKind {
  SaveDataRecord,  // a SaveData root; `record` holds it
  OtherRoot,       // a well-formed stream whose root is some other class: read and not used
  Unreadable,      // empty, cut short, damaged or not understood; `problem` says where
};

struct SaveStreamReadResult {
  SaveStreamKind kind = SaveStreamKind::Unreadable;
  // Starts with every member 0 (not the defaults) and is filled from the stream by member name.
  SaveData record;
  std::string problem;
};

// Members the record does not have are read past whatever their kind (classes, arrays, boxed values,
// references, nulls, nested in each other). Never makes anything but a SaveData from the stream,
// allocates at most a small multiple of the input's size and does not recurse.
SaveStreamReadResult ReadSaveStream(std::span<const uint8_t> bytes);

}  // namespace tt::game
