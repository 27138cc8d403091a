#pragma once
// Image files for the tests, written with the program's own encoders into a test's folder.
// Each gives the file's path; an encoder that fails fails the test and gives "".

#include <string>

#include "imaging/image.h"
#include "support/temp_dir.h"

namespace vexlor::testing {

// At the image's own depth.
std::string WritePngFile(const TempDir& dir, const std::string& name, const Image& image);
// MakeGradientImage(width, height, 24) as a PNG.
std::string WriteGradientPng(const TempDir& dir, const std::string& name, int width, int height);
std::string WriteJpegFile(const TempDir& dir, const std::string& name, const Image& image,
                          int quality = 90);
// At depth 24.
std::string WriteBmpFile(const TempDir& dir, const std::string& name, const Image& image);

}  // namespace vexlor::testing
