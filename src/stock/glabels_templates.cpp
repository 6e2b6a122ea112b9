/*
 * Reads label templates from gLabels XML files into Stock records, with lengths turned into
 * points. Paper sizes are loaded first, since a template may give its page by id; then each
 * template gets its page, its label outline and its grid of label rectangles. One with an unusable
 * measure is set aside with the reason, and reading goes on. The files of one call share the
 * stocks found and an index of their names, so the order of directories and files decides which of
 * two equal names is kept and which templates an "equiv" can refer to.
 */
#include "stock/glabels_templates.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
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

// A file that is missing or does not parse gives an empty map; pages are then sized by their
// templates' own width and height alone. An entry with either length unreadable is left out.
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
  // A text of blanks alone gives "", which ReadFile treats as a missing brand or part.
  const std::size_t start = text.find_first_not_of(" \t\n");
  if (start == std::string_view::npos) return "";
  return std::string(text.substr(start, text.find_last_not_of(" \t\n") - start + 1));
}

// pugixml reads an absent attribute as an empty text, so a missing length and a malformed one both
// give nothing.
std::optional<double> Length(const pugi::xml_node& node, const char* name) {
  return ParseLength(node.attribute(name).value());
}

// `name="value"` of a node, for the reason a template is left out.
std::string Field(const pugi::xml_node& node, const char* name) {
  return std::string(name) + "=\"" + node.attribute(name).value() + "\"";
}

// The outline of a template's labels and its size; nothing, with the
// reason, when a field is missing or no length.
bool ReadShape(const pugi::xml_node& label, Stock& stock, double& w, double& h, std::string& why) {
  const std::string kind = label.name();
  auto length = [&](const char* name, std::optional<double>& value) {
    value = Length(label, name);
    // When both width and height fail, the later one is the reason kept.
    if (!value || *value <= 0) why = Field(label, name) + " is no length";
  };
  std::optional<double> width, height, radius;
  if (kind == "Label-rectangle" || kind == "Label-ellipse") {
    length("width", width);
    length("height", height);
    stock.shape = kind == "Label-rectangle" ? Shape::kRectangle : Shape::kEllipse;
    stock.corner = Length(label, "round").value_or(0);
  } else {
    length("radius", radius);
    stock.shape = kind == "Label-round" ? Shape::kRound : Shape::kCd;
    // value_or works out its default even when a width is given, so radius must hold a value by
    // now, hence the test of why. Without a width of its own the label gets the diameter: radius
    // 54 gives 108.
    if (why.empty()) width = Length(label, "width").value_or(2 * *radius);
    if (why.empty()) height = Length(label, "height").value_or(2 * *radius);
    stock.hole = Length(label, "hole").value_or(0);
  }
  if (!why.empty()) return false;
  w = *width;
  h = *height;
  return true;
}

// The label rectangles of every Layout of a template's label, numbered as
// gLabels numbers them; nothing, with the reason, when a field is missing or
// no length.
void ReadLayouts(const pugi::xml_node& label, double w, double h, Stock& stock, std::string& why) {
  for (pugi::xml_node node : label.children("Layout")) {
    Layout l;
    l.nx = node.attribute("nx").as_int();
    l.ny = node.attribute("ny").as_int();
    std::optional<double> x0 = Length(node, "x0");
    std::optional<double> y0 = Length(node, "y0");
    // A missing nx or ny reads as 0 through as_int and is refused here too.
    if (l.nx < 1 || l.ny < 1 || l.nx * l.ny > 1000) {
      why = "a Layout of " + Field(node, "nx") + " " + Field(node, "ny") + " has no labels";
    }
    if (!x0) why = "a Layout's " + Field(node, "x0") + " is no length";
    if (!y0) why = "a Layout's " + Field(node, "y0") + " is no length";
    // Labels of earlier Layouts may already be in stock; ReadFile drops the whole stock once a
    // reason is set.
    if (!why.empty()) return;
    l.x0 = *x0;
    l.y0 = *y0;
    // A step may be left out, as for a single column or row, and then counts as 0.
    l.dx = Length(node, "dx").value_or(0);
    l.dy = Length(node, "dy").value_or(0);
    std::vector<Rect> grid = Grid(l.nx, l.ny, l.x0, l.y0, l.dx, l.dy, w, h);
    stock.labels.insert(stock.labels.end(), grid.begin(), grid.end());
    stock.layouts.push_back(l);
  }
  if (stock.labels.empty()) why = "it has no Layout";
  // Numbered as gLabels numbers them, whatever the order of the layouts: top
  // to bottom, then left to right, so --first=N is the same sticker in both.
  std::stable_sort(stock.labels.begin(), stock.labels.end(),
                   [](const Rect& a, const Rect& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
}

// The label node of a template: its one Label-rectangle, -round, -ellipse or -cd.
pugi::xml_node LabelOf(const pugi::xml_node& tmpl) {
  for (const char* kind : {"Label-rectangle", "Label-round", "Label-ellipse", "Label-cd"}) {
    if (pugi::xml_node label = tmpl.child(kind)) return label;
  }
  return {};
}

// The size is tried as a paper id first; only an unknown one falls back on the template's own
// width and height, which must both be positive.
std::optional<PaperSize> PageOf(const pugi::xml_node& tmpl, const PaperSizes& sizes) {
  const std::string size = tmpl.attribute("size").value();
  if (auto it = sizes.find(size); it != sizes.end()) return it->second;
  std::optional<double> w = Length(tmpl, "width");
  std::optional<double> h = Length(tmpl, "height");
  if (w && h && *w > 0 && *h > 0) return PaperSize{*w, *h};
  return std::nullopt;
}

// A missing attribute reads as "" and not as null, so the first character can be tested directly.
std::string Description(const pugi::xml_node& tmpl) {
  const char* text = tmpl.attribute("_description").value();
  return *text != 0 ? text : tmpl.attribute("description").value();
}

// The text comes by value because it is lowered in place before the search.
bool MentionsDiskettes(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text.find("diskette") != std::string::npos;
}

// The templates of one file; those that are another's equal ("equiv") are
// resolved against what was read so far, brand by brand. A name read before
// is kept as it was.
void ReadFile(const fs::path& file, const PaperSizes& sizes, Templates& found,
              std::map<std::string, std::size_t>& by_name) {
  pugi::xml_document doc;
  if (!doc.load_file(file.c_str())) return;
  for (pugi::xml_node tmpl : doc.child("Glabels-templates").children("Template")) {
    const std::string brand = Trimmed(tmpl.attribute("brand").value());
    const std::string part = Trimmed(tmpl.attribute("part").value());
    if (brand.empty() || part.empty()) continue;
    const std::string name = brand + " " + part;
    if (by_name.count(name) != 0) continue;
    Stock stock;
    std::string why;
    if (const char* equiv = tmpl.attribute("equiv").value(); *equiv != 0) {
      // Looked up within the same brand and among the templates read so far; when it is not there,
      // this one is passed over without an entry in skipped.
      auto it = by_name.find(brand + " " + Trimmed(equiv));
      if (it == by_name.end()) continue;
      // Copies page, labels and description; below, only the name is replaced. The index holds
      // positions rather than pointers because the vector moves its elements as it grows.
      stock = found.stocks[it->second];
    } else {
      pugi::xml_node label = LabelOf(tmpl);
      if (!label) continue;
      std::optional<PaperSize> page = PageOf(tmpl, sizes);
      if (!page) why = "its page " + Field(tmpl, "size") + " has no size";
      double w = 0, h = 0;
      if (why.empty() && ReadShape(label, stock, w, h, why)) ReadLayouts(label, w, h, stock, why);
      if (!why.empty()) {
        // The name stays out of by_name, so a later template may still supply it, and an equiv
        // that refers to this one finds nothing.
        found.skipped.push_back({name, file.string(), why});
        continue;
      }
      // Without a Markup-margin the null node gives no length, and the stock keeps its default
      // margin.
      if (std::optional<double> margin = Length(label.child("Markup-margin"), "size")) {
        stock.margin = *margin;
      }
      // page holds a value here, since a missing one has set a reason above.
      stock.page_width = page->width;
      stock.page_height = page->height;
      stock.description = Description(tmpl);
      stock.diskette = MentionsDiskettes(stock.description);
    }
    stock.name = name;
    // Must come before the push_back: the size now is the position the new stock will get.
    by_name[name] = found.stocks.size();
    found.stocks.push_back(std::move(stock));
  }
}

std::vector<fs::path> TemplateFiles(const std::string& dir) {
  std::vector<fs::path> files;
  std::error_code error;
  // A directory that does not exist is no error, it just has no files.
  if (!fs::is_directory(dir, error)) return files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with("-templates.xml") || name.ends_with(".template")) {
      files.push_back(entry.path());
    }
  }
  // Directory iteration has no fixed order; sorting makes the choice between equal names and the
  // resolving of equivs the same on each run.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

// The unit must follow the number directly: "1.5pc" gives 18 points, "1.5 pc" nothing. A negative
// length is passed on, so callers that need a positive one test for it.
std::optional<double> ParseLength(std::string_view text) {
  double value = 0;
  // from_chars ignores the locale, so the decimal sign is always a point, and it leaves end at the
  // first character of the unit.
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

// One index spans all dirs, so an equiv may refer to a template from an earlier directory.
Templates ReadTemplates(const std::vector<std::string>& dirs, const std::string& paper_dir) {
  const PaperSizes sizes = ReadPaperSizes(fs::path(paper_dir) / "paper-sizes.xml");
  Templates found;
  std::map<std::string, std::size_t> by_name;
  for (const std::string& dir : dirs) {
    for (const fs::path& file : TemplateFiles(dir)) ReadFile(file, sizes, found, by_name);
  }
  return found;
}

// Starts with an empty index, so an equiv can only refer to an earlier template of the same file.
Templates ReadTemplateFile(const std::string& file, const std::string& paper_dir) {
  Templates found;
  std::map<std::string, std::size_t> by_name;
  ReadFile(file, ReadPaperSizes(fs::path(paper_dir) / "paper-sizes.xml"), found, by_name);
  return found;
}

std::vector<Stock> ReadGlabelsTemplates(const std::string& dir) {
  return ReadTemplates({dir}, dir).stocks;
}

std::vector<std::string> UserTemplateDirs() {
  std::vector<std::string> dirs;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // The XDG convention has relative paths ignored, so a value that does not start with '/' counts
  // as unset.
  if (config != nullptr && *config == '/') {
    dirs.push_back(std::string(config) + "/libglabels/templates");
  } else if (home != nullptr && *home != 0) {
    dirs.push_back(std::string(home) + "/.config/libglabels/templates");
  }
  // Comes second, so the configuration directory wins when both hold the same name.
  if (home != nullptr && *home != 0) dirs.push_back(std::string(home) + "/.glabels");
  return dirs;
}

}  // namespace vep::stock
