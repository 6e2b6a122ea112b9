#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "preview/label_folder.h"
#include "preview/png_printer.h"
#include "preview/png_writer.h"
#include "preview/preview_error.h"
#include "preview/rasteriser.h"

namespace fs = std::filesystem;

namespace vep::preview {
namespace {

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Decodes with libpng; an image of 0 x 0 when it is no PNG.
Image DecodePng(const std::vector<std::uint8_t>& bytes) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return Image(0, 0, {});
  png.format = PNG_FORMAT_RGB;
  Image image(static_cast<int>(png.width), static_cast<int>(png.height), {});
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr))
    return Image(0, 0, {});
  return image;
}

class PreviewFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::path(::testing::TempDir()) /
        ("preview-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Send(pc::PrinterSink& sink, const std::string& bytes) {
    for (char c : bytes)
      ASSERT_EQ(sink.Put(static_cast<std::uint8_t>(c)), pc::PrinterStatus::kAccepted);
  }

  fs::path dir_;
};

TEST_F(PreviewFiles, PngHoldsThePixels) {
  Image image(3, 2, {10, 20, 30});
  image.Set(2, 1, {200, 0, 130});
  Image back = DecodePng(EncodePng(image));
  ASSERT_EQ(back.width, 3);
  ASSERT_EQ(back.height, 2);
  EXPECT_EQ(back.pixels, image.pixels);
}

TEST_F(PreviewFiles, NewLabelsFollowTheNumbersAlreadyThere) {
  fs::create_directory(dir_);
  std::ofstream(dir_ / "label-007.png") << "kept";
  std::ofstream(dir_ / "label-x.png") << "other";
  std::ofstream(dir_ / "label-0099.pngx") << "other";
  LabelFolder folder(dir_.string());
  EXPECT_EQ(folder.Add(Image(2, 2, {})), (dir_ / "label-008.png").string());
  EXPECT_EQ(folder.Add(Image(2, 2, {})), (dir_ / "label-009.png").string());
  std::ofstream(dir_ / "label-010.png") << "made meanwhile";
  EXPECT_EQ(folder.Add(Image(2, 2, {})), (dir_ / "label-011.png").string());
  auto text = [](const fs::path& p) {
    std::vector<std::uint8_t> b = ReadFile(p);
    return std::string(b.begin(), b.end());
  };
  EXPECT_EQ(text(dir_ / "label-007.png"), "kept");
  EXPECT_EQ(text(dir_ / "label-010.png"), "made meanwhile");
  EXPECT_EQ(DecodePng(ReadFile(dir_ / "label-009.png")).width, 2);
}

TEST_F(PreviewFiles, AFolderThatCannotBeMadeIsAClearError) {
  std::ofstream(dir_) << "a file where the folder should be";
  try {
    LabelFolder folder(dir_.string());
    ADD_FAILURE() << "made a folder over a file";
  } catch (const PreviewError& e) {
    EXPECT_NE(std::string(e.what()).find(dir_.string()), std::string::npos) << e.what();
  }
}

TEST_F(PreviewFiles, PrinterDrawsEachPageAtItsFormFeed) {
  std::unique_ptr<pc::PrinterSink> printer = MakePngPrinter(dir_.string(), PrinterModel::kLq);
  EXPECT_EQ(printer->Name(), dir_.string());
  const std::string setup =
      "\x1B@\x1B"
      "0\x1B"
      "C\x10\x1B"
      "3\x0C\r\n";
  Send(*printer, setup + "First label\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "label-001.png"));
  Send(*printer, "\x0C");
  EXPECT_TRUE(fs::exists(dir_ / "label-001.png"));
  Send(*printer, "\r\nSecond label\x0C\r\nThe rest");
  EXPECT_TRUE(fs::exists(dir_ / "label-002.png"));
  EXPECT_FALSE(fs::exists(dir_ / "label-003.png"));
  printer->Close();
  ASSERT_TRUE(fs::exists(dir_ / "label-003.png"));
  Image last = DecodePng(ReadFile(dir_ / "label-003.png"));
  EXPECT_EQ(last.width, ToPixels(kPaperWidth, kDefaultDpi));
  EXPECT_EQ(last.height, ToPixels(2 * kUnitsPerInch, kDefaultDpi));
  printer.reset();
  EXPECT_FALSE(fs::exists(dir_ / "label-004.png")) << "nothing is left to draw";

  // A second run adds to the folder.
  std::unique_ptr<escp::PagePrinter> again = MakePngPrinter(dir_.string(), PrinterModel::kFx);
  Send(*again, "More\x0C");
  EXPECT_TRUE(fs::exists(dir_ / "label-004.png"));
}

TEST_F(PreviewFiles, APictureNotWrittenIsAPrinterError) {
  std::unique_ptr<escp::PagePrinter> printer = MakePngPrinter(dir_.string(), PrinterModel::kFx);
  fs::remove_all(dir_);
  EXPECT_EQ(printer->Put('A'), pc::PrinterStatus::kAccepted);
  EXPECT_EQ(printer->Put('\f'), pc::PrinterStatus::kIoError);
  EXPECT_NE(printer->LastError().find(dir_.string()), std::string::npos) << printer->LastError();
  EXPECT_EQ(printer->Put('B'), pc::PrinterStatus::kAccepted) << "later bytes are still taken";
}

}  // namespace
}  // namespace vep::preview
