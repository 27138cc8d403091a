#pragma once
// The viewer's one top-level window: the window image view above an optional three-field
// status bar. It holds no program state; what happens on close, drop and timers is decided by
// its host.

#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "imaging/image_records.h"
#include "windows/qt/status_bar.h"

namespace vexlor {

class ImageView;

class MainWindowHost {
 public:
  // The window's close button (or the system) asked to close it.
  virtual void OnCloseRequested() = 0;
  // Local paths of dropped files, in the order given.
  virtual void OnFilesDropped(const std::vector<std::string>& paths) = 0;
  // Timer 0, every 16 ms: the next animation frame may be due.
  virtual void OnAnimationTick() = 0;
  // Timer 1 fired: the title message is over.
  virtual void OnTitleMessageEnded() = 0;

 protected:
  ~MainWindowHost() = default;
};

// The window placement the settings will keep.
struct TrackedGeometry {
  bool maximized = false;
  QRect frame;  // outer position and size in the normal state
  int clientWidth = 0;
  int clientHeight = 0;
  int monitor = 0;  // index in QGuiApplication::screens()
};

struct MainWindowOptions {
  bool limitToWindowSize = false;
  bool invertWheelScroll = false;
  bool invertWheelZoom = false;
  bool showStatusbar = true;
};

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinClientWidth = 240;
  static constexpr int kMinClientHeight = 180;
  static constexpr int kDefaultClientWidth = 640;
  static constexpr int kDefaultClientHeight = 480;
  static constexpr int kAnimationIntervalMs = 16;
  static constexpr int kTitleMessageMs = 1000;

  // Created hidden, titled "Vexlor 1.8", centred on the primary screen.
  MainWindow(MainWindowHost& host, const MainWindowOptions& options);
  ~MainWindow() override;

  ImageView& View() const { return *view_; }
  StatusBar& Bar() const { return *statusBar_; }
  const TrackedGeometry& Geometry() const { return geometry_; }

  void UpdateTitle(const CurrentImageRecord& current);
  // `fileSize` is read from disk by the caller.
  void UpdateStatusBar(const CurrentImageRecord& current);
  // Shows `text` as the title for one second; a new message restarts the second.
  void ShowTitleMessage(const std::string& text);
  void EndTitleMessage() { titleTimer_.stop(); }
  bool TitleMessageActive() const { return titleTimer_.isActive(); }
  // Shows or hides the status bar and gives the view the room left.
  void SetStatusBarShown(bool shown);
  // Records the placement and lays out the view and the status bar.
  void TrackWindowGeometry();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  MainWindowHost& host_;
  ImageView* view_ = nullptr;
  std::unique_ptr<StatusBar> statusBar_;
  QTimer animationTimer_;
  QTimer titleTimer_;
  TrackedGeometry geometry_;
};

}  // namespace vexlor
