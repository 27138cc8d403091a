// Writes the desktop entry at build time: the template with @VEXLOR_MIME_TYPES@ replaced by the
// MIME types of every format the viewer shows, from the table of image formats.
// Usage: write_desktop_entry TEMPLATE OUTPUT
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "text/image_formats.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: write_desktop_entry TEMPLATE OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "write_desktop_entry: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  constexpr std::string_view kPlaceholder = "@VEXLOR_MIME_TYPES@";
  const std::size_t at = text.find(kPlaceholder);
  if (at == std::string::npos) {
    std::fprintf(stderr, "write_desktop_entry: %s has no %s\n", argv[1], kPlaceholder.data());
    return 1;
  }
  text.replace(at, kPlaceholder.size(), vexlor::ViewableMimeTypes());
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "write_desktop_entry: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
