/*
 * Reads the whole file into memory, marks the "file read" trace point, then decodes those bytes in
 * memory.
 */
#include "imaging/general_loader.h"

#include "platform/file_io.h"
#include "platform/start_trace.h"

namespace vexlor {

std::optional<Image> LoadImageGeneral(const std::string& path, DecodeProgress* progress) {
  const std::optional<FileBytes> file = ReadFileBytes(path);
  // An unreadable file gives no image and records no trace point.
  if (!file) return std::nullopt;
  TraceStartPoint("file read");
  return DecodeImageMemory(file->Bytes(), progress);
}

}  // namespace vexlor
