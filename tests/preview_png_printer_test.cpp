#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "escp/escp_interpreter.h"
#include "preview/console_font.h"
#include "preview/label_folder.h"
#include "preview/png_printer.h"
#include "preview/png_writer.h"
#include "preview/preview_error.h"
#include "preview/rasteriser.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace vep::preview {
namespace {

// Gives no bytes when the file cannot be opened; DecodePng then returns its 0 x 0 image and
// ReadHeader its defaults, so a missing picture shows up as a failed check.
std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Decodes with libpng; an image of 0 x 0 when it is no PNG.
Image DecodePng(const std::vector<std::uint8_t>& bytes) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return Image(0, 0, {});
  // Asks libpng to expand a palette into RGB, so that the result can be compared byte for byte
  // with an Image whichever way the file was written.
  png.format = PNG_FORMAT_RGB;
  Image image(static_cast<int>(png.width), static_cast<int>(png.height), {});
  // A row stride of 0 means rows packed without padding, as the pixels of an Image are.
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr))
    return Image(0, 0, {});
  return image;
}

class PreviewFiles : public ::testing::Test {
 protected:
  // Returns nothing because ASSERT_EQ leaves the function with a bare return. The sink must take
  // the whole string in one call.
  void Send(pc::PrinterSink& sink, const std::string& bytes) {
    ASSERT_EQ(sink.Write(bytes).taken, bytes.size());
  }

  // A folder not made yet, in one of its own, so that test runs side by side
  // never share one.
  test::TempDir temp_;
  fs::path dir_ = fs::path(temp_.path()) / "labels";
};

TEST_F(PreviewFiles, PngHoldsThePixels) {
  // Three different channel values and a single odd pixel in the last corner, so that swapped
  // channels, rows or columns would show.
  Image image(3, 2, {10, 20, 30});
  image.Set(2, 1, {200, 0, 130});
  Image back = DecodePng(EncodePng(image));
  ASSERT_EQ(back.width, 3);
  ASSERT_EQ(back.height, 2);
  EXPECT_EQ(back.pixels, image.pixels);
}

// Pictures larger than a piece of deflating, in a palette and in RGB, with
// rows unlike each other: the pieces join into one stream of the same pixels.
TEST_F(PreviewFiles, LargePicturesDecodeToTheSamePixels) {
  for (const int colours : {200, 100000}) {
    SCOPED_TRACE(colours);
    Image image(500, 300, {255, 255, 255});
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; x += 1 + y % 7) {
        const int c = (x * 31 + y * 17) % colours;
        image.Set(x, y,
                  {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                   static_cast<std::uint8_t>(y)});
      }
    }
    const Image back = DecodePng(EncodePng(image, 144));
    ASSERT_EQ(back.width, image.width);
    EXPECT_EQ(back.pixels, image.pixels);
  }
}

// Pictures whose rows repeat in bands across the joins of the pieces (each
// piece may match the row above it), a row wider than a piece, one row, one
// column: the same pixels back.
TEST_F(PreviewFiles, PicturesOfEveryShapeDecodeToTheSamePixels) {
  struct Shape {
    int width;
    int height;
    int band;  // rows of one pattern
  };
  for (const Shape shape : {Shape{540, 414, 13}, Shape{541, 200, 61}, Shape{12000, 3, 1},
                            Shape{33000, 2, 2}, Shape{700, 1, 1}, Shape{1, 900, 50}}) {
    for (const int colours : {100, 100000}) {
      SCOPED_TRACE(testing::Message() << shape.width << " x " << shape.height << ", " << colours);
      Image image(shape.width, shape.height, {255, 255, 255});
      for (int y = 0; y < image.height; ++y) {
        const int band = y / shape.band;
        for (int x = band % 5; x < image.width; x += 1 + band % 3) {
          const int c = (x * 7 + band * 29) % colours;
          image.Set(x, y,
                    {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                     static_cast<std::uint8_t>(c >> 16)});
        }
      }
      const Image back = DecodePng(EncodePng(image, 144));
      ASSERT_EQ(back.width, image.width);
      ASSERT_EQ(back.height, image.height);
      EXPECT_EQ(back.pixels, image.pixels);
    }
  }
}

// The colour type and resolution a PNG says it has.
struct PngHeader {
  // Stays -1 when the header cannot be read, which matches no colour type.
  int colour_type = -1;
  png_uint_32 pixels_per_metre = 0;
};

// Reads the chunks before the pixels with libpng's lower interface. The bytes come from memory
// through a callback, and an error jumps back to the setjmp below, so good and damaged input alike
// reach the clean-up.
PngHeader ReadHeader(const std::vector<std::uint8_t>& bytes) {
  PngHeader header;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  struct Source {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at;
  } source{&bytes, 0};
  // libpng takes a plain function pointer, so the lambda can capture nothing and finds its place
  // in the bytes through the io pointer.
  png_set_read_fn(png, &source, [](png_structp p, png_bytep out, png_size_t n) {
    auto* s = static_cast<Source*>(png_get_io_ptr(p));
    // png_error does not return: it jumps to the setjmp, and the copy below is not reached.
    if (s->at + n > s->bytes->size()) png_error(p, "short");
    std::copy_n(s->bytes->data() + s->at, n, out);
    s->at += n;
  });
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_read_info(png, info);
    header.colour_type = png_get_color_type(png, info);
    int unit = 0;
    png_uint_32 y = 0;
    // Without a pHYs chunk this leaves the resolution at 0.
    png_get_pHYs(png, info, &header.pixels_per_metre, &y, &unit);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return header;
}

struct PaletteCase {
  const char* name;
  // Counts the colours in the whole picture, background included.
  int colours;
  int colour_type;
};

class PngColours : public ::testing::TestWithParam<PaletteCase> {};

// A picture of so many colours, each on a few pixels, decodes to the same
// pixels whichever way it was written.
TEST_P(PngColours, DecodesToTheSamePixels) {
  const PaletteCase& c = GetParam();
  Image image(64, 20, {255, 255, 255});
  // Two colours come from elsewhere, the white ground and the pixel in the last corner, so the
  // loop adds the rest. For 257 it runs i from 0 to 254, which fills rows 0, 3, 6 and 9 and keeps
  // clear of row 19. The red value is i itself, so no two of these are alike.
  for (int i = 0; i < c.colours - 2; ++i) {
    image.Set(i % 64, i / 64 * 3,
              {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 2),
               static_cast<std::uint8_t>(7 * i)});
  }
  image.Set(63, 19, {1, 2, 3});
  const std::vector<std::uint8_t> png = EncodePng(image, 144);
  EXPECT_EQ(ReadHeader(png).colour_type, c.colour_type);
  // 144 dots an inch over 0.0254 m is 5669.3, and PNG holds whole dots a metre.
  EXPECT_EQ(ReadHeader(png).pixels_per_metre, 5669u) << "144 dots an inch";
  EXPECT_EQ(DecodePng(png).pixels, image.pixels);
}

// 256 and 257 lie on either side of what a PNG palette can hold.
INSTANTIATE_TEST_SUITE_P(
    Palette, PngColours,
    ::testing::Values(PaletteCase{"TwoColours", 2, PNG_COLOR_TYPE_PALETTE},
                      PaletteCase{"AllThePaletteHolds", 256, PNG_COLOR_TYPE_PALETTE},
                      PaletteCase{"OneTooManyForAPalette", 257, PNG_COLOR_TYPE_RGB}),
    [](const ::testing::TestParamInfo<PaletteCase>& param) {
      return std::string(param.param.name);
    });

TEST_F(PreviewFiles, LabelPicturesKeepEveryPixelInTheirPalette) {
  const std::string setup =
      "\x1B@\x1B"
      "0\x1B"
      "C\x10\x1B"
      "r1Magenta \x1B"
      "r0\xDB\xB1 black";
  // The LQ model is named outright, since the set-up uses the colour codes.
  std::unique_ptr<escp::PagePrinter> printer = MakePngPrinter(dir_.string(), PrinterModel::kLq);
  Send(*printer, setup + "\x0C");
  const std::vector<std::uint8_t> png = ReadFile(dir_ / "label-001.png");
  EXPECT_EQ(ReadHeader(png).colour_type, PNG_COLOR_TYPE_PALETTE);
  Image drawn = DecodePng(png);
  EXPECT_GT(drawn.width, 0);
  // Looks for a byte of 210 in any channel, which is enough to show that the first words were not
  // drawn in black.
  EXPECT_NE(std::find(drawn.pixels.begin(), drawn.pixels.end(), 210), drawn.pixels.end())
      << "the magenta ink";
}

// A label as the program prints one: text in several modes, lines of print
// and of paper between them.
Page LabelPage() {
  const std::string stream =
      "\x1B@\x1B"
      "0\x1B"
      "C\x10\x1B"
      "EGAMES DISK 1\x1B"
      "F\r\n\x0F"
      "AUTOEXEC.BAT   \xB3"
      "CONFIG.SYS     \xB3"
      "COMMAND.COM\r\n\x12\r\n\x1B"
      "G\xC4\xC4\xC4 Note: games and tools \xDB\xB1\r\n\x1B"
      "H\x1BW1Wide\x1BW0\r\n";
  escp::EscpInterpreter interpreter(PrinterModel::kLq);
  for (char c : stream) interpreter.Put(static_cast<std::uint8_t>(c));
  interpreter.Finish();
  return *interpreter.TakePage();
}

// What the label's picture file holds, read back, is the page drawn, every
// pixel, at several resolutions.
TEST_F(PreviewFiles, LabelPicturesHoldEveryPixelOfThePageDrawn) {
  const Page page = LabelPage();
  const PsfFont font = LoadConsoleFont();
  for (const int dpi : {72, 144, 360}) {
    SCOPED_TRACE(dpi);
    const fs::path dir = fs::path(temp_.path()) / std::to_string(dpi);
    PngPages pages(dir.string(), dpi);
    pages.Draw(page);
    const std::vector<std::uint8_t> png = ReadFile(dir / "label-001.png");
    EXPECT_EQ(ReadHeader(png).colour_type, PNG_COLOR_TYPE_PALETTE);
    const Image drawn = Rasteriser(font, dpi).Render(page);
    const Image back = DecodePng(png);
    ASSERT_EQ(back.width, drawn.width);
    ASSERT_EQ(back.height, drawn.height);
    EXPECT_EQ(back.pixels, drawn.pixels);
  }
}

// Rows are deflated while the rows below them are drawn: a glyph drawn last
// at the top of the page (the paper fed back) is in the picture all the same,
// after the milliseconds of drawing the bottom half over and over.
TEST_F(PreviewFiles, AGlyphDrawnLastAtTheTopIsInThePicture) {
  Page page;
  page.length = 2 * kUnitsPerInch;
  for (int line = 0; line < 20000; ++line) {
    page.glyphs.push_back(Glyph{line % 40 * 60, kUnitsPerInch + line / 40 % 10 * 60, 60, 120,
                                static_cast<std::uint8_t>('A' + line % 26), false, 0});
  }
  page.glyphs.push_back(Glyph{0, 0, 120, 240, '@', true, 0});
  const PsfFont font = LoadConsoleFont();
  PngPages pages(dir_.string(), 144);
  pages.Draw(page);
  const Image back = DecodePng(ReadFile(dir_ / "label-001.png"));
  EXPECT_EQ(back.pixels, Rasteriser(font, 144).Render(page).pixels);
}

// A picture whose drawing gives nothing, or fails, is no picture, and the
// threads that wait for its rows are let go: the next is written.
TEST_F(PreviewFiles, APictureNotDrawnIsNoneAndTheNextIsWritten) {
  EXPECT_FALSE(
      EncodePngAsDrawn(300, 200, [](DrawnRows&) { return std::optional<IndexedImage>(); }));
  EXPECT_THROW(EncodePngAsDrawn(300, 200,
                                [](DrawnRows& drawn) -> std::optional<IndexedImage> {
                                  static const std::vector<std::uint8_t> half(300 * 100);
                                  drawn.Done(half.data(), 50);
                                  throw PreviewError("no font");
                                }),
               PreviewError);
  IndexedImage image{300, 200, {{255, 255, 255}, {0, 0, 0}}, std::vector<std::uint8_t>(300 * 200)};
  for (std::size_t i = 0; i < image.indices.size(); i += 7) image.indices[i] = 1;
  const std::optional<std::vector<std::uint8_t>> png =
      EncodePngAsDrawn(300, 200, [&](DrawnRows&) { return image; });
  ASSERT_TRUE(png);
  EXPECT_EQ(*png, EncodePng(image)) << "drawn all at once, told of no rows";
}

// Glyphs of all seven ribbons, each a little larger than the last and over the
// one before: more than 256 colours on one page.
Page ManyColourPage() {
  Page page;
  page.length = 2 * kUnitsPerInch;
  for (int i = 0; i < 40; ++i) {
    // A step of 40 units is less than the narrowest glyph, 61, so neighbours overlap and their
    // inks blend at the edges, which multiplies the colours.
    page.glyphs.push_back(Glyph{i * 40, 90 + i % 5 * 11, 61 + i, 137 + i, 'O', i % 3 == 0,
                                static_cast<std::uint8_t>(i % 7)});
  }
  return page;
}

// A page of more colours than a palette holds is drawn in RGB, the same pixels.
TEST_F(PreviewFiles, LabelOfTooManyColoursIsAnRgbPicture) {
  const Page page = ManyColourPage();
  const PsfFont font = LoadConsoleFont();
  Rasteriser rasteriser(font, 360);
  // No indexed picture comes back when the colours do not fit. The same rasteriser must then still
  // draw the page in RGB.
  EXPECT_FALSE(rasteriser.RenderIndexed(page));
  const Image rgb = rasteriser.Render(page);
  // Makes sure that the page really is too colourful; otherwise the checks below would prove
  // nothing.
  ASSERT_EQ(ReadHeader(EncodePng(rgb)).colour_type, PNG_COLOR_TYPE_RGB) << "over 256 colours";
  PngPages pages(dir_.string(), 360);
  pages.Draw(page);
  const std::vector<std::uint8_t> png = ReadFile(dir_ / "label-001.png");
  EXPECT_EQ(ReadHeader(png).colour_type, PNG_COLOR_TYPE_RGB);
  EXPECT_EQ(DecodePng(png).pixels, rgb.pixels);
}

TEST_F(PreviewFiles, NewLabelsFollowTheNumbersAlreadyThere) {
  fs::create_directory(dir_);
  // Of these three names only the first counts. Were the last one taken as number 99, the next
  // picture would be 100 and not 8.
  std::ofstream(dir_ / "label-007.png") << "kept";
  std::ofstream(dir_ / "label-x.png") << "other";
  std::ofstream(dir_ / "label-0099.pngx") << "other";
  LabelFolder folder(dir_.string());
  EXPECT_EQ(folder.Add(Image(2, 2, {})), (dir_ / "label-008.png").string());
  EXPECT_EQ(folder.Add(Image(2, 2, {})), (dir_ / "label-009.png").string());
  // The folder has already counted up to 10 by now, so it must notice the new file as it writes
  // and go on to 11 without touching it.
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
  // The fixture has not made the folder, so this creates a plain file under its name.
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
  // Here too the \x0C belongs to ESC 3 and feeds no page, which is why no picture exists after the
  // first Send.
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
  // Close draws the page still in hand. The picture has the full page size, 2 in., though the text
  // stops on its second line.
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

// The port needs a Boundary; Step gives false on each call.
struct NoBoundary : pc::Boundary {
  bool Step() override { return false; }
};

// Every byte of a picture that cannot be written is lost, and the report says
// why; the next picture is tried afresh.
TEST_F(PreviewFiles, APictureNotWrittenLosesAllItsBytes) {
  NoBoundary boundary;
  pc::PrinterPort port(boundary, MakePngPrinter(dir_.string(), PrinterModel::kFx));
  EXPECT_TRUE(port.Write("First\r\n"));
  // With the folder gone the picture fails at the form feed, yet the port still takes the bytes.
  // Lost are the 7 of "First\r\n", sent while the folder was there, and the 6 of "label\f": 13 in
  // all.
  fs::remove_all(dir_);
  EXPECT_TRUE(port.Write("label\f"));
  EXPECT_EQ(port.sink().LostBytes(), 13u);
  fs::create_directory(dir_);
  EXPECT_TRUE(port.Write("Second\f"));
  // The total stands still for a picture that is written. That picture is number 2, so the failed
  // one has used up number 1.
  EXPECT_EQ(port.sink().LostBytes(), 13u);
  EXPECT_TRUE(fs::exists(dir_ / "label-002.png"));
  EXPECT_TRUE(port.Write("The rest"));
  fs::remove_all(dir_);
  port.sink().Close();
  // 13 and the 8 bytes of "The rest". The port's own count of dropped bytes stays at 0, because
  // the sink did take them.
  EXPECT_EQ(port.sink().LostBytes(), 21u) << "the last page too";
  EXPECT_EQ(port.DroppedBytes(), 0u);
  EXPECT_NE(port.sink().LastError().find(dir_.string()), std::string::npos)
      << port.sink().LastError();
  EXPECT_NE(port.sink().LastError().find("No such file or directory"), std::string::npos)
      << port.sink().LastError();
}

}  // namespace
}  // namespace vep::preview

namespace vep::preview {
namespace {

int ToPixels360(int units) { return ToPixels(units, 360); }

// --offset moves where the print head starts, and the print with it.
TEST(RasteriserOffset, MovesThePrintNotTheStock) {
  const PsfFont font = LoadConsoleFont();
  escp::EscpInterpreter interpreter(PrinterModel::kFx);
  for (char c : std::string("\x1B"
                            "0\x1B"
                            "C\x10\xDB"))
    interpreter.Put(static_cast<std::uint8_t>(c));
  interpreter.Finish();
  // Finish has ended the page, so there is one to take.
  const Page page = *interpreter.TakePage();
  const Image plain = Rasteriser(font, 360).Render(page);
  const Image moved = Rasteriser(font, 360, {108, 54}).Render(page);
  // A point inside the block: 18 px is half of its 36 px width, and 60 units are 20 px down a cell
  // of 45. The offset of 108 units is 36 px, so the moved block begins to the right of this point.
  const int x = ToPixels360(kPrintLeft) + 18;
  const int y = ToPixels360(60);
  EXPECT_EQ(plain.At(x, y), RibbonColour(0));
  EXPECT_EQ(moved.At(x + ToPixels360(108), y + ToPixels360(54)), RibbonColour(0));
  EXPECT_EQ(moved.At(x, y), kPaperColour) << "one pica column and half a line off";
  EXPECT_EQ(moved.At(ToPixels360(kUnitsPerInch / 4), ToPixels360(kUnitsPerInch / 4)),
            plain.At(ToPixels360(kUnitsPerInch / 4), ToPixels360(kUnitsPerInch / 4)))
      << "the tractor holes stay";
}

}  // namespace
}  // namespace vep::preview
