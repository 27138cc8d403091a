#pragma once
// The desktop's clipboard: each put replaces its whole content; reads are bounded in size.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vexlor {

// The clipboard holds these bytes under one media type (for example "image/png"). False when
// there is no clipboard.
bool PutClipboardBytes(std::string_view mediaType, std::span<const std::uint8_t> bytes);
// The clipboard holds this UTF-8 text.
bool PutClipboardText(std::string_view text);

// The media types the clipboard offers, in its order.
std::vector<std::string> ClipboardTypes();
// The bytes offered under `mediaType`; none when there are none or more than `maxBytes`.
std::optional<std::vector<std::uint8_t>> ClipboardBytes(std::string_view mediaType,
                                                        std::size_t maxBytes);
// The clipboard's text as UTF-8; "" when there is none or it has more than `maxBytes`.
std::string ClipboardText(std::size_t maxBytes);

}  // namespace vexlor
