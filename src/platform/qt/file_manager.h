#pragma once
// The desktop's file manager over D-Bus (org.freedesktop.FileManager1): a folder window with a
// file selected, or the file manager's properties dialog for a file.

#include <QDBusConnection>
#include <chrono>
#include <string>

namespace vexlor {

enum class FileManagerRequest { ShowItems, ShowItemProperties };

// A file manager that is started for the call may need a moment; one that hangs does not hold
// the viewer longer than this.
inline constexpr std::chrono::milliseconds kFileManagerTimeout{3000};

// Calls the request on `bus` with the file's URI as a list of one and `startupId`, and waits at
// most `timeout` for the answer. True when a file manager answered without an error; false
// for an empty path, no bus, no file manager on it, an error or no answer in time.
bool AskFileManager(const QDBusConnection& bus, FileManagerRequest request, const std::string& path,
                    const std::string& startupId,
                    std::chrono::milliseconds timeout = kFileManagerTimeout);

// A startup id for a window another program opens on our behalf: the program's name, the
// process id and a count, unique within the run.
std::string NewStartupId();

}  // namespace vexlor
