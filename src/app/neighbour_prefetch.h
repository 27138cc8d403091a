#pragma once
// Decodes the files next to the shown one on one worker thread while the user looks at the
// shown image, so that a step to one of them has its image at once. The worker only produces
// LoadedImages; one is handed over on the event-loop thread, and only while the file
// is still the one that was decoded (same path, size and modification time) and the displays
// and settings are those it was decoded for. Everything else behaves as if the file had been
// loaded at the moment it is taken.
//
// Memory: besides the file being decoded, only records of files still wanted are kept, so at
// most as many as the last Want named.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "imaging/loading.h"

namespace vexlor {

// What a decode depends on besides the file: a record made under other conditions is never
// handed over.
struct PrefetchConditions {
  LoadSettings settings;
  std::vector<DisplaySize> displays;
  // Whether shown images are converted, and to which profile (null: sRGB).
  bool colourManaged = false;
  SharedColourDescription outputProfile;
};
bool SameConditions(const PrefetchConditions& a, const PrefetchConditions& b);

// Decodes one file as the viewer's loader would, into the image it shows (smart-shrunk, the
// full-size copy deferred). `stop` turns true once the result is no longer wanted.
using NeighbourDecoder = std::function<std::optional<LoadedImage>(
    const std::string& path, const PrefetchConditions& conditions,
    const std::function<bool()>& stop)>;

// The loading pipeline without the external WebP converter (a .webp file that only the
// converter reads is left to the event-loop thread), with the full-size copy of a shrunk image
// made only when asked for.
std::optional<LoadedImage> DecodeNeighbour(const std::string& path,
                                           const PrefetchConditions& conditions,
                                           const std::function<bool()>& stop);

class NeighbourPrefetch {
 public:
  explicit NeighbourPrefetch(NeighbourDecoder decode = DecodeNeighbour);
  ~NeighbourPrefetch();  // stops and joins the worker
  NeighbourPrefetch(const NeighbourPrefetch&) = delete;
  NeighbourPrefetch& operator=(const NeighbourPrefetch&) = delete;

  // The files to have ready, most wanted first, decoded under `conditions`. Records and work
  // for any other file, or made under other conditions, are dropped; the decode of a file no
  // longer wanted is asked to stop. An empty list drops everything.
  void Want(std::vector<std::string> paths, PrefetchConditions conditions);

  // The record of `path` when it is ready, or being decoded now (then this waits for the
  // worker), and the file and the conditions are still the same; none otherwise. Everything
  // else prefetched is dropped: the neighbours change with the file shown.
  std::optional<LoadedImage> Take(const std::string& path, const PrefetchConditions& conditions);

  // Drops everything and joins the worker; a later Want starts a new one.
  void Stop();
  // Stops, then decodes with `decode` from now on.
  void UseDecoder(NeighbourDecoder decode);
  bool WorkerRunning() const { return worker_.joinable(); }

  // Waits up to `limit` until nothing is queued or being decoded; true when that happened.
  bool WaitUntilIdle(std::chrono::milliseconds limit);
  // The paths whose records are ready, in no particular order.
  std::vector<std::string> ReadyPaths() const;

 private:
  struct Ready {
    std::string path;
    PrefetchConditions conditions;
    LoadedImage record;
  };

  void Work();
  bool IsWanted(const std::string& path) const;  // mutex_ held
  // Moves the ready records that fail `keep` out (to be freed without the lock).
  std::vector<Ready> DropReadyUnless(const std::function<bool(const Ready&)>& keep);

  NeighbourDecoder decode_;
  std::thread worker_;
  mutable std::mutex mutex_;
  std::condition_variable workQueued_;
  std::condition_variable workDone_;
  // Guarded by mutex_.
  std::vector<std::string> wanted_;
  std::vector<std::string> queue_;
  PrefetchConditions conditions_;
  std::vector<Ready> ready_;
  std::string busyPath_;  // the file being decoded, "" when none
  bool quit_ = false;
  // The decode under way is no longer wanted; set under mutex_, read by the decoder.
  std::atomic<bool> stopBusy_ = false;
};

}  // namespace vexlor
