// The save file reader on arbitrary bytes. Besides not crashing, hanging or allocating without
// bound, whatever it accepts as a record must survive a write and a second read unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/persistence/SaveFileFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tt::game;
  const SaveStreamReadResult first = ReadSaveStream({data, size});
  if (first.kind == SaveStreamKind::Unreadable && first.problem.empty()) std::abort();
  if (first.kind != SaveStreamKind::SaveDataRecord) return 0;
  const std::vector<uint8_t> written = WriteSaveStream(first.record);
  const SaveStreamReadResult second = ReadSaveStream(written);
  if (second.kind != SaveStreamKind::SaveDataRecord) std::abort();
  if (WriteSaveStream(second.record) != written) std::abort();
  return 0;
}
