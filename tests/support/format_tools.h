#pragma once
// Files of today's formats (WebP, AVIF, HEIF, JPEG XL) made by their own command-line
// encoders from images the test makes, and read back by their reference decoders.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "imaging/image.h"
#include "support/temp_dir.h"

namespace vexlor::testing {

// Runs a shell command line with a time limit of a minute; true when it ends with status 0.
bool RunTool(const std::string& command);

// `text` quoted for the shell.
std::string ShellQuoted(const std::string& text);

// A PNG file read back with the program's own PNG decoder.
std::optional<Image> ReadPng(const std::string& path);

// A format's encoder and reference decoder, as command lines with "IN" and "OUT" replaced
// by the quoted paths.
struct FormatTools {
  const char* name;  // also the decoder's name
  const char* extension;
  const char* encode;     // PNG in, the format out
  const char* reference;  // the format in, PNG out
  int tolerance;          // the largest channel difference from the reference decoder allowed
};

// The command line with every IN and OUT replaced.
std::string ToolCommand(const char* pattern, const std::string& in, const std::string& out);

// Encodes `image` with the tools' encoder into `dir`; the file's bytes, or none on failure.
std::optional<std::vector<std::uint8_t>> EncodeWith(const FormatTools& tools, const TempDir& dir,
                                                    const std::string& stem, const Image& image);

// Replaces the "avif" brands of a file's type box with "mif1", which makes an AV1-coded HEIF
// file that the HEIF decoder (libheif) reads.
void RebrandAsHeif(std::vector<std::uint8_t>& file);

}  // namespace vexlor::testing
