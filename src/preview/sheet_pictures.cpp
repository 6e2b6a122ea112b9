/*
 * Collects pages until they fill a sheet of labels, then draws the sheet with cairo and adds it to
 * the folder as an RGB picture. Draw writes a sheet as soon as its last label is taken, and Close
 * must follow the last page to write one that is only partly filled. The pages waiting and the
 * first free slot carry over between calls; only the first sheet can start at a later label.
 */
#include "preview/sheet_pictures.h"

#include <cmath>
#include <utility>

#include "preview/image.h"
#include "preview/label_painter.h"
#include "preview/preview_error.h"
#include "preview/sheet_layout.h"

namespace vep::preview {

namespace {

// The opaque pixels of a cairo image as RGB.
Image ToImage(const CairoLibrary& c, cairo_surface_t* surface) {
  // Drawing still pending must reach the surface's memory before the pixels are read from it.
  c.cairo_surface_flush(surface);
  const int width = c.cairo_image_surface_get_width(surface);
  const int height = c.cairo_image_surface_get_height(surface);
  const int stride = c.cairo_image_surface_get_stride(surface);
  const unsigned char* data = c.cairo_image_surface_get_data(surface);
  Image image(width, height, {});
  for (int y = 0; y < height; ++y) {
    // Rows are found by the stride in bytes, which can be more than the width times 4.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<long>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = row[x];
      image.Set(x, y,
                {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                 static_cast<std::uint8_t>(p)});
    }
  }
  return image;
}

}  // namespace

// placement.first counts labels from 1, slots from 0. The folder is built from dir_ because dir
// has been moved from by then, so dir_ must be declared before folder_.
SheetPictures::SheetPictures(std::string dir, int dpi, stock::Stock stock,
                             stock::Placement placement)
    : dir_(std::move(dir)),
      dpi_(dpi),
      stock_(std::move(stock)),
      placement_(placement),
      font_("sheet pictures"),
      folder_(dir_),
      first_slot_(placement_.first - 1) {}

void SheetPictures::Draw(const escp::Page& page) {
  sheet_.push_back(page);
  // With 10 labels and a first slot of 8, the second page makes 8 + 2 = 10 and the sheet is
  // written.
  if (first_slot_ + static_cast<int>(sheet_.size()) >= static_cast<int>(stock_.labels.size())) {
    WriteSheet();
  }
}

void SheetPictures::Close() {
  if (!sheet_.empty()) WriteSheet();
}

void SheetPictures::WriteSheet() {
  const CairoLibrary& c = font_.cairo();
  const double scale = dpi_ / stock::kPointsPerInch;
  cairo_surface_t* surface = c.cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(stock_.page_width * scale)),
      static_cast<int>(std::lround(stock_.page_height * scale)));
  cairo_t* cr = c.cairo_create(surface);
  c.cairo_set_source_rgb(cr, 1, 1, 1);
  c.cairo_paint(cr);
  // From here on, coordinates are in points, as the stock gives them, whatever the dpi.
  c.cairo_scale(cr, scale, scale);
  const std::vector<PlacedLabel> placed = PlaceLabels(sheet_, stock_, placement_, first_slot_);
  // Using front() relies on sheet_ not being empty, which both callers make sure of. The lines are
  // stroked first, so the print lies over them.
  if (placement_.outlines) {
    StrokeOutlines(c, cr, stock_, SheetOutlines(placed.front(), stock_, placement_));
  }
  if (placement_.crop_marks) StrokeCropMarks(c, cr, stock_, placement_);
  for (const PlacedLabel& p : placed) PaintPrint(cr, font_, *p.page, p.transform, p.label);
  c.cairo_destroy(cr);
  Image image = ToImage(c, surface);
  const cairo_status_t status = c.cairo_surface_status(surface);
  c.cairo_surface_destroy(surface);
  // Cleared only after painting, because the placed labels point to these pages. The status was
  // read while the surface still existed, and an error is thrown once the surface is released and
  // the next sheet can start afresh.
  sheet_.clear();
  first_slot_ = 0;
  if (status != CAIRO_STATUS_SUCCESS) {
    throw PreviewError(std::string("cannot draw the sheet: ") + c.cairo_status_to_string(status));
  }
  folder_.Add(image, dpi_);
}

}  // namespace vep::preview
