#pragma once

#include <functional>
#include <memory>
#include <string>

#include "escp/page_drawer.h"
#include "escp/page_printer.h"
#include "preview/label_folder.h"
#include "preview/psf_font.h"
#include "preview/rasteriser.h"
#include "stock/placement.h"

namespace vep::preview {

// Draws every page as the next label-NNN.png of a folder.
class PngPages : public escp::PageDrawer {
 public:
  // Told of every picture written.
  using OnWritten = std::function<void(const std::string& path, const Page& page)>;

  // Throws PreviewError when there is no console font or the folder cannot be made.
  PngPages(std::string dir, int dpi, OnWritten on_written = {}, PrintOffset offset = {});

  void Draw(const Page& page) override;
  std::string Name() const override { return dir_; }

 private:
  std::string dir_;
  PsfFont font_;
  Rasteriser rasteriser_;
  LabelFolder folder_;
  OnWritten on_written_;
};

// --offset on tractor-feed pictures: where the print head starts.
PrintOffset PrintHeadOffset(const stock::Placement& placement);

// The printer of --printer=png:DIR: the labels as pictures instead of print.
// Throws PreviewError with a message for the user.
std::unique_ptr<escp::PagePrinter> MakePngPrinter(const std::string& dir, PrinterModel model,
                                                  PrintOffset offset = {});

}  // namespace vep::preview
