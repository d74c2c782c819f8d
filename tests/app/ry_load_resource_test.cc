// Loading the wizard's language-prefixed resources into real controls: every
// picture and document of both languages loads, the documents read back as
// the text they were written from, and missing, empty, damaged or foreign
// resources return false and leave the control as it was.
#include "app/ry_load_resource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/module.h"
#include "platform/ui.h"

namespace app {
namespace {

const char* const kPrefixes[] = {"ENG_", "JPN_"};

// The UTF-8 source of a document as the control shows it: one paragraph per
// non-blank line, separated by "\r", without the markup of titles and
// headings, and with a bullet and a tab before list items.
std::string ExpectedText(const std::string& source) {
  std::string text;
  size_t start = 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string::npos) end = source.size();
    std::string line = source.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    if (line.compare(0, 2, "= ") == 0 || line.compare(0, 2, "# ") == 0) {
      line.erase(0, 2);
    } else if (line.compare(0, 2, "- ") == 0) {
      line.replace(0, 2, "\xE2\x80\xA2\t");
    }
    if (!text.empty()) text += "\r";
    text += line;
  }
  return text;
}

class RyLoadResourceTest : public testing::Test {
 protected:
  void SetUp() override {
    picture_ = platform::CreatePictureControl(nullptr, platform::Rect{0, 0, 574, 363});
    lines_ = platform::CreateRichTextControl(nullptr, platform::Rect{0, 0, 255, 239});
    ASSERT_NE(picture_, nullptr);
    ASSERT_NE(lines_, nullptr);
  }

  void ExpectPicture(uint32_t width, uint32_t height) {
    uint32_t shown_width = 0;
    uint32_t shown_height = 0;
    ASSERT_TRUE(picture_->PictureSize(&shown_width, &shown_height));
    EXPECT_EQ(shown_width, width);
    EXPECT_EQ(shown_height, height);
  }

  std::unique_ptr<platform::PictureControl> picture_;
  std::unique_ptr<platform::RichTextControl> lines_;
};

TEST_F(RyLoadResourceTest, EveryPictureLoadsInBothLanguages) {
  for (const char* prefix : kPrefixes) {
    SCOPED_TRACE(prefix);
    EXPECT_TRUE(LoadJpgResource(picture_.get(), std::string(prefix) + kPictureResource));
    ExpectPicture(574, 363);
    // The band at the bottom, behind the version label, is near black.
    uint32_t rgb = 0;
    ASSERT_TRUE(picture_->PicturePixel(8, 355, &rgb));
    EXPECT_LT((rgb >> 16) + (rgb >> 8 & 0xFF) + (rgb & 0xFF), 3u * 48) << std::hex << rgb;
  }
}

TEST_F(RyLoadResourceTest, EveryDocumentReadsBackAsWritten) {
  struct Case {
    std::string resource;
    const char* source;
  } cases[] = {
      {std::string("ENG_") + kReadmeResource, "TST_ENG_README"},
      {std::string("JPN_") + kReadmeResource, "TST_JPN_README"},
      {std::string("ENG_") + kLicenseResource, "TST_ENG_LICENSE"},
      {std::string("JPN_") + kLicenseResource, "TST_JPN_LICENSE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resource);
    std::string source;
    ASSERT_TRUE(platform::LoadResourceBytes(platform::ProgramModule(), "TXT", c.source, &source));
    EXPECT_TRUE(LoadRtfResource(lines_.get(), c.resource));
    EXPECT_EQ(lines_->PlainTextUtf8(), ExpectedText(source));
  }
}

TEST_F(RyLoadResourceTest, OtherPrefixesFindNothing) {
  for (const char* prefix : {"", "DEU_", "eng", "ENG", "JPN__"}) {
    for (const char* base : {kPictureResource, kReadmeResource, kLicenseResource}) {
      std::string name = std::string(prefix) + base;
      SCOPED_TRACE(name);
      EXPECT_FALSE(LoadJpgResource(picture_.get(), name));
      EXPECT_FALSE(LoadRtfResource(lines_.get(), name));
    }
  }
  uint32_t width = 0;
  uint32_t height = 0;
  EXPECT_FALSE(picture_->PictureSize(&width, &height));
  EXPECT_EQ(lines_->PlainTextUtf8(), "");
}

TEST_F(RyLoadResourceTest, ResourcesOfTheOtherTypeAreNotLoaded) {
  EXPECT_FALSE(LoadJpgResource(picture_.get(), std::string("ENG_") + kReadmeResource));
  EXPECT_FALSE(LoadRtfResource(lines_.get(), std::string("ENG_") + kPictureResource));
}

TEST_F(RyLoadResourceTest, BadPicturesKeepThePreviousPicture) {
  ASSERT_TRUE(LoadJpgResource(picture_.get(), "TST_SMALL_RED"));
  for (const char* name : {"TST_NOT_A_JPEG", "TST_JFIF_HEADER", "TST_TRUNCATED", "TST_MISSING"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(LoadJpgResource(picture_.get(), name));
    ExpectPicture(16, 8);
    uint32_t rgb = 0;
    ASSERT_TRUE(picture_->PicturePixel(3, 3, &rgb));
    EXPECT_GT(rgb >> 16, 0xE0u) << std::hex << rgb;
    EXPECT_LT(rgb & 0xFFFF, 0x2020u) << std::hex << rgb;
  }
}

TEST_F(RyLoadResourceTest, BadDocumentsKeepThePreviousText) {
  ASSERT_TRUE(LoadRtfResource(lines_.get(), std::string("ENG_") + kReadmeResource));
  std::string before = lines_->PlainTextUtf8();
  // TST_RTF_CUT ends inside an open group: the control reports an error
  // only once it has started to read it in.
  for (const char* name : {"TST_NOT_RTF", "TST_RTF_CUT", "TST_MISSING", "TST_SMALL_RED"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(LoadRtfResource(lines_.get(), name));
    EXPECT_EQ(lines_->PlainTextUtf8(), before);
  }
}

}  // namespace
}  // namespace app
