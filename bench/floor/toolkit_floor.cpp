// The floor for a viewer's first paint of a small image: the toolkit alone, a Qt Widgets window
// of 640 x 480 (the viewer's first window size) that paints itself once with one fill, and
// nothing else. bench/first_paint.sh and bench/next_image.sh time it beside the viewers with the
// same probe, which waits for several distinct colours across the centre of the window: so the
// one fill is a horizontal ramp rather than a flat colour.
//
//   toolkit_floor

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

namespace {

class RampWindow final : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QLinearGradient ramp(0, 0, width(), 0);
    ramp.setColorAt(0, QColor(20, 60, 120));
    ramp.setColorAt(1, QColor(230, 190, 90));
    QPainter(this).fillRect(rect(), ramp);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication toolkit(argc, argv);
  RampWindow window;
  window.resize(640, 480);
  window.show();
  return QApplication::exec();
}
