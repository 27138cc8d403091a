#pragma once
// Decodes the start file on a worker thread while the toolkit and the main window start, so
// that the image the start-up is about to load is ready sooner. The worker only produces a
// LoadedImage; the result is handed over on the event-loop thread, and only while the file
// is still the one that was decoded (same path, size and modification time). Everything
// else behaves as if the file had been loaded at the moment it is taken.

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

class StartFilePrefetch {
 public:
  StartFilePrefetch() = default;
  ~StartFilePrefetch();
  StartFilePrefetch(const StartFilePrefetch&) = delete;
  StartFilePrefetch& operator=(const StartFilePrefetch&) = delete;

  // Starts decoding `path` with the given loader environment; its `displays` is replaced by
  // the sizes given to PublishDisplays, which the worker waits for before smart shrink.
  void Start(const std::string& path, LoaderEnvironment environment);
  bool Started() const { return worker_.joinable(); }

  // The display sizes, once the toolkit knows them. Must be called (possibly with an empty
  // list) before Take or destruction when the worker was started; later calls are ignored.
  void PublishDisplays(std::vector<DisplaySize> displays);

  // Waits for the worker and returns its result when it decoded `path` and the file is still
  // the same; none otherwise. Temporary files the worker made are added to `tempFiles` in
  // either case. Only the first call can return a result.
  std::optional<LoadedImage> Take(const std::string& path, TempFileSet& tempFiles);

 private:
  void Work(LoaderEnvironment environment);
  std::vector<DisplaySize> WaitForDisplays();
  void Finish(TempFileSet& tempFiles);

  std::string path_;
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable displaysReady_;
  std::optional<std::vector<DisplaySize>> displays_;
  // Written by the worker only; read after it is joined.
  std::optional<LoadedImage> result_;
  TempFileSet workerTempFiles_;
};

}  // namespace vexlor
