/*
 * Supplies the stocks that need no template file and derives label positions and crop marks from
 * their grids. Each built-in sheet goes through one helper that expands its Layout into label
 * rectangles and also keeps the Layout, because CropMarks works from the grids and not from the
 * rectangles. A stock with no labels counts as tractor feed throughout, so the label list decides
 * which kind a stock is.
 */
#include "stock/stock.h"

#include <algorithm>

namespace vep::stock {

namespace {

constexpr double kIn = kPointsPerInch;
constexpr double kMm = kPointsPerMm;
constexpr double kLetterWidth = 8.5 * kIn;
constexpr double kLetterHeight = 11 * kIn;
constexpr double kA4Width = 210 * kMm;
constexpr double kA4Height = 297 * kMm;

// A built-in sheet, with the figures of its gLabels template.
Stock Sheet(std::string name, std::string description, double page_width, double page_height,
            Layout grid, double width, double height, double margin, double corner) {
  // Every sheet made here is marked as sold for diskettes. The margin and the corner radius are in
  // points, like the other lengths.
  Stock s{std::move(name), std::move(description), true, page_width, page_height, {}, margin};
  s.labels = Grid(grid.nx, grid.ny, grid.x0, grid.y0, grid.dx, grid.dy, width, height);
  s.layouts = {grid};
  s.corner = corner;
  return s;
}

}  // namespace

// The empty label list is what makes sheet() false. The page size stays 0 because it follows the
// page the printer feeds, and the margin keeps its default of 1/16 in.
Stock TractorStock() {
  return Stock{
      kTractorName, "tractor-feed labels of the printer, one label a page", true, 0, 0, {}};
}

std::vector<Rect> Grid(int nx, int ny, double x0, double y0, double dx, double dy, double w,
                       double h) {
  std::vector<Rect> rects;
  // Rows are the outer loop, so labels run across before they run down: label index is row * nx +
  // column, and in a grid 3 wide the fourth label starts the second row. A count of zero or less
  // gives no labels.
  for (int row = 0; row < ny; ++row) {
    for (int column = 0; column < nx; ++column) {
      rects.push_back({x0 + column * dx, y0 + row * dy, w, h});
    }
  }
  return rects;
}

std::vector<Stock> BuiltInStocks() {
  const Layout avery_5196{3, 3, 0.125 * kIn, 0.5 * kIn, 2.75 * kIn, 3 * kIn};
  auto like_5196 = [&](std::string name, std::string description) {
    return Sheet(std::move(name), std::move(description), kLetterWidth, kLetterHeight, avery_5196,
                 2.75 * kIn, 2.75 * kIn, kIn / 16, kIn / 16);
  };
  // Figures without kIn or kMm are plain points, as the margin of 5 for Avery 7664.
  return {
      like_5196("Avery 5196", "Diskette labels"),
      // The same sheet sold under other names.
      like_5196("Worldlabel WL-225", "Diskette labels, as Avery 5196"),
      like_5196("SheetLabels SL121", "Diskette labels, as Avery 5196"),
      like_5196("Meritline 177-009-001", "Diskette labels, as Avery 5196"),
      Sheet("Avery 6490", "Diskette labels", kLetterWidth, kLetterHeight,
            {3, 5, 0.125 * kIn, 0.5 * kIn, 2.78125 * kIn, 2 * kIn}, 2.6875 * kIn, 2 * kIn, kIn / 16,
            kIn / 16),
      Sheet("Avery 7664", "Diskette labels", kA4Width, kA4Height,
            {2, 4, 17 * kMm, 5 * kMm, 104.5 * kMm, 72 * kMm}, 70 * kMm, 71.9 * kMm, 5, 2.5 * kMm),
      Sheet("Hama 50465", "Diskette labels", kA4Width, kA4Height,
            {3, 5, 0, 21 * kMm, 70 * kMm, 50.8 * kMm}, 70 * kMm, 50.8 * kMm, 3.175 * kMm, 0),
  };
}

std::vector<CropLine> CropMarks(const Stock& stock) {
  constexpr double kOffset = 2.25;
  constexpr double kLength = 18;
  std::vector<CropLine> lines;
  if (!stock.sheet()) return lines;
  // The first label's size stands for all of them, and front() is valid only because stocks
  // without labels have returned above.
  const double w = stock.labels.front().width;
  const double h = stock.labels.front().height;
  for (const Layout& l : stock.layouts) {
    // The far edge is the last label's start plus one label size, not nx pitches, which would
    // count a gap after the last column. For Avery 5196 that is 9 + 198 * 2 + 198 = 603 points.
    const double xmax = l.x0 + l.dx * (l.nx - 1) + w;
    const double ymax = l.y0 + l.dy * (l.ny - 1) + h;
    const double top = std::max(l.y0 - kOffset, 0.0);
    const double bottom = std::min(ymax + kOffset, stock.page_height);
    const double left = std::max(l.x0 - kOffset, 0.0);
    // Both ends of a mark are held to the page, so one near the edge is shortened: on Avery 5196
    // the right marks start at 605.25 and stop at 612 instead of 623.25.
    const double right = std::min(xmax + kOffset, stock.page_width);
    for (int ix = 0; ix < l.nx; ++ix) {
      for (double x : {l.x0 + ix * l.dx, l.x0 + ix * l.dx + w}) {
        lines.push_back({x, top, x, std::max(top - kLength, 0.0)});
        lines.push_back({x, bottom, x, std::min(bottom + kLength, stock.page_height)});
      }
    }
    for (int iy = 0; iy < l.ny; ++iy) {
      for (double y : {l.y0 + iy * l.dy, l.y0 + iy * l.dy + h}) {
        lines.push_back({left, y, std::max(left - kLength, 0.0), y});
        lines.push_back({right, y, std::min(right + kLength, stock.page_width), y});
      }
    }
  }
  return lines;
}

}  // namespace vep::stock
