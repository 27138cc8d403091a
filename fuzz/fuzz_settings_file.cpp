// The settings reader on any bytes; what it reads, once written, must read back the same.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "settings/ini_document.h"
#include "settings/settings_file.h"
#include "settings/settings_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexlor;
  const IniDocument document = IniDocument::Parse(std::span(data, size));
  AppSettings settings = ReadAppSettings(&document);
  // The window size fallback runs before writing, so the settings compared below are those after
  // it.
  FallBackToDefaultWindowSize(settings);

  std::vector<SettingLine> shortcuts;
  // The shortcut lines are copied raw from the input, so the first write carries them too.
  if (const IniGroup* group = document.FindGroup(kShortcutsGroup)) {
    for (const IniEntry& entry : group->entries) shortcuts.push_back({entry.key, entry.value});
  }
  const std::vector<std::uint8_t> written = FormatSettingsFile(settings, shortcuts);
  const IniDocument again = IniDocument::Parse(written);
  const std::vector<std::uint8_t> rewritten = FormatSettingsFile(ReadAppSettings(&again), {});
  // Both sides are written without shortcut lines. Reading back the file that had them must
  // therefore give the same other settings as the ones first read.
  if (rewritten != FormatSettingsFile(settings, {})) std::abort();
  return 0;
}
