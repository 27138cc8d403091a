#pragma once
// A status bar of up to eight fields whose texts and appearances live in this record, so that
// the bar on screen can be destroyed and re-created without losing them.

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <span>
#include <string>

class QLabel;

namespace vexlor {

class StatusBar {
 public:
  static constexpr int kMaxFields = 8;
  // A width that takes an equal share of what the fixed-width fields leave.
  static constexpr int kIgnore = -65535;
  // Appearance flags of a field.
  enum Appearance : int { kRaised = 1, kBorderless = 2, kCentred = 4, kRightAligned = 8 };

  // The field count is the number of leading non-zero widths (at most 8); none when it is 0.
  // The bar is shown at once, as a child of `window` laid out by the window.
  static std::unique_ptr<StatusBar> Create(QWidget* window, std::span<const int> widths);
  ~StatusBar();

  // Create or destroy the bar on screen; texts and appearances stay.
  void Show();
  void Hide();
  bool Shown() const { return bar_ != nullptr; }
  // Stores the text, and the appearance unless it is kIgnore; applies both while shown.
  void SetField(int index, const std::string& text, int appearance);
  // Every field to the empty text with the given appearance.
  void ClearAll(int appearance);
  // The bar's height while shown, else 0.
  int Height() const { return Shown() ? height_ : 0; }
  void Destroy() { Hide(); }

  int FieldCount() const { return fieldCount_; }
  const std::string& Text(int index) const { return texts_[std::size_t(index)]; }
  // The bar on screen, null while hidden.
  QWidget* Bar() const { return bar_; }
  // The label of a field on screen, null while hidden.
  QLabel* FieldLabel(int index) const;

 private:
  StatusBar(QWidget* window, int fieldCount, std::span<const int> widths);
  void ApplyField(int index);

  QPointer<QWidget> window_;
  QPointer<QWidget> bar_;
  int fieldCount_ = 0;
  int height_ = 0;
  std::array<int, kMaxFields> widths_{};
  std::array<std::string, kMaxFields> texts_;
  std::array<int, kMaxFields> appearance_{};
  std::array<QLabel*, kMaxFields> labels_{};
};

}  // namespace vexlor
