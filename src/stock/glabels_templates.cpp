#include "stock/glabels_templates.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <utility>

namespace vep::stock {

namespace {

namespace fs = std::filesystem;

struct PaperSize {
  double width = 0;
  double height = 0;
};

using PaperSizes = std::map<std::string, PaperSize>;

PaperSizes ReadPaperSizes(const fs::path& file) {
  PaperSizes sizes;
  pugi::xml_document doc;
  if (!doc.load_file(file.c_str())) return sizes;
  for (pugi::xml_node paper : doc.child("Glabels-paper-sizes").children("Paper-size")) {
    std::optional<double> w = ParseLength(paper.attribute("width").value());
    std::optional<double> h = ParseLength(paper.attribute("height").value());
    if (w && h) sizes[paper.attribute("id").value()] = {*w, *h};
  }
  return sizes;
}

// Some templates' names end in a blank ("749303-70001 ").
std::string Trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\n");
  if (start == std::string_view::npos) return "";
  return std::string(text.substr(start, text.find_last_not_of(" \t\n") - start + 1));
}

std::optional<double> Length(const pugi::xml_node& node, const char* name) {
  return ParseLength(node.attribute(name).value());
}

// The label rectangles of a template's Label-rectangle, every Layout of it.
std::vector<Rect> Rectangles(const pugi::xml_node& label) {
  std::vector<Rect> rects;
  std::optional<double> w = Length(label, "width");
  std::optional<double> h = Length(label, "height");
  if (!w || !h || *w <= 0 || *h <= 0) return rects;
  for (pugi::xml_node layout : label.children("Layout")) {
    const int nx = layout.attribute("nx").as_int();
    const int ny = layout.attribute("ny").as_int();
    std::optional<double> x0 = Length(layout, "x0");
    std::optional<double> y0 = Length(layout, "y0");
    std::optional<double> dx = Length(layout, "dx");
    std::optional<double> dy = Length(layout, "dy");
    if (nx < 1 || ny < 1 || nx * ny > 1000 || !x0 || !y0) continue;
    std::vector<Rect> grid = Grid(nx, ny, *x0, *y0, dx.value_or(0), dy.value_or(0), *w, *h);
    rects.insert(rects.end(), grid.begin(), grid.end());
  }
  // Numbered as gLabels numbers them, whatever the order of the layouts: top
  // to bottom, then left to right, so --first=N is the same sticker in both.
  std::stable_sort(rects.begin(), rects.end(),
                   [](const Rect& a, const Rect& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  return rects;
}

std::optional<PaperSize> PageOf(const pugi::xml_node& tmpl, const PaperSizes& sizes) {
  const std::string size = tmpl.attribute("size").value();
  if (auto it = sizes.find(size); it != sizes.end()) return it->second;
  std::optional<double> w = Length(tmpl, "width");
  std::optional<double> h = Length(tmpl, "height");
  if (w && h && *w > 0 && *h > 0) return PaperSize{*w, *h};
  return std::nullopt;
}

std::string Description(const pugi::xml_node& tmpl) {
  const char* text = tmpl.attribute("_description").value();
  return *text != 0 ? text : tmpl.attribute("description").value();
}

bool MentionsDiskettes(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text.find("diskette") != std::string::npos;
}

// The templates of one file; those that are another's equal ("equiv") are
// resolved against what was read so far, brand by brand.
void ReadFile(const fs::path& file, const PaperSizes& sizes, std::vector<Stock>& stocks,
              std::map<std::string, std::size_t>& by_name) {
  pugi::xml_document doc;
  if (!doc.load_file(file.c_str())) return;
  for (pugi::xml_node tmpl : doc.child("Glabels-templates").children("Template")) {
    const std::string brand = Trimmed(tmpl.attribute("brand").value());
    const std::string part = Trimmed(tmpl.attribute("part").value());
    if (brand.empty() || part.empty()) continue;
    const std::string name = brand + " " + part;
    Stock stock;
    if (const char* equiv = tmpl.attribute("equiv").value(); *equiv != 0) {
      auto it = by_name.find(brand + " " + Trimmed(equiv));
      if (it == by_name.end()) continue;
      stock = stocks[it->second];
    } else {
      pugi::xml_node label = tmpl.child("Label-rectangle");
      std::optional<PaperSize> page = PageOf(tmpl, sizes);
      if (!label || !page) continue;
      stock.labels = Rectangles(label);
      if (stock.labels.empty()) continue;
      if (std::optional<double> margin = Length(label.child("Markup-margin"), "size")) {
        stock.margin = *margin;
      }
      stock.page_width = page->width;
      stock.page_height = page->height;
      stock.description = Description(tmpl);
      stock.diskette = MentionsDiskettes(stock.description);
    }
    stock.name = name;
    if (by_name.count(name) != 0) continue;
    by_name[name] = stocks.size();
    stocks.push_back(std::move(stock));
  }
}

}  // namespace

std::optional<double> ParseLength(std::string_view text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc()) return std::nullopt;
  const std::string_view unit = text.substr(static_cast<std::size_t>(end - text.data()));
  static const std::pair<std::string_view, double> kUnits[] = {
      {"", 1},   {"pt", 1}, {"in", kPointsPerInch}, {"mm", kPointsPerMm}, {"cm", 10 * kPointsPerMm},
      {"pc", 12}};
  for (const auto& [name, points] : kUnits) {
    if (unit == name) return value * points;
  }
  return std::nullopt;
}

std::vector<Stock> ReadGlabelsTemplates(const std::string& dir) {
  std::vector<Stock> stocks;
  std::error_code error;
  if (!fs::is_directory(dir, error)) return stocks;
  const PaperSizes sizes = ReadPaperSizes(fs::path(dir) / "paper-sizes.xml");
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with("-templates.xml")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::map<std::string, std::size_t> by_name;
  for (const fs::path& file : files) ReadFile(file, sizes, stocks, by_name);
  return stocks;
}

}  // namespace vep::stock
