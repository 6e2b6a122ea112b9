#include "preview/png_writer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "base/work_crew.h"
#include "preview/libdeflate_library.h"
#include "preview/palette.h"
#include "preview/preview_error.h"
#include "preview/zlib_library.h"

namespace vep::preview {

namespace {

// Unfiltered rows at a low level: on labels, level 1 was no faster and 7%
// larger, level 3 slower, run-length matching some 7% faster and 16% larger.
constexpr int kLevel = 2;
// The rows are deflated in pieces of whole rows, about this many bytes, side
// by side, each piece ended on a byte (a sync flush) so the pieces join into
// one stream, as pigz joins them; deflating was most of a picture's time.
// A label makes seven pieces for four threads, which share the work out
// more evenly than four pieces did.
constexpr std::size_t kPieceBytes = 32 * 1024;

const ZlibLibrary& Zlib() {
  const pc::OpenResult<const ZlibLibrary&> zlib = LoadZlibLibrary();
  if (!zlib) throw PreviewError("writing pictures needs " + zlib.Reason());
  return *zlib;
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk: its length, type, data and the CRC of type and data.
void PutChunk(const ZlibLibrary& zlib, std::vector<std::uint8_t>& out, std::string_view type,
              const std::uint8_t* data, std::size_t size) {
  PutBig32(out, static_cast<std::uint32_t>(size));
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data, data + size);
  const auto crc = zlib.crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  PutBig32(out, static_cast<std::uint32_t>(crc));
}

void PutChunk(const ZlibLibrary& zlib, std::vector<std::uint8_t>& out, std::string_view type,
              const std::vector<std::uint8_t>& data) {
  PutChunk(zlib, out, type, data.data(), data.size());
}

// A thread's deflate stream, made once and reset for each piece: making
// one allocates and clears some 270 KB, more than deflating a piece costs.
class Deflater {
 public:
  explicit Deflater(const ZlibLibrary& zlib) : zlib_(zlib) {
    ready_ = zlib_.deflateInit2_(&stream_, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY,
                                 ZLIB_VERSION, static_cast<int>(sizeof(z_stream))) == Z_OK;
  }
  ~Deflater() {
    if (ready_) zlib_.deflateEnd(&stream_);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // The piece as raw deflate, ended by a sync flush, or by the stream's end
  // for the last; empty when zlib fails. What comes before the piece (the
  // row above) is there to be matched, as if deflated with it.
  std::vector<std::uint8_t> Piece(const std::vector<std::uint8_t>& before,
                                  const std::vector<std::uint8_t>& piece, bool last) {
    if (!ready_ || zlib_.deflateReset(&stream_) != Z_OK) return {};
    if (!before.empty() && zlib_.deflateSetDictionary(&stream_, before.data(),
                                                      static_cast<uInt>(before.size())) != Z_OK)
      return {};
    out_.resize(std::max<std::size_t>(
        out_.size(), zlib_.deflateBound(&stream_, static_cast<uLong>(piece.size())) + 16));
    stream_.next_in = const_cast<Bytef*>(piece.data());
    stream_.avail_in = static_cast<uInt>(piece.size());
    stream_.next_out = out_.data();
    stream_.avail_out = static_cast<uInt>(out_.size());
    const int result = zlib_.deflate(&stream_, last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool done = last ? result == Z_STREAM_END : result == Z_OK && stream_.avail_in == 0;
    if (!done) return {};
    return {out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(stream_.total_out)};
  }

 private:
  const ZlibLibrary& zlib_;
  z_stream stream_{};
  std::vector<std::uint8_t> out_;  // kept for the next piece
  bool ready_ = false;
};

// The Adler-32 of a piece's rows: libdeflate's where it is installed, many
// times faster, else zlib's.
std::uint32_t SumOf(const ZlibLibrary& zlib, const std::vector<std::uint8_t>& bytes) {
  static const auto fast = [] {
    const pc::OpenResult<const LibdeflateLibrary&> libdeflate = LoadLibdeflateLibrary();
    return libdeflate ? libdeflate->libdeflate_adler32 : nullptr;
  }();
  if (fast != nullptr) return fast(1, bytes.data(), bytes.size());
  return static_cast<std::uint32_t>(zlib.adler32(1, bytes.data(), static_cast<uInt>(bytes.size())));
}

// The threads that deflate a picture's pieces, started with the first: at
// most a piece a core, the thread that draws being one of them.
pc::WorkCrew& Crew() {
  static pc::WorkCrew crew(
      static_cast<int>(std::min(std::max(1u, std::thread::hardware_concurrency()), 4u)) - 1);
  return crew;
}

// How a picture's rows are cut into pieces of whole rows.
struct Pieces {
  Pieces(std::size_t row_stride, std::size_t rows)
      : stride(row_stride),
        height(rows),
        per_piece(std::max<std::size_t>(1, kPieceBytes / (row_stride + 1))),
        count((rows + per_piece - 1) / per_piece) {}

  std::size_t First(std::size_t i) const { return i * per_piece; }
  std::size_t Rows(std::size_t i) const { return std::min(height - First(i), per_piece); }
  std::size_t Bytes(std::size_t rows) const { return (stride + 1) * rows; }
  // Rows y .. y + rows - 1 as PNG holds them, each after its filter byte
  // (none), into out, which is kept for the next piece.
  void Filter(const std::uint8_t* pixels, std::size_t y, std::size_t rows,
              std::vector<std::uint8_t>& out) const {
    out.resize(Bytes(rows));
    for (std::size_t i = 0; i < rows; ++i) {
      out[i * (stride + 1)] = 0;
      std::copy_n(pixels + (y + i) * stride, stride,
                  out.begin() + static_cast<std::ptrdiff_t>(i * (stride + 1) + 1));
    }
  }

  std::size_t stride;  // bytes of a row of pixels
  std::size_t height;
  std::size_t per_piece;
  std::size_t count;
};

// A piece of the rows deflated, and their Adler-32.
struct Deflated {
  std::vector<std::uint8_t> bytes;
  uLong sum = 1;
};

Deflated DeflatePiece(const ZlibLibrary& zlib, const Pieces& pieces, const std::uint8_t* pixels,
                      std::size_t i) {
  thread_local std::vector<std::uint8_t> above;
  thread_local std::vector<std::uint8_t> piece;
  thread_local Deflater deflater(zlib);
  const std::size_t y = pieces.First(i);
  const std::size_t above_rows = y > 0 ? 1 : 0;
  pieces.Filter(pixels, y - above_rows, above_rows, above);
  pieces.Filter(pixels, y, pieces.Rows(i), piece);
  return {deflater.Piece(above, piece, i + 1 == pieces.count), SumOf(zlib, piece)};
}

// The zlib stream of the pieces joined.
std::vector<std::uint8_t> Join(const ZlibLibrary& zlib, const Pieces& pieces,
                               const std::vector<Deflated>& deflated) {
  std::vector<std::uint8_t> stream = {0x78, 0x5E};  // deflate, 32 KB window, a fast level
  uLong sum = 1;
  for (std::size_t i = 0; i < pieces.count; ++i) {
    if (deflated[i].bytes.empty()) throw PreviewError("cannot encode the picture: out of memory");
    stream.insert(stream.end(), deflated[i].bytes.begin(), deflated[i].bytes.end());
    sum = zlib.adler32_combine(sum, deflated[i].sum,
                               static_cast<z_off_t>(pieces.Bytes(pieces.Rows(i))));
  }
  PutBig32(stream, static_cast<std::uint32_t>(sum));
  return stream;
}

void CheckSize(int width, int height) {
  if (width <= 0 || height <= 0) throw PreviewError("cannot encode the picture: it has no pixels");
}

// The PNG file of a picture whose rows are deflated in `rows`.
std::vector<std::uint8_t> Container(const ZlibLibrary& zlib, int width, int height,
                                    const std::vector<Rgb>* palette, int dpi,
                                    const std::vector<std::uint8_t>& rows) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBig32(header, static_cast<std::uint32_t>(width));
  PutBig32(header, static_cast<std::uint32_t>(height));
  // 8 bits, palette (3) or RGB (2), deflate, no filter method but the base, no interlace
  header.insert(header.end(), {8, static_cast<std::uint8_t>(palette ? 3 : 2), 0, 0, 0});
  PutChunk(zlib, png, "IHDR", header);
  if (palette) {
    std::vector<std::uint8_t> entries;
    for (Rgb c : *palette) entries.insert(entries.end(), {c.r, c.g, c.b});
    PutChunk(zlib, png, "PLTE", entries);
  }
  if (dpi > 0) {
    const auto per_metre = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
    std::vector<std::uint8_t> physical;
    PutBig32(physical, per_metre);
    PutBig32(physical, per_metre);
    physical.push_back(1);  // the unit is the metre
    PutChunk(zlib, png, "pHYs", physical);
  }
  PutChunk(zlib, png, "IDAT", rows);
  PutChunk(zlib, png, "IEND", nullptr, 0);
  return png;
}

std::vector<std::uint8_t> Encode(const std::uint8_t* pixels, int width, int height,
                                 const std::vector<Rgb>* palette, int dpi) {
  CheckSize(width, height);
  const ZlibLibrary& zlib = Zlib();
  const Pieces pieces(static_cast<std::size_t>(width) * (palette ? 1 : 3),
                      static_cast<std::size_t>(height));
  std::vector<Deflated> deflated(pieces.count);
  Crew().Run(pieces.count,
             [&](std::size_t i) { deflated[i] = DeflatePiece(zlib, pieces, pixels, i); });
  return Container(zlib, width, height, palette, dpi, Join(zlib, pieces, deflated));
}

// The picture draw() draws, told to `drawn` however the drawing ends, so that
// every wait for its rows ends.
std::optional<IndexedImage> DrawTelling(const DrawIndexed& draw, DrawnRows& drawn, int width,
                                        int height) {
  std::optional<IndexedImage> image;
  try {
    image = draw(drawn);
  } catch (...) {
    drawn.GiveUp();
    throw;
  }
  if (!image) {
    drawn.GiveUp();
  } else if (image->width != width || image->height != height) {
    drawn.GiveUp();
    throw std::logic_error("the picture drawn is not of the size it is encoded at");
  } else {
    drawn.Done(image->indices.data(), height);
  }
  return image;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const IndexedImage& image, int dpi) {
  return Encode(image.indices.data(), image.width, image.height, &image.palette, dpi);
}

std::optional<std::vector<std::uint8_t>> EncodePngAsDrawn(int width, int height,
                                                          const DrawIndexed& draw, int dpi) {
  CheckSize(width, height);
  const ZlibLibrary& zlib = Zlib();
  const Pieces pieces(static_cast<std::size_t>(width), static_cast<std::size_t>(height));
  std::vector<Deflated> deflated(pieces.count);
  std::optional<IndexedImage> image;
  DrawnRows drawn;
  // The first task draws; each other deflates a piece once its rows are drawn.
  Crew().Run(pieces.count + 1, [&](std::size_t task) {
    if (task == 0) {
      image = DrawTelling(draw, drawn, width, height);
      return;
    }
    const std::size_t i = task - 1;
    const std::uint8_t* pixels = drawn.Await(static_cast<int>(pieces.First(i) + pieces.Rows(i)));
    if (pixels != nullptr) deflated[i] = DeflatePiece(zlib, pieces, pixels, i);
  });
  if (!image) return std::nullopt;
  return Container(zlib, width, height, &image->palette, dpi, Join(zlib, pieces, deflated));
}

std::vector<std::uint8_t> EncodePng(const Image& image, int dpi) {
  if (const std::optional<IndexedImage> indexed = ToPalette(image)) return EncodePng(*indexed, dpi);
  return Encode(image.pixels.data(), image.width, image.height, nullptr, dpi);
}

}  // namespace vep::preview
