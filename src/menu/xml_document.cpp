#include "menu/xml_document.h"

#include <expat.h>

#include <climits>
#include <new>

namespace vexlor {
namespace {

// Only the innermost open element gets children, so the pointers to it and to its ancestors
// stay valid while the tree grows.
struct TreeBuilder {
  XML_Parser parser = nullptr;
  std::optional<XmlElement> root;
  std::vector<XmlElement*> open;  // the path from the root to the element being filled
  bool failed = false;

  void Fail() {
    failed = true;
    XML_StopParser(parser, XML_FALSE);
  }
};

void AddElement(TreeBuilder& builder, const XML_Char* name, const XML_Char** attributes) {
  XmlElement element;
  element.name = name;
  for (int i = 0; attributes[i] != nullptr; i += 2) {
    element.attributes.emplace_back(attributes[i], attributes[i + 1]);
  }
  XmlElement* placed = nullptr;
  if (builder.open.empty()) {
    builder.root = std::move(element);
    placed = &*builder.root;
  } else {
    placed = &builder.open.back()->children.emplace_back(std::move(element));
  }
  builder.open.push_back(placed);
}

void XMLCALL OnStartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto* builder = static_cast<TreeBuilder*>(data);
  if (builder->failed) return;
  if (builder->open.size() >= std::size_t(kMaxXmlDepth)) {
    builder->Fail();
    return;
  }
  // No exception may cross Expat's C frames.
  try {
    AddElement(*builder, name, attributes);
  } catch (const std::bad_alloc&) {
    builder->Fail();
  }
}

void XMLCALL OnEndElement(void* data, const XML_Char*) {
  auto* builder = static_cast<TreeBuilder*>(data);
  if (!builder->failed && !builder->open.empty()) builder->open.pop_back();
}

// A menu definition has no use for entities of its own, and refusing them means no small text
// can expand into a huge one.
void XMLCALL OnEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int,
                                 const XML_Char*, const XML_Char*, const XML_Char*,
                                 const XML_Char*) {
  static_cast<TreeBuilder*>(data)->Fail();
}

struct ParserDeleter {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

}  // namespace

std::optional<std::string_view> XmlElement::Attribute(std::string_view attribute) const {
  for (const auto& [key, value] : attributes) {
    if (key == attribute) return value;
  }
  return std::nullopt;
}

std::string_view XmlElement::AttributeOr(std::string_view attribute) const {
  return Attribute(attribute).value_or(std::string_view());
}

const XmlElement* XmlElement::Child(std::string_view child) const {
  for (const XmlElement& element : children) {
    if (element.name == child) return &element;
  }
  return nullptr;
}

std::optional<XmlElement> ParseXmlDocument(std::string_view text) {
  if (text.size() > std::size_t(INT_MAX)) return std::nullopt;
  try {
    // The text is UTF-8 whatever its XML declaration says.
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate("UTF-8"));
    if (!parser) return std::nullopt;
    TreeBuilder builder;
    builder.parser = parser.get();
    XML_SetUserData(parser.get(), &builder);
    XML_SetElementHandler(parser.get(), OnStartElement, OnEndElement);
    XML_SetEntityDeclHandler(parser.get(), OnEntityDeclaration);
    const XML_Status status =
        XML_Parse(parser.get(), text.data(), static_cast<int>(text.size()), XML_TRUE);
    if (status != XML_STATUS_OK || builder.failed || !builder.root) return std::nullopt;
    return std::move(builder.root);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace vexlor
