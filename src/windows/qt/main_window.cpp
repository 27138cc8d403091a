/*
 * The main window lays out an ImageView over a status bar and follows its own geometry into a
 * WindowPlacement. Every resize, move and state change goes to TrackWindowGeometry, which records
 * the placement, then sizes the view to the client area minus the status bar's height. The
 * constructor places the window before creating the view and the status bar, and lays them out
 * only once both exist. Close requests, drops and the end of a title message are passed on to the
 * host.
 */
#include "windows/qt/main_window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <array>
#include <optional>

#include "platform/file_io.h"
#include "view/qt/colour_value.h"
#include "view/qt/image_view.h"
#include "view/view_model.h"
#include "windows/qt/display_rects.h"
#include "windows/window_texts.h"

namespace vexlor {

namespace {

constexpr std::array<int, 3> kStatusFieldWidths = {StatusBar::kIgnore, StatusBar::kIgnore,
                                                   StatusBar::kIgnore};

// True when at least one URL is a local file; a drag of remote URLs only is not accepted.
bool HasLocalFiles(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return false;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return true;
  }
  return false;
}

}  // namespace

MainWindow::MainWindow(MainWindowHost& host, const MainWindowOptions& options)
    : QWidget(nullptr), host_(host) {
  setWindowTitle(QString::fromUtf8(kPlainWindowTitle));
  PlaceAtStart(options.placement);

  view_ = new ImageView(this, options.view);
  // A placeholder size; the TrackWindowGeometry call below gives the view its real size once the
  // status bar exists.
  view_->setGeometry(0, 0, 10, 10);
  view_->SyncContainerSize();
  view_->Reset();

  titleTimer_.setSingleShot(true);
  titleTimer_.setInterval(kTitleMessageMs);
  connect(&titleTimer_, &QTimer::timeout, this, [this] { host_.OnTitleMessageEnded(); });

  statusBar_ = StatusBar::Create(this, kStatusFieldWidths);
  if (!options.showStatusbar) statusBar_->Hide();
  statusBar_->ClearAll(StatusBar::kCentred);

  setMinimumSize(kMinClientWidth, kMinClientHeight);
  // Only the flag is set on the hidden window; it takes effect when the window is shown.
  if (options.placement.maximized) setWindowState(windowState() | Qt::WindowMaximized);
  TrackWindowGeometry();
  setAcceptDrops(true);

  // The default background is the palette's window colour (the system colour of menus).
  const QColor window = palette().color(QPalette::Window);
  view_->SetBackgroundColour(ColourValueOf(window));
}

// The status bar goes first, while the timer and the window's child widgets, the view among them,
// still exist.
MainWindow::~MainWindow() { statusBar_.reset(); }

void MainWindow::UpdateTitle(const CurrentImageRecord& current) {
  setWindowTitle(QString::fromStdString(WindowTitleText(current)));
}

void MainWindow::UpdateStatusBar(const CurrentImageRecord& current) {
  // The file is read only when there is an image with a path; otherwise the size is empty.
  const std::optional<std::uint64_t> size =
      current.HasImage() && !current.Path.empty() ? FileSize(current.Path) : std::nullopt;
  const std::array<std::string, 3> texts = StatusBarTexts(current, size);
  for (int i = 0; i < 3; ++i) statusBar_->SetField(i, texts[std::size_t(i)], StatusBar::kIgnore);
}

void MainWindow::ShowTitleMessage(const std::string& text) {
  setWindowTitle(QString::fromStdString(text));
  // start() restarts a running timer; when it fires, the host decides what the title becomes, and
  // nothing here restores it.
  titleTimer_.start();
}

void MainWindow::SetStatusBarShown(bool shown) {
  if (shown) {
    statusBar_->Show();
  } else {
    statusBar_->Hide();
  }
  // The view's height depends on the status bar's, so the layout is redone.
  TrackWindowGeometry();
}

void MainWindow::PlaceAtStart(const WindowPlacement& restored) {
  placement_ = restored;
  // The centre request is used up here: from now on the tracked placement is an ordinary position.
  placement_.centre = false;
  resize(restored.clientWidth, restored.clientHeight);
  ScreenPoint position = restored.position;
  if (restored.centre) {
    // The frame is not known before the window is shown: the client area is centred.
    if (const std::optional<ScreenPoint> centred =
            CentreOnDisplay(DisplayRects(), 0, width(), height())) {
      position = *centred;
    }
  }
  move(position.x, position.y);
  // The position is recorded even when it is not centred, so the tracked placement matches the
  // move.
  placement_.position = position;
}

void MainWindow::StorePlacement(AppSettings& settings) const {
  SaveWindowPlacement(placement_, DisplayRects(), settings);
}

void MainWindow::KeepOnScreen() {
  // Only a window in the normal state is checked; the other states keep their position.
  if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
  const QRect outer = frameGeometry();
  const WindowFrame frame{ScreenRect{outer.x(), outer.y(), outer.width(), outer.height()}, width(),
                          height()};
  if (const std::optional<ScreenPoint> moved = EnsureOnScreen(DisplayRects(), frame)) {
    move(moved->x, moved->y);
    // Recorded at once, so Placement() holds the new position without waiting for a move event.
    TrackWindowGeometry();
  }
}

void MainWindow::TrackWindowGeometry() {
  // Minimized is tested first, so a window that is minimized from the maximized state counts as
  // minimized.
  const WindowState state = isMinimized()   ? WindowState::Minimized
                            : isMaximized() ? WindowState::Maximized
                                            : WindowState::Normal;
  const QRect outer = frameGeometry();
  TrackWindowPlacement(placement_, state,
                       WindowFrame{ScreenRect{outer.x(), outer.y(), outer.width(), outer.height()},
                                   width(), height()},
                       DisplayRects());
  // A minimized window is tracked but not laid out, so the view and the bar keep their last sizes.
  if (isMinimized()) return;
  const int barHeight = statusBar_ ? statusBar_->Height() : 0;
  // With a status bar taller than the client area, the view's height stays at 0 rather than going
  // negative.
  view_->setGeometry(0, 0, width(), std::max(height() - barHeight, 0));
  view_->SyncContainerSize();
  // The bar's widget may be absent, and then only the view is laid out.
  if (statusBar_ && statusBar_->Bar()) {
    statusBar_->Bar()->setGeometry(0, height() - barHeight, width(), barHeight);
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The window goes away only in the exit sequence.
  event->ignore();
  host_.OnCloseRequested();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  TrackWindowGeometry();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  TrackWindowGeometry();
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A state change is tracked as well, so the maximized flag follows it.
  if (event->type() == QEvent::WindowStateChange) TrackWindowGeometry();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Without acceptance the drop is refused, and dropEvent is not called.
  if (HasLocalFiles(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  // Non-local URLs are skipped; the local paths keep the order of the drop.
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  }
  if (paths.empty()) return;
  event->acceptProposedAction();
  // Handled once the drop has completed, so that a message box does not run inside it.
  QMetaObject::invokeMethod(
      this, [this, paths = std::move(paths)] { host_.OnFilesDropped(paths); },
      Qt::QueuedConnection);
}

}  // namespace vexlor
