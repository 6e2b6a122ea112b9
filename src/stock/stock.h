#pragma once

#include <string>
#include <vector>

namespace vep::stock {

// Lengths are in points, 1/72 in., as PDF pages are.
inline constexpr double kPointsPerInch = 72.0;
inline constexpr double kPointsPerMm = 72.0 / 25.4;

struct Rect {
  double x = 0;  // from the sheet's left edge
  double y = 0;  // from the sheet's top edge
  double width = 0;
  double height = 0;
  bool operator==(const Rect&) const = default;
};

// The outline of a template's labels, within their rectangles.
enum class Shape { kRectangle, kRound, kEllipse, kCd };

// One grid of a template's labels: nx x ny, the first at (x0, y0), pitch dx x dy.
struct Layout {
  int nx = 1;
  int ny = 1;
  double x0 = 0;
  double y0 = 0;
  double dx = 0;
  double dy = 0;
  bool operator==(const Layout&) const = default;
};

// What labels are printed on. The tractor-feed stock of the printer has one
// label a page, as long as the page the printer feeds; a sheet stock is a page
// of a fixed size with a grid of label rectangles, filled in order.
struct Stock {
  std::string name;  // "Avery 5196"; kTractorName for the tractor-feed stock
  std::string description;
  bool diskette = false;  // sold for diskettes
  double page_width = 0;
  double page_height = 0;
  std::vector<Rect> labels;  // top to bottom, then left to right
  // The template's markup margin: how near its edges a label takes print.
  double margin = kPointsPerInch / 16;
  Shape shape = Shape::kRectangle;
  double corner = 0;                 // the radius of a rectangle's rounded corners
  double hole = 0;                   // the radius of a CD label's hole
  std::vector<Layout> layouts = {};  // the grids that make the labels, for crop marks

  bool sheet() const { return !labels.empty(); }
  bool operator==(const Stock&) const = default;
};

inline constexpr const char* kTractorName = "tractor";

// Tractor-feed labels for 3.5-inch diskettes are 2 3/4 in. wide, and 1/16 in.
// shorter than their pitch: the gap to the next label.
inline constexpr double kTractorLabelWidth = 2.75 * kPointsPerInch;
inline constexpr double kTractorLabelGap = kPointsPerInch / 16;

Stock TractorStock();

// A grid of nx x ny labels of w x h, the first at (x0, y0), pitch dx x dy.
std::vector<Rect> Grid(int nx, int ny, double x0, double y0, double dx, double dy, double w,
                       double h);

// A line of a crop mark, from (x1, y1) to (x2, y2).
struct CropLine {
  double x1, y1, x2, y2;
};

// The crop marks of a sheet as gLabels draws them: beside each layout, in
// line with the edges of its labels, 2.25 pt away and 18 pt long, within the
// page.
std::vector<CropLine> CropMarks(const Stock& stock);

// The sheet stocks built into the program, so that they work with nothing else installed.
std::vector<Stock> BuiltInStocks();

}  // namespace vep::stock
