/*
 * Encodes an image with the program's own encoders and passes the bytes to WriteEncoded, which
 * writes them into the test's folder and returns the path. PNG keeps the image's own depth, BMP is
 * written at 24 bits and JPEG at the caller's quality.
 */
#include "support/image_files.h"

#include <gtest/gtest.h>

#include <optional>

#include "imaging/encoders/encoders.h"
#include "support/fixtures.h"

namespace vexlor::testing {

namespace {

std::string WriteEncoded(const TempDir& dir, const std::string& name,
                         const std::optional<EncodedBytes>& bytes) {
  // EXPECT rather than ASSERT, so a failed encode is recorded and the caller still gets a value,
  // the empty path, to carry on with.
  EXPECT_TRUE(bytes) << "could not encode " << name;
  return bytes ? dir.Write(name, *bytes) : std::string();
}

}  // namespace

std::string WritePngFile(const TempDir& dir, const std::string& name, const Image& image) {
  return WriteEncoded(dir, name, EncodePng(image, image.Depth()));
}

std::string WriteGradientPng(const TempDir& dir, const std::string& name, int width, int height) {
  return WritePngFile(dir, name, MakeGradientImage(width, height, 24));
}

std::string WriteJpegFile(const TempDir& dir, const std::string& name, const Image& image,
                          int quality) {
  return WriteEncoded(dir, name, EncodeJpeg(image, quality));
}

std::string WriteBmpFile(const TempDir& dir, const std::string& name, const Image& image) {
  return WriteEncoded(dir, name, EncodeBmp(image, 24));
}

}  // namespace vexlor::testing
