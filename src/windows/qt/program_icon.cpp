/*
 * Builds the program's icon from PNG resources at six sizes. Each one is decoded with the
 * program's PNG decoder and wrapped in a QImage. A size whose resource is missing, is not
 * recognised, or does not decode is skipped, so the icon may have fewer sizes or none.
 */
#include "windows/qt/program_icon.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>

#include "imaging/decoders/decoders.h"
#include "imaging/image.h"

namespace vexlor {

namespace {

constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

std::optional<QImage> BuiltInIcon(int size) {
  // The resource name is the size in pixels, e.g. ":/icons/48.png" for 48.
  QFile file(QStringLiteral(":/icons/%1.png").arg(size));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  // The span points into `bytes`, so it is used only while `bytes` lives, within this function.
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           std::size_t(bytes.size()));
  if (!kPngDecoder.recognises(data)) return std::nullopt;
  const std::optional<Image> image = kPngDecoder.decode(data);
  if (!image || image->IsEmpty()) return std::nullopt;
  // The QImage wraps the decoded pixels without copying, one row every Width × sizeof(Pixel)
  // bytes; the alpha flag chooses between ARGB32 and RGB32.
  const QImage view(reinterpret_cast<const uchar*>(image->Pixels()), image->Width(),
                    image->Height(), qsizetype(image->Width()) * qsizetype(sizeof(Pixel)),
                    image->HasAlpha() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  // The copy owns its pixels, which the returned image needs, because `image` and its buffer are
  // gone once the function returns.
  return view.copy();
}

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : kIconSizes) {
    if (const std::optional<QImage> image = BuiltInIcon(size)) {
      icon.addPixmap(QPixmap::fromImage(*image));
    }
  }
  return icon;
}

}  // namespace vexlor
