// HEIC's HEVC pictures decoded by our libde265 decoder with a worker per core: libheif picks
// it, a photo large enough for its rows to be spread over the workers comes out as the
// reference decoder (one worker) makes it, and broken NAL data is refused.

#include "imaging/decoders/hevc_plugin.h"

#include <gtest/gtest.h>
#include <libheif/heif.h>
#include <libheif/heif_plugin.h>

#include <string>
#include <vector>

#include "imaging/general_loader.h"
#include "support/fixtures.h"
#include "support/format_tools.h"
#include "support/image_files.h"

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;

const testing::FormatTools kHeic = {"heif", "heic", "heif-enc -q 80 IN -o OUT",
                                    "heif-convert IN OUT", 1};

TEST(HevcPlugin, APhotoDecodedOnEveryWorkerMatchesTheReferenceDecoder) {
  testing::TempDir dir;
  const Image source = testing::MakePhotoLikeImage(640, 480);
  const std::optional<Bytes> file = testing::EncodeWith(kHeic, dir, "photo", source);
  ASSERT_TRUE(file);
  const std::optional<Image> image = DecodeImageMemory(*file);
  ASSERT_TRUE(image);

  const heif_decoder_descriptor* first = nullptr;
  ASSERT_EQ(heif_get_decoder_descriptors(heif_compression_HEVC, &first, 1), 1);
  EXPECT_STREQ(heif_decoder_descriptor_get_name(first), HevcDecoderPlugin().get_plugin_name());

  const std::string reference = dir.File("reference.png");
  ASSERT_TRUE(
      testing::RunTool(testing::ToolCommand(kHeic.reference, dir.File("photo.heic"), reference)));
  const std::optional<Image> expected = testing::ReadPng(reference);
  ASSERT_TRUE(expected);
  EXPECT_LE(testing::MaxChannelDifference(*image, *expected), kHeic.tolerance);
  EXPECT_LT(testing::MeanChannelDifference(*image, source), 6.0);
}

TEST(HevcPlugin, BrokenNalDataIsRefused) {
  const heif_decoder_plugin& plugin = HevcDecoderPlugin();
  plugin.init_plugin();
  struct Case {
    const char* what;
    Bytes data;
  };
  const Case cases[] = {
      {"a size cut short", {0, 0, 0}},
      {"a unit shorter than its size", {0, 0, 0, 9, 0x40, 0x01, 0x0C}},
      {"a size beyond any unit", {0xFF, 0xFF, 0xFF, 0xFF, 0x40, 0x01}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    void* decoder = nullptr;
    ASSERT_EQ(plugin.new_decoder(&decoder).code, heif_error_Ok);
    EXPECT_NE(plugin.push_data(decoder, c.data.data(), c.data.size()).code, heif_error_Ok);
    plugin.free_decoder(decoder);
  }
  // Nothing pushed, nothing decoded: an error, not an empty picture.
  void* decoder = nullptr;
  ASSERT_EQ(plugin.new_decoder(&decoder).code, heif_error_Ok);
  heif_image* picture = nullptr;
  EXPECT_NE(plugin.decode_image(decoder, &picture).code, heif_error_Ok);
  EXPECT_EQ(picture, nullptr);
  plugin.free_decoder(decoder);
  plugin.deinit_plugin();
}

}  // namespace
}  // namespace vexlor
