#include "stock/stock.h"

namespace vep::stock {

namespace {

constexpr double kIn = kPointsPerInch;
constexpr double kMm = kPointsPerMm;
constexpr double kLetterWidth = 8.5 * kIn;
constexpr double kLetterHeight = 11 * kIn;
constexpr double kA4Width = 210 * kMm;
constexpr double kA4Height = 297 * kMm;

Stock Sheet(std::string name, std::string description, double page_width, double page_height,
            std::vector<Rect> labels, double margin = kIn / 16) {
  return Stock{std::move(name), std::move(description), true,  page_width,
               page_height,     std::move(labels),      margin};
}

}  // namespace

Stock TractorStock() {
  return Stock{
      kTractorName, "tractor-feed labels of the printer, one label a page", true, 0, 0, {}};
}

std::vector<Rect> Grid(int nx, int ny, double x0, double y0, double dx, double dy, double w,
                       double h) {
  std::vector<Rect> rects;
  for (int row = 0; row < ny; ++row) {
    for (int column = 0; column < nx; ++column) {
      rects.push_back({x0 + column * dx, y0 + row * dy, w, h});
    }
  }
  return rects;
}

std::vector<Stock> BuiltInStocks() {
  const std::vector<Rect> avery_5196 =
      Grid(3, 3, 0.125 * kIn, 0.5 * kIn, 2.75 * kIn, 3 * kIn, 2.75 * kIn, 2.75 * kIn);
  return {
      Sheet("Avery 5196", "Diskette labels", kLetterWidth, kLetterHeight, avery_5196),
      // The same sheet sold under other names.
      Sheet("Worldlabel WL-225", "Diskette labels, as Avery 5196", kLetterWidth, kLetterHeight,
            avery_5196),
      Sheet("SheetLabels SL121", "Diskette labels, as Avery 5196", kLetterWidth, kLetterHeight,
            avery_5196),
      Sheet("Meritline 177-009-001", "Diskette labels, as Avery 5196", kLetterWidth, kLetterHeight,
            avery_5196),
      Sheet("Avery 6490", "Diskette labels", kLetterWidth, kLetterHeight,
            Grid(3, 5, 0.125 * kIn, 0.5 * kIn, 2.78125 * kIn, 2 * kIn, 2.6875 * kIn, 2 * kIn)),
      Sheet("Avery 7664", "Diskette labels", kA4Width, kA4Height,
            Grid(2, 4, 17 * kMm, 5 * kMm, 104.5 * kMm, 72 * kMm, 70 * kMm, 71.9 * kMm), 5),
      Sheet("Hama 50465", "Diskette labels", kA4Width, kA4Height,
            Grid(3, 5, 0, 21 * kMm, 70 * kMm, 50.8 * kMm, 70 * kMm, 50.8 * kMm), 3.175 * kMm),
  };
}

}  // namespace vep::stock
