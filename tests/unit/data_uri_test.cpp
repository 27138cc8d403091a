/*
 * Tests for building and reading image data URIs. `MakeDataUri` joins the prefix, the type and the
 * base64 text. `DataUriPayload` recognises the prefix without regard to case and returns the bytes
 * or nothing. `DecodeDataUriImage` decodes by content rather than by the declared type.
 * `DataUriPrefersJpeg` and `MakeImageDataUri` choose between PNG and JPEG from the depth and the
 * two encoded sizes.
 */
#include "imaging/data_uri.h"

#include <gtest/gtest.h>

#include "imaging/encoders/encoders.h"
#include "support/fixtures.h"
#include "text/base64.h"

namespace vexlor {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::MakeGradientImage;
using testing::MakePhotoLikeImage;
using testing::MakeStripesImage;
using testing::MaxChannelDifference;

// Encoding at the image's own depth keeps round trips exact; `prefix` lets a test pair PNG bytes
// with another declared type.
std::string PngUri(const Image& image, const std::string& prefix = "data:image/png;base64,") {
  return prefix + Base64Encode(EncodePng(image, image.Depth()).value());
}

TEST(DataUri, IsThePrefixTheTypeAndTheBase64Text) {
  // The single byte 0x41 encodes as "QQ==".
  EXPECT_EQ(MakeDataUri("png", Bytes{0x41}), "data:image/png;base64,QQ==");
  // Empty bytes give just the prefix, though reading such a URI yields no payload, as the next
  // test shows.
  EXPECT_EQ(MakeDataUri("jpeg", Bytes{}), "data:image/jpeg;base64,");
}

TEST(DataUri, PayloadIsReadWithoutRegardToCase) {
  EXPECT_EQ(DataUriPayload("data:image/png;base64,QQ=="), Bytes{0x41});
  EXPECT_EQ(DataUriPayload("DATA:IMAGE/PNG;BASE64,QQ=="), Bytes{0x41});
  // The type after "image/" is not checked when reading.
  EXPECT_EQ(DataUriPayload("Data:Image/anything;Base64,QQ=="), Bytes{0x41});
}

TEST(DataUri, OtherTextsHaveNoPayload) {
  // The ";base64" marker is required.
  EXPECT_FALSE(DataUriPayload("data:image/png,QQ=="));
  EXPECT_FALSE(DataUriPayload("data:image/png;base64,"));
  EXPECT_FALSE(DataUriPayload("data:text/plain;base64,QQ=="));
  // Leading whitespace is not trimmed.
  EXPECT_FALSE(DataUriPayload(" data:image/png;base64,QQ=="));
  EXPECT_FALSE(DataUriPayload("data:image/"));
  EXPECT_FALSE(DataUriPayload("plain words"));
  EXPECT_FALSE(DataUriPayload(""));
  // A payload of five characters cannot be whole base64 groups, so it is refused.
  EXPECT_FALSE(DataUriPayload("data:image/png;base64,QUJDR"));
}

TEST(DataUri, DecodesTheImageByItsContent) {
  const Image source = MakeGradientImage(9, 7, 32);
  // The prefix says JPEG while the bytes are PNG, yet the decode is exact.
  std::optional<Image> image = DecodeDataUriImage(PngUri(source, "DATA:IMAGE/JPEG;BASE64,"));
  ASSERT_TRUE(image);
  EXPECT_EQ(MaxChannelDifference(*image, source), 0);
}

TEST(DataUri, LineBreaksInThePayloadAreSkipped) {
  const Image source = MakeGradientImage(9, 7, 24);
  std::string uri = PngUri(source);
  // Breaks start at position 40, past the 22-character prefix, so they fall only inside the
  // payload.
  for (std::size_t at = 40; at < uri.size(); at += 20) uri.insert(at, "\r\n");
  std::optional<Image> image = DecodeDataUriImage(uri);
  ASSERT_TRUE(image);
  EXPECT_EQ(MaxChannelDifference(*image, source), 0);
}

TEST(DataUri, BytesNoDecoderTakesGiveNoImage) {
  // 64 bytes of 0x55 match no decoder.
  EXPECT_FALSE(DecodeDataUriImage(MakeDataUri("png", Bytes(64, 0x55))));
  EXPECT_FALSE(DecodeDataUriImage("data:image/png"));
}

TEST(DataUriChoice, JpegOnlyFor24BitsAndAPngMoreThanThreeTimesTheJpeg) {
  // The arguments are depth, PNG size and JPEG size: 301 > 3 x 100 picks JPEG, while 300 is not
  // more than three times.
  EXPECT_TRUE(DataUriPrefersJpeg(24, 301, 100));
  EXPECT_FALSE(DataUriPrefersJpeg(24, 300, 100));
  EXPECT_FALSE(DataUriPrefersJpeg(32, 3000, 100));
  // With no JPEG size, PNG is kept.
  EXPECT_FALSE(DataUriPrefersJpeg(24, 3000, std::nullopt));
}

TEST(DataUriChoice, APhotoBecomesJpeg) {
  const Image photo = MakePhotoLikeImage(200, 150);
  const std::optional<ImageDataUri> uri = MakeImageDataUri(photo);
  ASSERT_TRUE(uri);
  EXPECT_EQ(uri->type, "jpeg");
  const EncodedBytes jpeg = EncodeJpeg(photo, kDataUriJpegQuality).value();
  // The text must equal the URI of a JPEG encoded at `kDataUriJpegQuality`, byte for byte.
  EXPECT_EQ(uri->text, MakeDataUri("jpeg", jpeg));
  std::optional<Image> back = DecodeDataUriImage(uri->text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Width(), 200);
  EXPECT_EQ(back->Height(), 150);
}

TEST(DataUriChoice, An32BitImageStaysPng) {
  const Image image = MakeGradientImage(200, 150, 32);
  const std::optional<ImageDataUri> uri = MakeImageDataUri(image);
  ASSERT_TRUE(uri);
  EXPECT_EQ(uri->type, "png");
  std::optional<Image> back = DecodeDataUriImage(uri->text);
  ASSERT_TRUE(back);
  // A 32-bit image stays PNG, so its round trip loses nothing.
  EXPECT_EQ(MaxChannelDifference(*back, image), 0);
}

TEST(DataUriChoice, AFlatDrawingStaysPng) {
  const Image drawing =
      MakeStripesImage(200, 150, 24, {MakePixel(255, 0, 0), MakePixel(0, 0, 255)}, 25);
  const std::optional<ImageDataUri> uri = MakeImageDataUri(drawing);
  ASSERT_TRUE(uri);
  EXPECT_EQ(uri->type, "png");
  // `rfind` at position 0 checks that the text starts with the PNG prefix.
  EXPECT_EQ(uri->text.rfind("data:image/png;base64,", 0), 0u);
}

}  // namespace
}  // namespace vexlor
