/*
 * Converts the definition's marked entry texts into display texts for window menus and popups, and
 * picks an entry's text from translation, name or mmid. Each conversion is a fixed sequence of
 * whole-string replacements, with placeholder bytes holding one mark while the others are
 * rewritten.
 */
#include "menu/menu_texts.h"

namespace vexlor {
namespace {

// Stand-ins for marks while the others are converted; neither occurs in menu texts.
constexpr char kUnderscoreMark = '\x14';
constexpr char kAmpersandMark = '\x13';
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// Scans left to right without overlap and resumes after each match, so text that `to` produces is
// never matched again; for "___" and `from` "__", only the first two are replaced.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::string result;
  result.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t found; (found = text.find(from, start)) != std::string::npos;
       start = found + from.size()) {
    result.append(text, start, found - start);
    result += to;
  }
  result.append(text, start, std::string::npos);
  text = std::move(result);
}

}  // namespace

std::string MenuText(std::string_view name, std::string_view mmid,
                     const MenuTranslator& translate) {
  if (translate) {
    std::string translated = translate(name, mmid);
    if (!translated.empty()) return translated;
  }
  if (!name.empty()) return std::string(name);
  if (!mmid.empty()) return std::string(mmid);
  return "?";
}

std::string MenuBarText(std::string_view text) {
  std::string result(text);
  // Example, with U and A for the two placeholders: "_File & a__b" becomes "_File A aUb", then
  // "&File A aUb", "&File && aUb" and finally "&File && a_b"; marking "&" before "_" turns into
  // "&" keeps the new mnemonic from being doubled.
  ReplaceAll(result, "__", std::string_view(&kUnderscoreMark, 1));
  ReplaceAll(result, "&", std::string_view(&kAmpersandMark, 1));
  ReplaceAll(result, "_", "&");
  ReplaceAll(result, std::string_view(&kAmpersandMark, 1), "&&");
  ReplaceAll(result, "...", kEllipsis);
  ReplaceAll(result, std::string_view(&kUnderscoreMark, 1), "_");
  return result;
}

std::string PopupText(std::string_view text) {
  std::string result(text);
  ReplaceAll(result, "__", std::string_view(&kUnderscoreMark, 1));
  ReplaceAll(result, "_", "");
  ReplaceAll(result, "&", "&&");
  ReplaceAll(result, "...", kEllipsis);
  ReplaceAll(result, std::string_view(&kUnderscoreMark, 1), "_");
  return result;
}

std::string LiteralText(std::string_view text) {
  std::string result(text);
  ReplaceAll(result, "_", "__");
  return result;
}

}  // namespace vexlor
