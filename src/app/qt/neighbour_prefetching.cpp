/*
 * Decides when the neighbour worker decodes and for which files. OnIdle asks for the neighbours of
 * the shown file only after a paint, and only when the file or the direction differs from the last
 * request. Take gives the open either a prefetched image or nothing, and resets painted_ and
 * askedFor_, so the next paint and idle pass ask again. Neighbours come from the viewer's folder
 * list when its cursor sits on the shown file, otherwise from a list kept here. Want and Take both
 * receive the loader's current conditions.
 */
#include "app/qt/neighbour_prefetching.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include "files/file_names.h"
#include "files/paths.h"
#include "imaging/loading.h"

namespace vexlor {

namespace {

// True only when the list was scanned for the path's folder and its cursor is in range on that
// file name; an unscanned list never matches.
bool ListedAtCursor(const FolderFiles& files, const std::string& path, PathStyle style) {
  return !files.scannedFolder.empty() && files.scannedFolder == FolderPart(path, style) &&
         files.cursor >= 0 && std::size_t(files.cursor) < files.names.size() &&
         SameFileName(files.names[std::size_t(files.cursor)], FilePart(path, style), style);
}

// Notes every paint of any window of the program.
class PaintWatch final : public QObject {
 public:
  explicit PaintWatch(bool& painted) : painted_(painted) {
    // A filter on the application object sees events for all objects, so a paint of any window
    // sets the flag; returning false never swallows the event.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted_ = true;
    return false;
  }

 private:
  bool& painted_;
};

}  // namespace

NeighbourPrefetching::NeighbourPrefetching(AppState& state, ImageLoader& loader,
                                           NeighbourDecoder decode)
    : state_(state),
      loader_(loader),
      prefetch_(std::move(decode)),
      paintWatch_(std::make_unique<PaintWatch>(painted_)) {}

NeighbourPrefetching::~NeighbourPrefetching() = default;

void NeighbourPrefetching::OnIdle() {
  const CurrentImageRecord& current = state_.shown.Current();
  // The shown image still being made after its first view comes first: the neighbours would
  // take the cores it needs.
  const bool shown = painted_ && state_.mainWindowShown && !state_.quitRequested &&
                     current.HasImage() && !current.Path.empty() && current.PendingImage.Made();
  const std::string target = shown ? current.Path : std::string();
  // Example: a.jpg is shown and was already asked for with direction +1, so the pass returns.
  // After a Previous step the direction is -1, so a new request is made. An empty target is
  // requested once, with an empty list, and then skipped.
  if (target == askedFor_ && (target.empty() || direction_ == askedDirection_)) return;
  askedFor_ = target;
  askedDirection_ = direction_;
  prefetch_.Want(target.empty() ? std::vector<std::string>() : Neighbours(), Conditions());
}

std::optional<LoadedImage> NeighbourPrefetching::Take(const std::string& path) {
  // Whatever opens next, the neighbours are asked for again once it is painted.
  askedFor_.clear();
  // Holds off the next request until the newly opened image has been painted.
  painted_ = false;
  return prefetch_.Take(path, Conditions());
}

void NeighbourPrefetching::Stop() {
  askedFor_.clear();
  prefetch_.Stop();
}

PrefetchConditions NeighbourPrefetching::Conditions() const {
  const LoaderEnvironment& environment = loader_.Environment();
  PrefetchConditions conditions;
  conditions.settings = environment.settings;
  // Displays and profile are optional callbacks in the environment; a missing one leaves the
  // default value.
  if (environment.displays) conditions.displays = environment.displays();
  conditions.colourManaged = bool(environment.outputProfile);
  if (conditions.colourManaged) conditions.outputProfile = environment.outputProfile();
  return conditions;
}

std::vector<std::string> NeighbourPrefetching::Neighbours() {
  const std::string& path = state_.shown.Current().Path;
  const FolderScanOptions options{};
  if (ListedAtCursor(state_.folderFiles, path, options.style)) {
    // The viewer's own list is positioned on the shown file, so it is used as it stands.
    return NeighbourPaths(state_.folderFiles, direction_);
  }
  // Otherwise the shown file's folder is scanned into ownList_, leaving the viewer's list
  // untouched.
  RefreshFolderFiles(ownList_, path, false, options);
  return NeighbourPaths(ownList_, direction_);
}

}  // namespace vexlor
