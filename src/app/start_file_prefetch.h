#pragma once
// Decodes the start file on a worker thread while the toolkit and the main window start, so
// that the image the start-up is about to load is ready sooner. The worker only produces a
// LoadedImage; the result is handed over on the event-loop thread, and only while the file
// is still the one that was decoded (same path, size and modification time). Everything
// else behaves as if the file had been loaded at the moment it is taken.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "imaging/loading.h"
#include "platform/temp_file_set.h"

namespace vexlor {

// What the worker made of the start file, for the open that asks for it.
struct StartFileLoad {
  // True when the worker loaded the file asked for and the file is still the same: `record`
  // is then the load's outcome, none when it failed, and loading the file again would only
  // repeat the work with the same outcome.
  bool loaded = false;
  std::optional<LoadedImage> record;
};

class StartFilePrefetch {
 public:
  StartFilePrefetch() = default;
  ~StartFilePrefetch();
  StartFilePrefetch(const StartFilePrefetch&) = delete;
  StartFilePrefetch& operator=(const StartFilePrefetch&) = delete;

  // Starts decoding `path` with the given loader environment; its `displays`, its
  // `firstView` and its `outputProfile` (when set) are replaced by what is given to
  // PublishDisplays, which the worker waits for once it has read the file's header.
  void Start(const std::string& path, LoaderEnvironment environment);
  bool Started() const { return worker_.joinable(); }
  // Whether the worker has finished its load (Take will not wait).
  bool Finished() const { return finished_.load(std::memory_order_acquire); }

  // The display sizes, the profile shown images are converted to (null: sRGB) and the area the
  // start image is first fitted into (none: not known), once the toolkit knows them. Must be
  // called (possibly with an empty list) before Take or destruction when the worker was
  // started; later calls are ignored.
  void PublishDisplays(std::vector<DisplaySize> displays,
                       SharedColourDescription outputProfile = nullptr,
                       std::optional<DisplaySize> firstView = std::nullopt);

  // Waits for the worker and returns its load of `path` when it loaded that path and the file
  // is still the same; nothing loaded otherwise. Temporary files the worker made are added to
  // `tempFiles` in either case. Only the first call can return a load.
  StartFileLoad Take(const std::string& path, TempFileSet& tempFiles);

 private:
  void Work(LoaderEnvironment environment);
  std::vector<DisplaySize> WaitForDisplays();
  void Finish(TempFileSet& tempFiles);

  std::string path_;
  std::thread worker_;
  std::atomic<bool> finished_ = false;
  std::mutex mutex_;
  std::condition_variable displaysReady_;
  std::optional<std::vector<DisplaySize>> displays_;
  SharedColourDescription outputProfile_;
  std::optional<DisplaySize> firstView_;
  // Written by the worker only; read after it is joined. The file as it was before the
  // worker's load, which tells whether a failed load still applies.
  std::optional<FileIdentity> identity_;
  std::optional<LoadedImage> result_;
  TempFileSet workerTempFiles_;
};

}  // namespace vexlor
