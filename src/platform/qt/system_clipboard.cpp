/*
 * Wraps the application's Qt clipboard: a put replaces its content with bytes under one media type
 * or with plain text, and reads list the offered types or copy out bytes or text up to a caller's
 * size limit. Each function fetches the clipboard afresh from QGuiApplication and treats a null
 * clipboard as failure or as nothing to read.
 */
#include "platform/qt/system_clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <memory>

namespace vexlor {

namespace {

QString ToQString(std::string_view text) {
  // The length is passed explicitly, so the view need not end in a null character.
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace

bool PutClipboardBytes(std::string_view mediaType, std::span<const std::uint8_t> bytes) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  auto data = std::make_unique<QMimeData>();
  data->setData(ToQString(mediaType),
                QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
  // release hands the QMimeData to the clipboard, which takes ownership of it; leaving it in the
  // unique_ptr would delete it a second time.
  clipboard->setMimeData(data.release());
  return true;
}

bool PutClipboardText(std::string_view text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  clipboard->setText(ToQString(text));
  return true;
}

std::vector<std::string> ClipboardTypes() {
  std::vector<std::string> types;
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
  if (data == nullptr) return types;
  for (const QString& format : data->formats()) types.push_back(format.toStdString());
  return types;
}

std::optional<std::vector<std::uint8_t>> ClipboardBytes(std::string_view mediaType,
                                                        std::size_t maxBytes) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
  if (data == nullptr) return std::nullopt;
  const QByteArray bytes = data->data(ToQString(mediaType));
  // An empty payload reads as none, the same as a type the clipboard does not offer.
  if (bytes.isEmpty() || std::size_t(bytes.size()) > maxBytes) return std::nullopt;
  const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  return std::vector<std::uint8_t>(begin, begin + bytes.size());
}

std::string ClipboardText(std::size_t maxBytes) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return std::string();
  const QByteArray text = clipboard->text().toUtf8();
  // The limit counts UTF-8 bytes, so ten letters of two bytes each need a limit of at least 20.
  if (std::size_t(text.size()) > maxBytes) return std::string();
  return text.toStdString();
}

}  // namespace vexlor
