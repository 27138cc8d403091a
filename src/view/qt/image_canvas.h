#pragma once
// The drawing surface of an image view: shows the visible part of the scaled image.

#include <QWidget>

#include "imaging/image.h"
#include "view/view_model.h"
#include "view/visible_part.h"

namespace vexlor {

class ImageCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit ImageCanvas(QWidget* parent);

  // What to draw: the image (not owned; null for none), the plan in device pixels, the
  // background colour as 0xRRGGBB.
  void SetContent(const Image* image, const DrawPlan& plan, QColor background);
  // Forgets the resampled pixels (a new image, or the old one was changed in place).
  void DropCache() { cache_.Clear(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Image* image_ = nullptr;
  DrawPlan plan_;
  QColor background_;
  VisiblePartCache cache_;
};

}  // namespace vexlor
