#pragma once
// How the folder list and the history compare and order file names.

#include <string>
#include <string_view>

#include "files/paths.h"

namespace vexlor {

// The order of the folder list: names compare character by character, the letters A-Z as
// a-z and every other character by its UTF-16 code value, so that the order is the same on
// every platform; a name that is a prefix of another comes first. There is no numeric
// ordering: "img10.jpg" sorts before "img9.jpg". Bytes that are not valid UTF-8 sort as the
// code values 0xDC80 to 0xDCFF. Returns <0, 0 or >0.
int CompareFileNamesForList(std::string_view a, std::string_view b);
// The key behind that order: the name's UTF-16 code units with A-Z lowered.
std::u16string FileNameSortKey(std::string_view name);

// Whether two names or paths denote the same file as the file system sees them: ignoring the
// case of A-Z in Windows style, byte for byte in Posix style (where a.jpg and A.jpg are two
// files that may sit side by side).
bool SameFileName(std::string_view a, std::string_view b, PathStyle style = NativePathStyle());

}  // namespace vexlor
