/*
 * Tests the RuntimeRegistry that RegisterBuiltInNames fills, which maps names to command numbers
 * or handler ids regardless of letter case, and the resolvers built on it. ResolveInteger turns
 * menu text into a number: a registered name, a $ hex, % binary or plain decimal number, with
 * unknown names flagged as missing. ResolveHandler accepts loosely written callback text and gives
 * a handler id, nothing for an empty or none-like value, or a missing-name flag. ParseIntegerText
 * is a looser number parser that also takes leading blanks and a sign.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "commands/command_ids.h"
#include "commands/runtime_registry.h"

namespace vexlor {
namespace {

// Each test gets a fresh registry holding only the built-in names, so Add calls in one test do not
// reach another.
class Registry : public ::testing::Test {
 protected:
  Registry() { RegisterBuiltInNames(registry_); }
  RuntimeRegistry registry_;
};

TEST_F(Registry, RegistersEveryHandlerAndCommandNameOnce) {
  // 38 handler names plus 50 command names; the 49 distinct command numbers checked below (34 +
  // 15) are fewer because names can share a number, as #CMD_FirstOpenWith and #CMD_OpenWith1 do.
  EXPECT_EQ(registry_.Size(), 38u + 50u);

  std::set<std::string> handlerNames;
  std::set<HandlerId> handlerIds;
  for (const NamedHandler& handler : kHandlerNames) {
    handlerNames.insert(std::string(handler.name));
    handlerIds.insert(handler.id);
    EXPECT_EQ(registry_.FindHandler(handler.name), handler.id) << handler.name;
    // HandlerName must give back the exact spelling in kHandlerNames, so name to id to name is a
    // round trip.
    EXPECT_EQ(HandlerName(handler.id), handler.name);
  }
  EXPECT_EQ(handlerNames.size(), 38u);
  EXPECT_EQ(handlerIds.size(), 38u);

  std::set<CommandId> numbers;
  for (const NamedCommand& command : kCommandNames) {
    EXPECT_TRUE(registry_.Has(command.name)) << command.name;
    EXPECT_EQ(registry_.Get(command.name), command.id) << command.name;
    numbers.insert(command.id);
  }
  // 0 to 33 and 1000 to 1014, nothing else.
  std::set<CommandId> expected;
  for (CommandId id = 0; id <= 33; ++id) expected.insert(id);
  for (CommandId id = 1000; id <= 1014; ++id) expected.insert(id);
  EXPECT_EQ(numbers, expected);
}

TEST_F(Registry, CommandNumbersNeededByCode) {
  EXPECT_EQ(registry_.Get("#CMD_About"), CMD_About);
  EXPECT_EQ(CMD_About, 14);
  EXPECT_EQ(registry_.Get("#CMD_DeletePermanent"), 1009);
  EXPECT_EQ(registry_.Get("#CMD_FirstOpenWith"), registry_.Get("#CMD_OpenWith1"));
  EXPECT_EQ(registry_.Get("#CMD_OpenWith9"), CMD_OpenWith9);
  // Code may reach the OpenWith commands as CMD_OpenWith1 plus an offset below
  // kOpenWithCommandCount, so that range must end at CMD_OpenWith9.
  EXPECT_EQ(CMD_OpenWith1 + kOpenWithCommandCount - 1, CMD_OpenWith9);
  // Registered although no built-in item carries them.
  EXPECT_EQ(registry_.Get("#CMD_ToggleSlideshow"), 19);
  EXPECT_EQ(registry_.Get("#CMD_ToggleSingleInstanceHotkey"), 28);
  EXPECT_EQ(registry_.Get("#CMD_ClearDebugger"), 33);
}

TEST_F(Registry, NamesIgnoreLetterCase) {
  EXPECT_EQ(registry_.Get("#cmd_open"), 3);
  EXPECT_EQ(registry_.Get("#CMD_OPEN"), 3);
  EXPECT_TRUE(registry_.Has("zoomincb()"));
  EXPECT_EQ(registry_.FindHandler("ZOOMINCB()"), HandlerId::ZoomInCB);
  EXPECT_FALSE(registry_.Has("#CMD_Nope"));
  // An unknown name gives 0 from Get, the same as a name registered as 0, so Has is the way to
  // tell them apart.
  EXPECT_EQ(registry_.Get("#CMD_Nope"), 0);
}

TEST_F(Registry, AddingANameAgainKeepsTheSecondValue) {
  registry_.Add("#CMD_Custom", 7);
  // Replaces the first entry, since the two names match once letter case is ignored.
  registry_.Add("#cmd_CUSTOM", 8);
  EXPECT_EQ(registry_.Get("#CMD_Custom"), 8);
  // A name given a plain number no longer names a handler.
  registry_.Add("OpenCB()", 42);
  EXPECT_EQ(registry_.Get("OpenCB()"), 42);
  EXPECT_FALSE(registry_.FindHandler("OpenCB()"));
  // ResolveHandler finds the name, but because it now holds a plain number it reports it as
  // missing.
  EXPECT_TRUE(ResolveHandler(registry_, "OpenCB").missingName);
  // And a name given a handler names it.
  registry_.AddHandler("#CMD_Custom", HandlerId::Close);
  EXPECT_EQ(registry_.FindHandler("#CMD_Custom"), HandlerId::Close);
}

TEST_F(Registry, ResolveIntegerExamples) {
  struct Case {
    const char* text;
    std::int32_t value;
    bool missing;
  };
  // "%102" reads binary up to the 2, giving %10 = 2; "0x10" stops at the x after the 0;
  // "$FFFFFFFF" and "99999999999" keep the low 32 bits as a signed value; a sign, a leading blank
  // or a bracket gives 0 without a missing flag, while text starting with a letter, _ or # is
  // looked up as a name.
  const Case cases[] = {
      {"#CMD_SaveAs", 5, false}, {"#cmd_open", 3, false},
      {"#CMD_OPEN", 3, false},   {"$3F2", 1010, false},
      {"$3f2", 1010, false},     {"%101", 5, false},
      {"%102", 2, false},        {"12px", 12, false},
      {"0x10", 0, false},        {"007", 7, false},
      {"$FFFFFFFF", -1, false},  {"99999999999", 1215752191, false},  // the low 32 bits
      {"$", 0, false},           {"-5", 0, false},
      {"-1", 0, false},          {"", 0, false},
      {" 7", 0, false},          {"(5)", 0, false},
      {"#CMD_Nope", 0, true},    {"_private", 0, true},
      {"Unknown", 0, true},
  };
  for (const Case& c : cases) {
    IntegerResolution resolved = ResolveInteger(registry_, c.text);
    EXPECT_EQ(resolved.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(resolved.missingName, c.missing) << '"' << c.text << '"';
  }
  // Handler names are ordinary names to the integer resolver.
  EXPECT_EQ(ResolveInteger(registry_, "OpenCB()").value, std::int32_t(HandlerId::OpenCB));
  EXPECT_FALSE(ResolveInteger(registry_, "OpenCB()").missingName);
}

// Unlike ResolveInteger, ParseIntegerText skips spaces and tabs and takes a sign before the $ or %
// prefix, so "  -$10" is -16 and "\t+%11" is 3; it stops at the first character that is not a
// digit of the base, and a sign or prefix with no digits after it gives 0.
TEST(ParseIntegerText, BlanksSignAndBases) {
  EXPECT_EQ(ParseIntegerText("  -$10"), -16);
  EXPECT_EQ(ParseIntegerText("\t+%11"), 3);
  EXPECT_EQ(ParseIntegerText("-42abc"), -42);
  EXPECT_EQ(ParseIntegerText("-"), 0);
  EXPECT_EQ(ParseIntegerText("$g"), 0);
  EXPECT_EQ(ParseIntegerText("%2"), 0);
  // Values wrap to 32 bits: 4294967296 is 2^32 and becomes 0, and 2147483648 is 2^31 and becomes
  // INT32_MIN.
  EXPECT_EQ(ParseIntegerText("4294967296"), 0);
  EXPECT_EQ(ParseIntegerText("2147483648"), INT32_MIN);
  // A very long number wraps instead of overflowing.
  EXPECT_NO_FATAL_FAILURE(ParseIntegerText(std::string(500, '9')));
}

TEST_F(Registry, ResolveHandlerNormalisesTheCallbackText) {
  struct Case {
    const char* text;
    std::optional<HandlerId> handler;
    bool missing;
  };
  // Blanks anywhere, a trailing "()" and a trailing ";" are ignored and letter case does not
  // matter, so " open CB;" finds OpenCB; "none", "NULL" and blank text mean no handler without
  // being missing; "Open(CB)" keeps its inner brackets and is not found.
  const Case cases[] = {
      {"OpenCB()", HandlerId::OpenCB, false},
      {"OpenCB", HandlerId::OpenCB, false},
      {"OpenCB ( ) ;", HandlerId::OpenCB, false},
      {" open CB;", HandlerId::OpenCB, false},
      {"Close", HandlerId::Close, false},
      {"BuildActionMenu()", HandlerId::BuildActionMenu, false},
      {"none", std::nullopt, false},
      {"NULL", std::nullopt, false},
      {"", std::nullopt, false},
      {" ; ", std::nullopt, false},
      {"MissingCB", std::nullopt, true},
      {"#CMD_Open", std::nullopt, true},  // a command number is not a handler
      {"Open(CB)", std::nullopt, true},
  };
  for (const Case& c : cases) {
    HandlerResolution resolved = ResolveHandler(registry_, c.text);
    EXPECT_EQ(resolved.handler, c.handler) << '"' << c.text << '"';
    EXPECT_EQ(resolved.missingName, c.missing) << '"' << c.text << '"';
  }
}

// With no names registered, # and plain names are missing, but numbers still resolve because
// number parsing needs no registry.
TEST(RegistryEmpty, ResolversReportMissingNames) {
  RuntimeRegistry empty;
  EXPECT_TRUE(ResolveInteger(empty, "#CMD_Open").missingName);
  EXPECT_TRUE(ResolveHandler(empty, "OpenCB").missingName);
  EXPECT_EQ(ResolveInteger(empty, "$10").value, 16);
}

}  // namespace
}  // namespace vexlor
