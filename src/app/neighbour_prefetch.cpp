/*
 * Decodes the neighbours of the shown file on one worker thread and hands a finished record to the
 * event-loop thread. Want rebuilds the queue from the wanted list. Work pops one path at a time,
 * copies the conditions and decodes with the lock released; it keeps the result only if the path
 * is still wanted under the same conditions. Take claims one record and drops the rest. Every
 * field except stopBusy_ is read and written under mutex_. Dropped records are moved out and freed
 * after the lock is released.
 */
#include "app/neighbour_prefetch.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

namespace vexlor {

namespace {

// std::equal with four iterators also compares the lengths, so {1920x1080} against {1920x1080,
// 1280x1024} is false.
bool SameDisplays(const std::vector<DisplaySize>& a, const std::vector<DisplaySize>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const DisplaySize& x, const DisplaySize& y) {
                      return x.width == y.width && x.height == y.height;
                    });
}

bool SameProfile(const SharedColourDescription& a, const SharedColourDescription& b) {
  // With at least one null, they match only when both are null; otherwise the ICC profile contents
  // decide.
  if (!a || !b) return a == b;
  return a->iccProfile == b->iccProfile;
}

bool Contains(const std::vector<std::string>& paths, const std::string& path) {
  return std::find(paths.begin(), paths.end(), path) != paths.end();
}

}  // namespace

// Only two of the settings fields are compared, so a change to any other setting leaves ready
// records valid.
bool SameConditions(const PrefetchConditions& a, const PrefetchConditions& b) {
  return a.settings.LoadWEBPViaDWEBP == b.settings.LoadWEBPViaDWEBP &&
         a.settings.DisableSmartShrink == b.settings.DisableSmartShrink &&
         SameDisplays(a.displays, b.displays) && a.colourManaged == b.colourManaged &&
         SameProfile(a.outputProfile, b.outputProfile);
}

std::optional<LoadedImage> DecodeNeighbour(const std::string& path,
                                           const PrefetchConditions& conditions,
                                           const std::function<bool()>& stop) {
  // A neighbour dropped before its turn costs nothing.
  if (stop()) return std::nullopt;
  LoaderEnvironment environment;
  environment.settings = conditions.settings;
  // The converter is another program writing files of its own: only the event-loop thread
  // runs it. Without it the pipeline gives the same image for every other file.
  environment.settings.LoadWEBPViaDWEBP = false;
  // The displays and the profile are captured by value, so the worker reads its own copies and not
  // the event-loop thread's state.
  environment.displays = [displays = conditions.displays] { return displays; };
  environment.deferFullImage = true;
  environment.decodeBudgetBytes = kNeighbourDecodeBudgetBytes;
  if (conditions.colourManaged) {
    environment.outputProfile = [profile = conditions.outputProfile] { return profile; };
  }
  // The decoders look at this between rows: a neighbour no longer wanted stops part-way.
  environment.stopRequested = stop;
  // The loader takes a set of temporary files; this one is local to the call and is not the app's
  // set.
  TempFileSet unused;
  try {
    ImageLoader loader(std::move(environment), unused);
    return loader.Load(path);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

NeighbourPrefetch::NeighbourPrefetch(NeighbourDecoder decode) : decode_(std::move(decode)) {}

NeighbourPrefetch::~NeighbourPrefetch() { Stop(); }

void NeighbourPrefetch::Want(std::vector<std::string> paths, PrefetchConditions conditions) {
  std::vector<Ready> dropped;
  bool anything = false;
  {
    std::lock_guard lock(mutex_);
    // A decode under old conditions is told to stop. Below, its path is queued again, because
    // `busy` is false once stopBusy_ is set.
    if (!SameConditions(conditions, conditions_)) {
      conditions_ = std::move(conditions);
      stopBusy_ = !busyPath_.empty();
    }
    wanted_ = std::move(paths);
    anything = !wanted_.empty();
    // A busy path that has left the list is stopped too.
    if (!busyPath_.empty() && !IsWanted(busyPath_)) stopBusy_ = true;
    dropped = DropReadyUnless([this](const Ready& ready) {
      return IsWanted(ready.path) && SameConditions(ready.conditions, conditions_);
    });
    queue_.clear();
    // The queue follows the wanted order, skipping paths already ready, a path still being decoded
    // for use, and duplicates.
    for (const std::string& path : wanted_) {
      const bool ready = std::any_of(ready_.begin(), ready_.end(),
                                     [&path](const Ready& r) { return r.path == path; });
      const bool busy = path == busyPath_ && !stopBusy_;
      if (!ready && !busy && !Contains(queue_, path)) queue_.push_back(path);
    }
  }
  workQueued_.notify_all();
  // Only the first Want that names a file starts the worker; later ones just wake it. After Stop
  // has joined the worker, the next Want starts a new one.
  if (worker_.joinable() || !anything) return;
  try {
    worker_ = std::thread([this] { Work(); });
  } catch (const std::system_error&) {
    // No thread: every file is simply loaded on the event-loop thread.
  }
}

std::optional<LoadedImage> NeighbourPrefetch::Take(const std::string& path,
                                                   const PrefetchConditions& conditions) {
  std::vector<Ready> dropped;
  std::optional<Ready> taken;
  {
    std::unique_lock lock(mutex_);
    // Making only `path` wanted keeps the busy decode's result (the worker checks IsWanted) and
    // drops everything else.
    wanted_ = {path};
    queue_.clear();
    if (busyPath_ == path && !stopBusy_) {
      // The decode under way is the one asked for: it ends sooner than a new one would.
      workDone_.wait(lock, [this, &path] { return busyPath_ != path; });
    } else if (!busyPath_.empty()) {
      stopBusy_ = true;
    }
    for (Ready& ready : ready_) {
      if (ready.path == path) {
        taken = std::move(ready);
        // The emptied path makes DropReadyUnless drop the moved-from entry.
        ready.path.clear();
      }
    }
    wanted_.clear();
    dropped = DropReadyUnless([](const Ready&) { return false; });
  }
  // Checked outside the lock. If the file was rewritten after its decode, its identity differs,
  // none is returned and the caller loads it afresh.
  if (!taken || !SameConditions(taken->conditions, conditions) ||
      ReadFileIdentity(path) != taken->record.Identity) {
    return std::nullopt;
  }
  return std::move(taken->record);
}

void NeighbourPrefetch::Stop() {
  std::vector<Ready> dropped;
  {
    std::lock_guard lock(mutex_);
    // Setting quit_ makes the worker return at its next wait.
    quit_ = true;
    stopBusy_ = true;
    wanted_.clear();
    queue_.clear();
  }
  workQueued_.notify_all();
  if (worker_.joinable()) worker_.join();
  // `dropped` is declared before this lock, so it is destroyed after the unlock and the records
  // are freed without the lock.
  std::lock_guard lock(mutex_);
  dropped = DropReadyUnless([](const Ready&) { return false; });
  // Reset so that a later Want can start a new worker that does not quit at once.
  quit_ = false;
}

void NeighbourPrefetch::UseDecoder(NeighbourDecoder decode) {
  // The worker calls decode_ without the lock, so it must be joined before decode_ is replaced.
  Stop();
  decode_ = std::move(decode);
}

bool NeighbourPrefetch::WaitUntilIdle(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // The predicate is tested first, so an already idle prefetch returns true at once.
  return workDone_.wait_for(lock, limit, [this] { return queue_.empty() && busyPath_.empty(); });
}

std::vector<std::string> NeighbourPrefetch::ReadyPaths() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> paths;
  for (const Ready& ready : ready_) paths.push_back(ready.path);
  return paths;
}

void NeighbourPrefetch::Work() {
  std::unique_lock lock(mutex_);
  while (true) {
    workQueued_.wait(lock, [this] { return quit_ || !queue_.empty(); });
    if (quit_) return;
    const std::string path = queue_.front();
    queue_.erase(queue_.begin());
    // A copy of the conditions: Want may replace conditions_ while the decode runs unlocked.
    const PrefetchConditions conditions = conditions_;
    busyPath_ = path;
    // A stop meant for the previous decode must not end this one.
    stopBusy_ = false;
    lock.unlock();

    std::optional<LoadedImage> record;
    const std::function<bool()> stop = [this] { return stopBusy_.load(); };
    try {
      record = decode_(path, conditions, stop);
    } catch (const std::bad_alloc&) {
      record.reset();
    }

    lock.lock();
    // The result is kept only with a file identity (Take compares it), no stop request, the path
    // still wanted and unchanged conditions.
    const bool keep = record && record->Identity && !stopBusy_ && IsWanted(path) &&
                      SameConditions(conditions, conditions_);
    if (keep) ready_.push_back(Ready{path, conditions, std::move(*record)});
    busyPath_.clear();
    stopBusy_ = false;
    // Wakes Take, which waits for this path, and WaitUntilIdle.
    workDone_.notify_all();
    if (!keep && record) {
      // Freed without the lock: a large image takes a moment to give back.
      lock.unlock();
      record.reset();
      lock.lock();
    }
  }
}

bool NeighbourPrefetch::IsWanted(const std::string& path) const { return Contains(wanted_, path); }

std::vector<NeighbourPrefetch::Ready> NeighbourPrefetch::DropReadyUnless(
    const std::function<bool(const Ready&)>& keep) {
  std::vector<Ready> dropped;
  std::vector<Ready> kept;
  for (Ready& ready : ready_) {
    // A moved-from entry with an empty path is always dropped.
    if (!ready.path.empty() && keep(ready)) {
      kept.push_back(std::move(ready));
    } else {
      dropped.push_back(std::move(ready));
    }
  }
  ready_ = std::move(kept);
  return dropped;
}

}  // namespace vexlor
