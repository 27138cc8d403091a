#pragma once
// A clickable link of the link message box: its label in blue, its address as the tooltip, and
// a click opens the address with the desktop's default browser.

#include <QLabel>
#include <QString>

namespace vexlor {

class LinkLabel : public QLabel {
  Q_OBJECT

 public:
  LinkLabel(const QString& label, const QString& address, QWidget* parent);

  const QString& Address() const { return address_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void SetUnderlined(bool underlined);

  QString address_;
};

}  // namespace vexlor
