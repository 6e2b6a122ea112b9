#pragma once

#include <memory>
#include <string>

#include "pc/printer_port.h"
#include "preview/escp_interpreter.h"
#include "preview/label_folder.h"
#include "preview/psf_font.h"
#include "preview/rasteriser.h"

namespace vep::preview {

// A printer that draws the labels instead of printing them: every page the
// stream finishes becomes the next label-NNN.png in a folder, and what is
// left on the last page is drawn at Close().
class PngPrinter : public pc::PrinterSink {
 public:
  // Throws PreviewError when there is no console font or the folder cannot be made.
  PngPrinter(std::string dir, PrinterModel model);
  ~PngPrinter() override;
  PngPrinter(const PngPrinter&) = delete;
  PngPrinter& operator=(const PngPrinter&) = delete;

  // Every byte is taken; kIoError when the page it finished could not be written.
  pc::PrinterStatus Put(std::uint8_t byte) override;
  std::string Name() const override { return dir_; }
  void Close() override;

  // Why a picture was not written, the latest failure; empty while none failed.
  const std::string& error() const { return error_; }

 private:
  bool WriteFinishedPages();

  std::string dir_;
  PsfFont font_;
  Rasteriser rasteriser_;
  LabelFolder folder_;
  EscpInterpreter interpreter_;
  std::string error_;
};

// The sink of --printer=png:DIR. Throws PreviewError with a message for the user.
std::unique_ptr<pc::PrinterSink> MakePngPrinter(const std::string& dir, PrinterModel model);

}  // namespace vep::preview
