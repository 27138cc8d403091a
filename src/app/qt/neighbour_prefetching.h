#pragma once
// Prefetching the neighbours of the shown file: once the shown image is painted and the event
// loop is idle, the next and the previous file of the folder list (the way the user last moved
// first) are decoded on a worker, and opening one of them takes its image from there when it
// is still the same file. Stepping on, the slideshow and a held arrow key all benefit.

#include <memory>
#include <optional>
#include <string>

#include "app/neighbour_prefetch.h"
#include "app/qt/app_state.h"

class QObject;

namespace vexlor {

class ImageLoader;

class NeighbourPrefetching {
 public:
  // `loader` is the one the event-loop thread opens files with: its settings and displays are
  // those the neighbours are decoded for.
  NeighbourPrefetching(AppState& state, ImageLoader& loader,
                       NeighbourDecoder decode = DecodeNeighbour);
  ~NeighbourPrefetching();

  // A folder step in `direction` (-1 Previous, +1 Next) is about to open a file.
  void NoteStep(int direction) { direction_ = direction < 0 ? -1 : 1; }
  // The event queue has run empty: once the image shown has been painted, asks for its
  // neighbours when they are not asked for yet. (The toolkit paints on a short timer after a
  // change, so an idle pass can come between an open and its paint.)
  void OnIdle();
  // The prefetched image of `path` when it is still valid; drops everything else prefetched.
  std::optional<LoadedImage> Take(const std::string& path);
  // Drops everything and ends the worker (at exit).
  void Stop();

  NeighbourPrefetch& Worker() { return prefetch_; }

 private:
  PrefetchConditions Conditions() const;
  std::vector<std::string> Neighbours();

  AppState& state_;
  ImageLoader& loader_;
  NeighbourPrefetch prefetch_;
  // A window was painted since the last open.
  bool painted_ = false;
  std::unique_ptr<QObject> paintWatch_;
  int direction_ = 1;
  // What the last request was made for: the file shown and the direction.
  std::string askedFor_;
  int askedDirection_ = 0;
  // The folder list of the shown file when the viewer's own list has not been made for it yet
  // (that one is made by the first step, as it always was).
  FolderFiles ownList_;
};

}  // namespace vexlor
