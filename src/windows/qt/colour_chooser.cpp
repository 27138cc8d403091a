/*
 * Loads the given colours into the dialog's custom colour slots, runs the dialog modally starting
 * on `initial`, and turns the accepted colour back into a colour value.
 */
#include "windows/qt/colour_chooser.h"

#include <QColorDialog>

#include "view/qt/colour_value.h"

namespace vexlor {

int ChooseColour(std::uint32_t initial, const CustomColourSlots& customColours, QWidget* owner) {
  for (int i = 0; i < kCustomColourSlots; ++i) {
    // setCustomColor is static, so these slots are shared by every colour dialog the program opens
    // afterwards.
    QColorDialog::setCustomColor(i, QColorOfValue(customColours[std::size_t(i)]));
  }
  QColorDialog dialog(QColorOfValue(initial), owner);
  if (dialog.exec() != QDialog::Accepted) return -1;
  return int(ColourValueOf(dialog.selectedColor()));
}

}  // namespace vexlor
