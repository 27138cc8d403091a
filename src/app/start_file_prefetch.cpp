/*
 * Decodes the start file on a worker thread while the window is still being built. The worker's
 * loader blocks on the display sizes until PublishDisplays supplies them once, under the mutex.
 * Take publishes empty sizes if none came, joins the worker, and hands over the result only when
 * the path and file identity still match. Finish moves the worker's temporary files into the
 * application's set.
 */
#include "app/start_file_prefetch.h"

#include <new>
#include <system_error>

#include "platform/start_trace.h"

namespace vexlor {

StartFilePrefetch::~StartFilePrefetch() {
  // Publishing empty sizes releases a worker still waiting for displays, so the join cannot block
  // forever.
  PublishDisplays({});
  if (worker_.joinable()) worker_.join();
}

void StartFilePrefetch::Start(const std::string& path, LoaderEnvironment environment) {
  if (worker_.joinable() || path.empty()) return;
  TraceStartPoint("prefetch start");
  path_ = path;
  // Each loader query waits for the published values, so the worker may start before the window
  // knows its displays.
  environment.displays = [this] { return WaitForDisplays(); };
  if (environment.outputProfile) {
    environment.outputProfile = [this] {
      WaitForDisplays();
      std::lock_guard lock(mutex_);
      return outputProfile_;
    };
  }
  environment.firstView = [this] {
    WaitForDisplays();
    std::lock_guard lock(mutex_);
    return firstView_;
  };
  // The published sizes can be waited for on any thread.
  environment.shrinkWhileDecoding = true;
  environment.deferFullImage = true;
  try {
    worker_ = std::thread([this, env = std::move(environment)]() mutable { Work(std::move(env)); });
  } catch (const std::system_error&) {
    // No thread: the start file is simply loaded on the event-loop thread.
  }
}

void StartFilePrefetch::PublishDisplays(std::vector<DisplaySize> displays,
                                        SharedColourDescription outputProfile,
                                        std::optional<DisplaySize> firstView) {
  {
    std::lock_guard lock(mutex_);
    // Only the first publish counts; later ones, including the empty one from the destructor,
    // leave the values as they were.
    if (displays_) return;
    displays_ = std::move(displays);
    outputProfile_ = std::move(outputProfile);
    firstView_ = firstView;
  }
  TraceStartPoint("displays published");
  displaysReady_.notify_all();
}

std::vector<DisplaySize> StartFilePrefetch::WaitForDisplays() {
  std::unique_lock lock(mutex_);
  displaysReady_.wait(lock, [this] { return displays_.has_value(); });
  return *displays_;
}

void StartFilePrefetch::Work(LoaderEnvironment environment) {
  try {
    TraceStartPoint("worker begins");
    identity_ = ReadFileIdentity(path_);
    ImageLoader loader(std::move(environment), workerTempFiles_);
    result_ = loader.Load(path_);
    TraceStartPoint("worker done");
  } catch (const std::bad_alloc&) {
    result_.reset();
  }
  finished_.store(true, std::memory_order_release);
}

void StartFilePrefetch::Finish(TempFileSet& tempFiles) {
  if (!worker_.joinable()) return;
  worker_.join();
  for (const std::string& file : workerTempFiles_.Paths()) tempFiles.Add(file);
}

StartFileLoad StartFilePrefetch::Take(const std::string& path, TempFileSet& tempFiles) {
  if (!worker_.joinable()) return {};
  bool displaysKnown = true;
  {
    std::lock_guard lock(mutex_);
    displaysKnown = displays_.has_value();
  }
  // Without the real display sizes the worker's smart shrink would differ from a load here.
  if (!displaysKnown) PublishDisplays({});
  TraceStartPoint("take waits");
  Finish(tempFiles);
  TraceStartPoint("take joined");
  std::optional<LoadedImage> result = std::move(result_);
  result_.reset();
  // A result made with empty sizes, or for another path, is discarded although the worker ran; its
  // temporary files were still moved by Finish.
  if (!displaysKnown || path != path_) return {};
  const std::optional<FileIdentity> identity = ReadFileIdentity(path);
  if (result) {
    if (identity != result->Identity) return {};
    return StartFileLoad{true, std::move(result)};
  }
  // A load that failed on the file as it still is would fail the same way again.
  if (!identity || identity != identity_) return {};
  return StartFileLoad{true, std::nullopt};
}

}  // namespace vexlor
