// JPEG decoding of pictures made at build time (42 x 24 pixels: red top
// left, blue top right, green along the bottom), in baseline, progressive
// and grey form, and of damaged, truncated and foreign bytes.
#include "app/jpeg_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/host_file.h"

namespace app {
namespace {

std::vector<uint8_t> ReadFixture(const std::string& name) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(test_support::ReadHostFile(std::string(TR_JPEG_FIXTURES) + "/" + name, &bytes))
      << name;
  return bytes;
}

struct Rgb {
  int r, g, b;
};

Rgb PixelAt(const JpegImage& image, uint32_t x, uint32_t y) {
  const uint8_t* p = image.pixels.data() + y * image.row_bytes + x * 3;
  return Rgb{p[2], p[1], p[0]};
}

// JPEG is lossy; colours far from an edge stay within this distance.
constexpr int kTolerance = 24;

void ExpectNear(const Rgb& actual, const Rgb& expected, const char* where) {
  EXPECT_NEAR(actual.r, expected.r, kTolerance) << where;
  EXPECT_NEAR(actual.g, expected.g, kTolerance) << where;
  EXPECT_NEAR(actual.b, expected.b, kTolerance) << where;
}

void ExpectGeometry(const JpegImage& image) {
  EXPECT_EQ(image.width, 42u);
  EXPECT_EQ(image.height, 24u);
  EXPECT_EQ(image.row_bytes, 128u);  // 126 bytes of pixels, padded to 4
  EXPECT_EQ(image.pixels.size(), 128u * 24);
}

TEST(JpegImageTest, DecodesColourPictures) {
  for (const char* name : {"colour.jpg", "progressive.jpg"}) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> bytes = ReadFixture(name);
    JpegImage image;
    ASSERT_TRUE(DecodeJpeg(bytes.data(), bytes.size(), &image));
    ExpectGeometry(image);
    ExpectNear(PixelAt(image, 4, 4), Rgb{255, 0, 0}, "top left");
    ExpectNear(PixelAt(image, 37, 4), Rgb{0, 0, 255}, "top right");
    ExpectNear(PixelAt(image, 20, 21), Rgb{0, 255, 0}, "bottom");
  }
}

TEST(JpegImageTest, DecodesGreyPictureAsGreyRgb) {
  std::vector<uint8_t> bytes = ReadFixture("grey.jpg");
  JpegImage image;
  ASSERT_TRUE(DecodeJpeg(bytes.data(), bytes.size(), &image));
  ExpectGeometry(image);
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      Rgb p = PixelAt(image, x, y);
      ASSERT_TRUE(p.r == p.g && p.g == p.b) << x << "," << y;
    }
  }
  // Green is lighter than blue.
  EXPECT_GT(PixelAt(image, 20, 21).g, PixelAt(image, 37, 4).g + 60);
}

// Every failure leaves the caller's image as it was.
void ExpectRejected(const std::vector<uint8_t>& bytes, const std::string& what) {
  JpegImage image;
  image.width = 7;
  image.pixels.assign(3, 0xAB);
  EXPECT_FALSE(DecodeJpeg(bytes.data(), bytes.size(), &image)) << what;
  EXPECT_EQ(image.width, 7u) << what;
  EXPECT_EQ(image.pixels, std::vector<uint8_t>(3, 0xAB)) << what;
}

TEST(JpegImageTest, RejectsForeignBytes) {
  ExpectRejected({}, "empty");
  ExpectRejected({0xFF}, "one byte");
  ExpectRejected({0xFF, 0xD8}, "start marker only");
  ExpectRejected({'B', 'M', 0, 0, 0, 0}, "bitmap header");
  std::mt19937 random(1234);
  for (int i = 0; i < 20; ++i) {
    std::vector<uint8_t> noise(1 + random() % 2000);
    for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
    noise[0] = 0xFF;
    if (noise.size() > 1) noise[1] = 0xD8;
    ExpectRejected(noise, "noise " + std::to_string(i));
  }
}

TEST(JpegImageTest, RejectsEveryTruncation) {
  for (const char* name : {"colour.jpg", "progressive.jpg", "grey.jpg"}) {
    std::vector<uint8_t> bytes = ReadFixture(name);
    for (size_t size = 0; size < bytes.size(); ++size) {
      ExpectRejected(std::vector<uint8_t>(bytes.begin(), bytes.begin() + size),
                     std::string(name) + " cut to " + std::to_string(size));
    }
  }
}

TEST(JpegImageTest, RejectsDamagedHeaders) {
  const std::vector<uint8_t> good = ReadFixture("colour.jpg");
  size_t frame = 0;  // the start-of-frame marker FF C0
  for (size_t i = 2; i + 1 < good.size() && frame == 0; ++i) {
    if (good[i] == 0xFF && good[i + 1] == 0xC0) frame = i;
  }
  ASSERT_NE(frame, 0u);
  struct Damage {
    const char* what;
    size_t offset;  // from the marker
    std::vector<uint8_t> values;
  };
  // Frame segment: marker, length (2), precision, height (2), width (2), components.
  for (const Damage& d : {Damage{"precision 12", 4, {12}}, Damage{"height 0", 5, {0, 0}},
                          Damage{"components 0", 9, {0}}, Damage{"components 5", 9, {5}},
                          Damage{"marker lost", 1, {0x00}}}) {
    std::vector<uint8_t> bytes = good;
    std::copy(d.values.begin(), d.values.end(), bytes.begin() + frame + d.offset);
    ExpectRejected(bytes, d.what);
  }
  // Garbage between the start marker and the first segment.
  std::vector<uint8_t> bytes = good;
  bytes.insert(bytes.begin() + 2, {0x12, 0x34, 0x56});
  ExpectRejected(bytes, "garbage after start");
}

}  // namespace
}  // namespace app
