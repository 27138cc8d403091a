/*
 * Reads an XML menu definition into a MenuDefinition. LoadMenuDefinition cuts the text at the
 * first zero byte, parses the XML and hands the root to DefinitionParser, which reads the items
 * section before the menus section so that item references in menus resolve against items already
 * added. The parser stops at the first failure, which it records and LoadMenuDefinition returns,
 * and the partly built definition is then discarded. Integers and callbacks resolve through the
 * runtime registry; the current group name and the entry count carry across the recursive walk.
 */
#include "menu/menu_parser.h"

#include <cstring>
#include <new>
#include <string>

#include "menu/menu_attributes.h"
#include "menu/menu_identifiers.h"
#include "menu/shortcut_text.h"
#include "menu/xml_document.h"
#include "text/ascii.h"

namespace vexlor {
namespace {

// Element names inside the two sections compare trimmed and lower-cased.
std::string SectionName(std::string_view name) { return ToAsciiLower(Trim(name, kWhiteSpace)); }

// Command numbers wrap like the 32-bit integers they are.
CommandId WrappingAdd(CommandId number, std::int64_t delta) {
  // Adding in unsigned arithmetic avoids signed overflow: the largest 32-bit number plus 1 wraps
  // to the smallest.
  return static_cast<CommandId>(static_cast<std::uint32_t>(number) +
                                static_cast<std::uint32_t>(delta));
}

MenuEntry Entry(MenuEntryKind kind, std::string name = {}, std::string mmid = {}) {
  MenuEntry entry;
  entry.kind = kind;
  entry.name = std::move(name);
  entry.mmid = std::move(mmid);
  return entry;
}

// Where in the menus section an element stands: the section itself, the top level of a
// menu, or inside a title, hidden or sub element.
enum class MenuLevel { kSection, kTop, kBelowTop };

class DefinitionParser {
 public:
  // Only references are kept, so the registry, the file callbacks and the definition must outlive
  // the parser.
  DefinitionParser(const RuntimeRegistry& registry, const MenuImageFiles& files,
                   MenuDefinition& definition)
      : registry_(registry), files_(files), definition_(definition) {}

  bool ParseRoot(const XmlElement& root);
  const MenuFailure& Failure() const { return failure_; }

 private:
  // Returning false lets callers write return Fail(...) and stop at once.
  bool Fail(MenuFailureKind kind, std::string_view text = {}) {
    failure_ = {kind, std::string(text)};
    return false;
  }

  bool ResolveInt(std::string_view text, std::int32_t& value);
  bool ResolveCallback(std::string_view text, std::optional<HandlerId>& handler);
  bool RepeatCount(const XmlElement& element, std::size_t room, std::int32_t& count);
  // Runs `parse_children` on the branch of an if element that its condition picks.
  template <typename ParseChildren>
  bool ParseIf(const XmlElement& element, ParseChildren parse_children);

  bool ParseItems(const XmlElement& section);
  bool ParseItem(const XmlElement& element);
  bool ParseFirstCopy(const XmlElement& element, MenuItemDef& item);

  bool ParseMenuEntries(const XmlElement& parent, MenuLevel level);
  bool ParseMenuEntry(const XmlElement& element, const std::string& name, MenuLevel level);
  bool ParseMenuItemReferences(const XmlElement& element);
  // End markers may take the count a little past the bound; nothing else is added then.
  std::size_t EntryRoom() const {
    // entry_count_ counts entries across all menus, so kMaxMenuEntries bounds the whole menus
    // section, not each menu.
    return entry_count_ < kMaxMenuEntries ? kMaxMenuEntries - entry_count_ : 0;
  }
  void AddEntry(MenuEntry entry) {
    definition_.LastMenu().entries.push_back(std::move(entry));
    ++entry_count_;
  }

  const RuntimeRegistry& registry_;
  const MenuImageFiles& files_;
  MenuDefinition& definition_;
  MenuFailure failure_;
  std::string current_group_;
  std::size_t entry_count_ = 0;
};

bool DefinitionParser::ResolveInt(std::string_view text, std::int32_t& value) {
  const IntegerResolution resolved = ResolveInteger(registry_, text);
  // The failure text is the whole attribute value, not only the missing name inside it.
  if (resolved.missingName) return Fail(MenuFailureKind::kMissingName, text);
  value = resolved.value;
  return true;
}

bool DefinitionParser::ResolveCallback(std::string_view text, std::optional<HandlerId>& handler) {
  const HandlerResolution resolved = ResolveHandler(registry_, text);
  if (resolved.missingName) return Fail(MenuFailureKind::kMissingName, text);
  handler = resolved.handler;
  return true;
}

// The N attribute: "" is 1; below 1, or more copies than `room` allows, is a bad count.
bool DefinitionParser::RepeatCount(const XmlElement& element, std::size_t room,
                                   std::int32_t& count) {
  const std::string_view text = PrefixedAttribute(element, "N");
  count = 1;
  // Without N one copy is needed: the expression is true when there is room, else the false that
  // Fail returns.
  if (text.empty()) return room >= 1 || Fail(MenuFailureKind::kBadRepeatCount, "1");
  if (!ResolveInt(text, count)) return false;
  // For example N="5" with room for 3 fails with the text "5"; N="0" or a negative value fails the
  // same way.
  if (count < 1 || std::size_t(count) > room) {
    return Fail(MenuFailureKind::kBadRepeatCount, text);
  }
  return true;
}

template <typename ParseChildren>
bool DefinitionParser::ParseIf(const XmlElement& element, ParseChildren parse_children) {
  std::string missing_name;
  const std::optional<bool> holds = ConditionHolds(element, registry_, missing_name);
  // A name the registry lacks in a condition fails the whole load.
  if (!holds) return Fail(MenuFailureKind::kMissingName, missing_name);
  if (*holds) return parse_children(element);
  const XmlElement* otherwise = element.Child("else");
  // The else element is also a child of the if, so when the condition holds it is reached as an
  // ordinary child and skipped as an unknown name; a false condition without an else adds nothing
  // and succeeds.
  return otherwise == nullptr || parse_children(*otherwise);
}

bool DefinitionParser::ParseRoot(const XmlElement& root) {
  // The root name compares exactly, with case, unlike the trimmed, lower-cased section names.
  if (root.name != "MenuManager") return Fail(MenuFailureKind::kNoRoot);
  const std::string_view translate = root.AttributeOr("translate");
  // The translate attribute is read without the "win" prefix.
  if (!translate.empty() && !ResolveCallback(translate, definition_.translate_hook)) {
    return false;
  }
  const XmlElement* items = root.Child("items");
  if (items == nullptr) return Fail(MenuFailureKind::kNoItems);
  if (!ParseItems(*items)) return false;
  // An items section that adds nothing, for example because all its items sit in ifs whose
  // conditions fail, also fails as no items.
  if (definition_.Items().empty()) return Fail(MenuFailureKind::kNoItems);
  const XmlElement* menus = root.Child("menus");
  // The menus section is optional; a definition of items alone loads.
  return menus == nullptr || ParseMenuEntries(*menus, MenuLevel::kSection);
}

bool DefinitionParser::ParseItems(const XmlElement& section) {
  for (const XmlElement& child : section.children) {
    const std::string name = SectionName(child.name);
    bool ok = true;
    if (name == "item") {
      ok = ParseItem(child);
    } else if (name == "group") {
      // current_group_ is not restored when the group ends, so items after a group element keep
      // its name until the next group; elements of unknown names are skipped.
      current_group_ = PrefixedAttribute(child, "name");
      ok = ParseItems(child);
    } else if (name == "if") {
      ok = ParseIf(child, [this](const XmlElement& branch) { return ParseItems(branch); });
    }
    if (!ok) return false;
  }
  return true;
}

// The attributes of the first copy of an item, in the order the definition is read.
bool DefinitionParser::ParseFirstCopy(const XmlElement& element, MenuItemDef& item) {
  item.name = PrefixedAttribute(element, "name");
  std::string mmid(element.AttributeOr("mmid"));
  // Without an mmid the name stands in: "_Save As..." gives the mmid "Save-As" and the key
  // "save-as".
  if (mmid.empty()) mmid = StripMnemonics(item.name);
  item.mmid = NormalizeId(mmid, true);
  item.key = NormalizeId(item.mmid, false);
  // A name of only punctuation, such as "...", leaves the key empty.
  if (item.key.empty()) return Fail(MenuFailureKind::kItemWithoutIdentifier);

  const std::string_view number = PrefixedAttribute(element, "number");
  if (number.empty()) {
    item.number = definition_.next_automatic_number;
    definition_.next_automatic_number = WrappingAdd(definition_.next_automatic_number, 1);
  } else if (!ResolveInt(number, item.number)) {
    return false;
  }

  const std::string_view callback = PrefixedAttribute(element, "callback");
  if (!callback.empty() && !ResolveCallback(callback, item.handler)) return false;

  const std::string_view flags = PrefixedAttribute(element, "flags");
  // The flag words replace the flags; an item without the attribute has 0.
  if (!flags.empty()) item.flags = ParseFlagWords(flags);

  const std::string_view image = PrefixedAttribute(element, "image");
  if (!image.empty()) {
    ItemImageResult resolved = ResolveItemImage(image, registry_, files_, definition_);
    if (resolved.failure.kind != MenuFailureKind::kNone) {
      failure_ = std::move(resolved.failure);
      return false;
    }
    item.image = std::move(resolved.image);
    // An image value such as "none" leaves has_images unchanged.
    if (!item.image.IsNone()) definition_.has_images = true;
  }

  // Only the first copy reads the shortcut; later copies keep a default of 0 and so never get one.
  item.default_shortcut = ParseShortcut(PrefixedAttribute(element, "shortcut"));
  return true;
}

bool DefinitionParser::ParseItem(const XmlElement& element) {
  std::int32_t count = 0;
  // The room stays valid because RepeatCount never lets the item count pass kMaxMenuItems.
  if (!RepeatCount(element, kMaxMenuItems - definition_.Items().size(), count)) return false;

  MenuItemDef first;
  for (std::int32_t i = 1; i <= count; ++i) {
    MenuItemDef item;
    if (i == 1) {
      if (!ParseFirstCopy(element, item)) return false;
      // The first copy is kept to seed the fields of the copies that follow.
      first = item;
    } else {
      item.name = first.name;
      item.mmid = first.mmid;
      item.key = NormalizeId(first.mmid, false);
      // For example number 100 with N="3" gives copies numbered 100, 101 and 102.
      item.number = WrappingAdd(first.number, i - 1);
      item.handler = first.handler;
      item.flags = first.flags;
      item.image = first.image;
    }
    item.group = current_group_;
    // This only ever raises the next automatic number: an item numbered 50 makes the next item
    // without a number 51.
    if (item.number >= definition_.next_automatic_number) {
      definition_.next_automatic_number = WrappingAdd(item.number, 1);
    }
    // With N="3" and the name "Zoom", the copies are named "Zoom 1" to "Zoom 3" with mmids "Zoom1"
    // to "Zoom3"; the suffix on the mmid has no space.
    if (count > 1) {
      const std::string suffix = std::to_string(i);
      if (!item.name.empty()) item.name += " " + suffix;
      item.mmid += suffix;
      item.key += suffix;
    }
    const Shortcut shortcut = item.default_shortcut;
    const std::size_t index = definition_.AddItem(std::move(item));
    // The item is added before its shortcut is assigned, so a collision with an earlier item fails
    // the load with the shortcut's printed text.
    if (shortcut != 0 && definition_.AssignShortcut(index, shortcut)) {
      return Fail(MenuFailureKind::kDuplicateShortcut, FormatShortcut(shortcut));
    }
  }
  return true;
}

bool DefinitionParser::ParseMenuEntries(const XmlElement& parent, MenuLevel level) {
  for (const XmlElement& child : parent.children) {
    if (!ParseMenuEntry(child, SectionName(child.name), level)) return false;
  }
  return true;
}

bool DefinitionParser::ParseMenuEntry(const XmlElement& element, const std::string& name,
                                      MenuLevel level) {
  if (name == "if") {
    // Both branches parse at the level of the if, so an if in the section can hold menus and one
    // inside a menu can hold entries.
    return ParseIf(element, [this, level](const XmlElement& branch) {
      return ParseMenuEntries(branch, level);
    });
  }
  if (name == "menu") {
    if (level != MenuLevel::kSection) return Fail(MenuFailureKind::kMenuNotAllowedHere);
    // The mmid is normalised and lower-cased here so that FindMenu can match it.
    std::string mmid = NormalizeId(element.AttributeOr("mmid"), false);
    if (mmid.empty()) return Fail(MenuFailureKind::kMenuWithoutIdentifier);
    definition_.AddMenu(std::move(mmid));
    return ParseMenuEntries(element, MenuLevel::kTop);
  }
  if (name == "title" || name == "hidden") {
    if (level != MenuLevel::kTop) {
      return Fail(name == "title" ? MenuFailureKind::kTitleNotAllowedHere
                                  : MenuFailureKind::kHiddenNotAllowedHere);
    }
  } else if (level == MenuLevel::kSection) {
    // These skipped elements are returned before the room check, so they never use up entries.
    return true;  // entries outside any menu belong nowhere and are skipped
  }
  // With no room left, even a single entry fails as a bad repeat count of "1".
  if (EntryRoom() == 0) return Fail(MenuFailureKind::kBadRepeatCount, "1");

  if (name == "title") {
    MenuEntry entry = Entry(MenuEntryKind::kTitle, std::string(PrefixedAttribute(element, "name")));
    std::string mmid(element.AttributeOr("mmid"));
    if (mmid.empty()) mmid = StripMnemonics(entry.name);
    // A title's mmid is stored normalised and lower-cased, while a sub keeps its mmid as written.
    entry.mmid = NormalizeId(mmid, false);
    AddEntry(std::move(entry));
    return ParseMenuEntries(element, MenuLevel::kBelowTop);
  }
  if (name == "hidden") {
    AddEntry(Entry(MenuEntryKind::kHiddenBegin));
    if (!ParseMenuEntries(element, MenuLevel::kBelowTop)) return false;
    // The end marker is added even when the children used up the room, which can take the count
    // past the bound.
    AddEntry(Entry(MenuEntryKind::kHiddenEnd));
    return true;
  }
  if (name == "sub") {
    AddEntry(Entry(MenuEntryKind::kSubmenuBegin, std::string(PrefixedAttribute(element, "name")),
                   std::string(element.AttributeOr("mmid"))));
    if (!ParseMenuEntries(element, MenuLevel::kBelowTop)) return false;
    AddEntry(Entry(MenuEntryKind::kSubmenuEnd));
    return true;
  }
  if (name == "item") return ParseMenuItemReferences(element);
  if (name == "bar") {
    AddEntry(Entry(MenuEntryKind::kBar));
    return true;
  }
  if (name == "call") {
    std::optional<HandlerId> handler;
    if (!ResolveCallback(PrefixedAttribute(element, "callback"), handler)) return false;
    // A callback that resolves to no handler adds no entry and is not a failure.
    if (handler) {
      MenuEntry entry = Entry(MenuEntryKind::kCall);
      entry.call = handler;
      AddEntry(std::move(entry));
    }
    return true;
  }
  return true;  // other elements, and else on its own, are skipped
}

bool DefinitionParser::ParseMenuItemReferences(const XmlElement& element) {
  std::int32_t count = 0;
  // The room has to cover every copy the N attribute asks for.
  if (!RepeatCount(element, EntryRoom(), count)) return false;
  const std::string name(PrefixedAttribute(element, "name"));
  std::string base(element.AttributeOr("mmid"));
  if (base.empty()) base = StripMnemonics(name);

  for (std::int32_t i = 1; i <= count; ++i) {
    std::string reference = base;
    // With N="2" and the base "Zoom" the references are "Zoom1" and "Zoom2", matching the copies
    // that the same N makes of an item.
    if (count > 1 && !reference.empty()) reference += std::to_string(i);
    const std::optional<std::size_t> item =
        reference.empty() ? std::nullopt
                          : definition_.FindItemIndexByKey(NormalizeId(reference, false));
    if (!item) {
      // An empty reference fails as an item without an identifier; otherwise the failure text is
      // the reference before normalising.
      return reference.empty() ? Fail(MenuFailureKind::kItemWithoutIdentifier)
                               : Fail(MenuFailureKind::kNoSuchItem, reference);
    }
    MenuEntry entry = Entry(MenuEntryKind::kItem);
    entry.item = *item;
    AddEntry(std::move(entry));
  }
  return true;
}

// The text of the definition: UTF-8 up to the first zero byte.
std::string_view DefinitionText(const char* data, std::int64_t size) {
  // The caller has checked that size is positive, so the conversion keeps the value.
  const std::size_t length = static_cast<std::size_t>(size);
  const void* zero = std::memchr(data, 0, length);
  // For example "abc", a zero byte and "def" with size 7 give the text "abc".
  return std::string_view(data, zero ? std::size_t(static_cast<const char*>(zero) - data) : length);
}

}  // namespace

MenuLoadResult LoadMenuDefinition(const char* data, std::int64_t size,
                                  const RuntimeRegistry& registry, const MenuImageFiles& files) {
  MenuLoadResult result;
  // A null pointer or a size of 0 or less is no data.
  if (data == nullptr || size <= 0) {
    result.failure.kind = MenuFailureKind::kNoData;
    return result;
  }
  const std::string_view text = DefinitionText(data, size);
  // The text is empty when the first byte is zero.
  if (text.empty()) {
    result.failure.kind = MenuFailureKind::kInputEmpty;
    return result;
  }
  try {
    const std::optional<XmlElement> root = ParseXmlDocument(text);
    if (!root) {
      result.failure.kind = MenuFailureKind::kNotParseable;
      return result;
    }
    // The definition is created only after the XML parses and is moved into the result only on
    // success, so a failure leaves the result without a definition.
    auto definition = std::make_unique<MenuDefinition>();
    DefinitionParser parser(registry, files, *definition);
    if (!parser.ParseRoot(*root)) {
      result.failure = parser.Failure();
      return result;
    }
    result.definition = std::move(definition);
  } catch (const std::bad_alloc&) {
    result.failure.kind = MenuFailureKind::kNotParseable;
  }
  return result;
}

}  // namespace vexlor
