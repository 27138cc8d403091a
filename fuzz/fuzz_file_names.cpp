// The folder list's name order and listing rule on any bytes: names are the lines of the input.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_names.h"
#include "files/folder_files.h"
#include "text/file_extension.h"

namespace {

// Sign maps any int to -1, 0 or 1, so that comparison results of different sizes can be matched;
// Sign(-7) is -1 and Sign(42) is 1.
int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexlor;
  // An empty input has no first byte to take the path style from.
  if (size == 0) return 0;
  FolderScanOptions options;
  // Bit 1 of the first byte picks the path style, and every byte after it is the text of names.
  options.style = (data[0] & 2) != 0 ? PathStyle::Windows : PathStyle::Posix;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  std::vector<std::string> names;
  // The loop runs while start is at most the size, so a trailing newline gives a last empty name
  // and an empty text gives one empty name: "a\nb\n" gives "a", "b" and "". The list is therefore
  // never empty, which names.front() relies on.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    names.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  for (const std::string& name : names) {
    // At most one UTF-16 unit per byte.
    if (FileNameSortKey(name).size() > name.size()) std::abort();
    (void)BelongsInFolderList(name, names.front(), options);
    // A non-empty name's extension must be strictly shorter than the name itself.
    if (FileNameExtension(name).size() >= name.size() && !name.empty()) std::abort();
  }
  for (std::size_t i = 1; i < names.size(); ++i) {
    const int forward = CompareFileNamesForList(names[i - 1], names[i]);
    // Each neighbouring pair, compared both ways, must give opposite signs or both zero.
    if (Sign(forward) != -Sign(CompareFileNamesForList(names[i], names[i - 1]))) std::abort();
  }
  SortFolderNames(names);
  for (std::size_t i = 1; i < names.size(); ++i) {
    // After sorting, no neighbouring pair may compare out of order.
    if (CompareFileNamesForList(names[i - 1], names[i]) > 0) std::abort();
  }
  return 0;
}
