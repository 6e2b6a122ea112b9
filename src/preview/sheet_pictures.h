#pragma once

#include <string>
#include <vector>

#include "escp/page_drawer.h"
#include "preview/label_folder.h"
#include "preview/mono_font.h"
#include "stock/placement.h"
#include "stock/stock.h"

namespace vep::preview {

// Draws whole sheets of a sheet stock as pictures, the next label-NNN.png of
// a folder each: a sheet when it is full, the last one at Close().
class SheetPictures : public escp::PageDrawer {
 public:
  // Throws PreviewError when there is no font or the folder cannot be made.
  SheetPictures(std::string dir, int dpi, stock::Stock stock, stock::Placement placement);

  void Draw(const escp::Page& page) override;
  void Close() override;
  std::string Name() const override { return dir_; }
  bool Holds() const override { return !sheet_.empty(); }

 private:
  void WriteSheet();

  std::string dir_;
  int dpi_;
  stock::Stock stock_;
  stock::Placement placement_;
  MonoFont font_;
  LabelFolder folder_;
  std::vector<escp::Page> sheet_;  // the labels of the sheet in progress
  int first_slot_;
};

}  // namespace vep::preview
