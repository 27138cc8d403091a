/*
 * Runs external image tools through the shell for the format tests. The IN and OUT words of a
 * pattern become quoted paths, the image is handed over as a PNG file, and the tool's output is
 * read back as bytes.
 */
#include "support/format_tools.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "imaging/decoders/decoders.h"
#include "support/image_files.h"

namespace vexlor::testing {

bool RunTool(const std::string& command) {
  // timeout stops a hung tool after 60 seconds and all output is discarded; only exit status 0
  // counts as success.
  return std::system(("timeout 60 " + command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  // Each single quote closes the quoted run, adds an escaped quote and reopens the run, so any
  // path stays one shell word.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::optional<Image> ReadPng(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  if (bytes.empty()) return std::nullopt;
  return kPngDecoder.decode(bytes);
}

std::string ToolCommand(const char* pattern, const std::string& in, const std::string& out) {
  std::string command = pattern;
  for (const auto& [word, path] :
       {std::pair{std::string("IN"), in}, std::pair{std::string("OUT"), out}}) {
    const std::string quoted = ShellQuoted(path);
    // The search resumes past the inserted text, so the quoted path is not scanned again for the
    // same word.
    for (std::size_t at = command.find(word); at != std::string::npos;
         at = command.find(word, at + quoted.size())) {
      command.replace(at, word.size(), quoted);
    }
  }
  return command;
}

std::optional<std::vector<std::uint8_t>> EncodeWith(const FormatTools& tools, const TempDir& dir,
                                                    const std::string& stem, const Image& image) {
  const std::string source = WritePngFile(dir, stem + ".png", image);
  const std::string target = dir.File(stem + "." + tools.extension);
  // A failed PNG write, a failing tool or an empty output file all give none.
  if (source.empty() || !RunTool(ToolCommand(tools.encode, source, target))) return std::nullopt;
  std::vector<std::uint8_t> bytes = ReadBytes(target);
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

void RebrandAsHeif(std::vector<std::uint8_t>& file) {
  if (file.size() < 4) return;
  // The first box's size is read big-endian. Each 4-byte word from offset 8 up to that size,
  // capped at the file size, has avif replaced by mif1.
  const std::size_t box = (std::size_t(file[0]) << 24) | (std::size_t(file[1]) << 16) |
                          (std::size_t(file[2]) << 8) | file[3];
  for (std::size_t at = 8; at + 4 <= std::min(box, file.size()); at += 4) {
    if (std::memcmp(&file[at], "avif", 4) == 0) std::memcpy(&file[at], "mif1", 4);
  }
}

}  // namespace vexlor::testing
