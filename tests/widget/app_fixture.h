#pragma once
// A viewer application with its main window, for widget tests, and image files to open.

#include <gtest/gtest.h>

#include <QApplication>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/qt/application.h"
#include "app/qt/event_loop.h"
#include "app/qt/start_and_exit.h"
#include "app/qt/window_parts.h"
#include "imaging/image.h"
#include "modal_guard.h"
#include "support/temp_dir.h"
#include "windows/qt/file_dialog.h"

namespace vexlor::testing {

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TakeDismissedDialogs();
    RegisterBuiltInNames(state_.registry);
    app_ = std::make_unique<Application>(state_, ApplicationHooks{});
    ASSERT_TRUE(app_->CreateMainWindow());
    app_->Parts().dialogs.SetRunner([this](const FileDialogRequest& request, QWidget*) {
      dialogRequests_.push_back(request);
      if (dialogAnswers_.empty()) return FileDialogAnswer{};
      FileDialogAnswer answer = dialogAnswers_.front();
      dialogAnswers_.pop_front();
      return answer;
    });
  }
  void TearDown() override {
    ExitSequence(*app_);
    app_.reset();
    // A test that expects a message takes it; any other message is a fault.
    for (const DismissedDialog& dialog : TakeDismissedDialogs()) {
      ADD_FAILURE() << "unexpected dialog \"" << dialog.title << "\": " << dialog.text;
    }
  }

  // Writes the image as a PNG file named `name` and returns its path.
  std::string WritePng(const std::string& name, const Image& image);
  std::string WritePng(const std::string& name, int width, int height);
  // A JPEG (quality 90, with its JFIF segment first) and, for an `exifOrientation` above 0, an
  // EXIF segment after it with that orientation in big-endian order.
  std::string WriteJpeg(const std::string& name, const Image& image, int exifOrientation = 0);
  // An animated GIF of `frames` frames.
  std::string WriteGif(const std::string& name, int width, int height, int frames);
  void ShowWindow();
  // Shows `image` as a loaded image from `path` ("" as a pasted one), unshrunk.
  void ShowImage(Image image, const std::string& path = "");
  // Shows the image shown again, as shrunk, with `full` as its full-size copy.
  void ShowWithFullImage(DeferredImage full);

  // The main window and the parts that work on it.
  WindowParts& Parts() { return *app_->Parts().window; }
  MainWindow& Window() { return Parts().window; }

  TempDir dir_;
  // The file dialogs never show: each answers with the next of dialogAnswers_ (cancelled when
  // none is left), and what each was asked is kept.
  std::deque<FileDialogAnswer> dialogAnswers_;
  std::vector<FileDialogRequest> dialogRequests_;
  AppState state_;
  std::unique_ptr<Application> app_;
};

}  // namespace vexlor::testing
