#pragma once
// A small read-only DOM of the elements of an XML text, parsed with Expat.
//
// Only elements and their attributes are kept: text, comments and processing instructions are
// dropped, since the menu definition is made of elements alone. Entity declarations are
// refused.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexlor {

struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;  // in document order
  std::vector<XmlElement> children;                             // child elements in order

  // The value of the attribute with exactly that name; none when it is absent.
  std::optional<std::string_view> Attribute(std::string_view attribute) const;
  // The value, or "" when the attribute is absent.
  std::string_view AttributeOr(std::string_view attribute) const;
  // The first child element with exactly that name; null when there is none.
  const XmlElement* Child(std::string_view child) const;
};

// Elements nested deeper than this make a text unparseable, so that walking the tree
// recursively stays within the stack.
inline constexpr int kMaxXmlDepth = 256;

// The root element of a well-formed UTF-8 XML text; none when the text is not well-formed,
// nests too deeply or runs out of memory.
std::optional<XmlElement> ParseXmlDocument(std::string_view text);

}  // namespace vexlor
