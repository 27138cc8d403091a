#include "app/start_file_prefetch.h"

#include <filesystem>
#include <new>
#include <system_error>

#include "platform/start_trace.h"

namespace vexlor {

std::optional<FileIdentity> ReadFileIdentity(const std::string& path) {
  std::error_code error;
  const std::filesystem::path file(path);
  if (!std::filesystem::is_regular_file(file, error) || error) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  const auto modified = std::filesystem::last_write_time(file, error);
  if (error) return std::nullopt;
  const auto ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count();
  return FileIdentity{std::uint64_t(size), std::int64_t(ns)};
}

StartFilePrefetch::~StartFilePrefetch() {
  PublishDisplays({});
  if (worker_.joinable()) worker_.join();
}

void StartFilePrefetch::Start(const std::string& path, LoaderEnvironment environment) {
  if (worker_.joinable() || path.empty()) return;
  TraceStartPoint("prefetch start");
  path_ = path;
  environment.displays = [this] { return WaitForDisplays(); };
  // The published sizes can be waited for on any thread.
  environment.shrinkWhileDecoding = true;
  environment.deferFullImage = true;
  try {
    worker_ = std::thread([this, env = std::move(environment)]() mutable { Work(std::move(env)); });
  } catch (const std::system_error&) {
    // No thread: the start file is simply loaded on the event-loop thread.
  }
}

void StartFilePrefetch::PublishDisplays(std::vector<DisplaySize> displays) {
  {
    std::lock_guard lock(mutex_);
    if (displays_) return;
    displays_ = std::move(displays);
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
    if (!identity_) return;
    ImageLoader loader(std::move(environment), workerTempFiles_);
    if (!loader.LoadImageFile(path_)) return;
    result_ = std::move(loader.LoadedImage());
    TraceStartPoint("worker done");
  } catch (const std::bad_alloc&) {
    result_.reset();
  }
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
  std::optional<LoadedImageRecord> result = std::move(result_);
  result_.reset();
  if (!displaysKnown || path != path_ || !identity_ || ReadFileIdentity(path) != identity_) {
    return {};
  }
  return StartFileLoad{true, std::move(result)};
}

}  // namespace vexlor
