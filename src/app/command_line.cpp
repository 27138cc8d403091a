/*
 * Parses the program's arguments into switch flags and one start file, supplies the help text, and
 * rewrites arguments to hand to another instance. Switches are matched on an ASCII-lowercased
 * copy, while file names keep their original spelling. A "--" argument ends switch recognition in
 * both ParseCommandLine and ArgumentsForHandOff.
 */
#include "app/command_line.h"

#include <string_view>

#include "files/paths.h"
#include "text/ascii.h"

namespace vexlor {

namespace {

// "/word", "-word" or "--word".
bool IsSwitch(std::string_view lowered, std::string_view word) {
  std::string_view rest;
  // The "--" prefix is tested first, so "--paste" leaves "paste" rather than "-paste".
  if (lowered.starts_with("--")) {
    rest = lowered.substr(2);
  } else if (lowered.starts_with("-") || lowered.starts_with("/")) {
    rest = lowered.substr(1);
  } else {
    return false;
  }
  // A bare prefix leaves an empty rest, which matches neither word.
  return rest == word;
}

constexpr std::string_view kChild = "child";
constexpr std::string_view kPaste = "paste";

// The switches that only print are spelled the usual Unix way, so that "/help" stays a path.
bool IsHelp(std::string_view lowered) { return lowered == "--help" || lowered == "-h"; }
bool IsVersion(std::string_view lowered) { return lowered == "--version"; }

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool switchesEnded = false;
  for (const std::string& arg : args) {
    const std::string lowered = ToAsciiLower(arg);
    if (!switchesEnded) {
      // Only the first "--" ends the switches; a later "--" falls through and can become the start
      // file.
      if (arg == "--") {
        switchesEnded = true;
        continue;
      }
      if (IsSwitch(lowered, kChild)) {
        line.childInstance = true;
        continue;
      }
      if (IsSwitch(lowered, kPaste)) {
        line.pasteAtStart = true;
        continue;
      }
      if (IsHelp(lowered)) {
        line.help = true;
        continue;
      }
      if (IsVersion(lowered)) {
        line.version = true;
        continue;
      }
    }
    // Only the first non-switch argument is kept and later ones are dropped, so arguments "a b"
    // show "a".
    if (line.startFile.empty()) line.startFile = arg;
  }
  return line;
}

std::string CommandLineHelp() {
  return "Usage: vexlor [SWITCH...] [FILE]\n"
         "Shows FILE (BMP, PNG, JPEG, JPEG 2000, GIF, TIFF, ICO, ICNS, WebP, HEIC/HEIF, AVIF or\n"
         "JPEG XL); the other images of its folder are one key press away. Only the first FILE is\n"
         "shown.\n"
         "\n"
         "  --paste      show the image on the clipboard when no FILE is shown\n"
         "  --child      open a window of its own, even in single-instance mode\n"
         "  --help, -h   print this help and end\n"
         "  --version    print the version and end\n"
         "  --           end of the switches: every later argument is a file name\n"
         "\n"
         "--paste and --child may also be written -paste or /paste, in any letter case,\n"
         "before or after FILE.\n";
}

bool IsCommandLineSwitch(const std::string& arg) {
  const std::string lowered = ToAsciiLower(arg);
  return IsSwitch(lowered, kChild) || IsSwitch(lowered, kPaste);
}

std::vector<std::string> ArgumentsForHandOff(const std::vector<std::string>& args,
                                             const std::string& base) {
  std::vector<std::string> handed;
  handed.reserve(args.size());
  bool switchesEnded = false;
  for (const std::string& arg : args) {
    // Only the child and paste switches and the first "--" pass unchanged; help, version and
    // everything after "--" (even "/paste") are made absolute against base and normalised as
    // paths.
    const bool keptAsWritten = !switchesEnded && (arg == "--" || IsCommandLineSwitch(arg));
    if (arg == "--") switchesEnded = true;
    handed.push_back(keptAsWritten ? arg : NormalizePath(MakeAbsolutePath(arg, base)));
  }
  return handed;
}

}  // namespace vexlor
