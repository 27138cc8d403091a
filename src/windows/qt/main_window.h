#pragma once
// The viewer's one top-level window: the window image view above an optional three-field
// status bar. It holds no program state; what happens on close, on a drop and at the end of a
// title message is decided by its host.

#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "imaging/image_records.h"
#include "settings/app_settings.h"
#include "view/view_options.h"
#include "windows/placement.h"
#include "windows/qt/status_bar.h"

namespace vexlor {

class ImageView;

class MainWindowHost {
 public:
  // The window's close button (or the system) asked to close it.
  virtual void OnCloseRequested() = 0;
  // Local paths of dropped files, in the order given.
  virtual void OnFilesDropped(const std::vector<std::string>& paths) = 0;
  // The title message is over.
  virtual void OnTitleMessageEnded() = 0;

 protected:
  ~MainWindowHost() = default;
};

struct MainWindowOptions {
  ViewOptions view;
  bool showStatusbar = true;
  // Where the window opens; without saved values, 640 x 480 centred on the first display.
  WindowPlacement placement = CentredPlacement();

  static WindowPlacement CentredPlacement() {
    WindowPlacement placement;
    placement.centre = true;
    return placement;
  }
};

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinClientWidth = 240;
  static constexpr int kMinClientHeight = 180;
  static constexpr int kDefaultClientWidth = 640;
  static constexpr int kDefaultClientHeight = 480;
  static constexpr int kTitleMessageMs = 1000;

  // Created hidden, titled "Vexlor 1.8", at the placement of the options (maximized once
  // shown when the placement says so).
  MainWindow(MainWindowHost& host, const MainWindowOptions& options);
  ~MainWindow() override;

  ImageView& View() const { return *view_; }
  StatusBar& Bar() const { return *statusBar_; }
  // Where the window is, as of its last move or resize; a minimized window keeps the last one.
  const WindowPlacement& Placement() const { return placement_; }
  // Writes the "Window" values of the settings from the tracked placement.
  void StorePlacement(AppSettings& settings) const;
  // Before the window is first shown: a window in the normal state that would appear on no
  // display is centred on the first one.
  void KeepOnScreen();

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
  QTimer titleTimer_;
  void PlaceAtStart(const WindowPlacement& restored);

  WindowPlacement placement_;
};

}  // namespace vexlor
