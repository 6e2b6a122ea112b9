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

  // Every byte is taken; a picture that cannot be written loses the bytes
  // that made it, which LostBytes and LastError tell.
  pc::PrinterWrite Write(std::string_view bytes) override;
  std::string Name() const override { return dir_; }
  std::uint64_t LostBytes() const override { return lost_bytes_; }
  // Why a picture was not written, the latest failure; empty while none failed.
  std::string LastError() const override { return error_; }
  void Close() override;

 private:
  void WriteFinishedPages();

  std::string dir_;
  PsfFont font_;
  Rasteriser rasteriser_;
  LabelFolder folder_;
  EscpInterpreter interpreter_;
  // Bytes given since the last page was taken: the bytes of the next picture.
  std::uint64_t page_bytes_ = 0;
  std::uint64_t lost_bytes_ = 0;
  std::string error_;
};

// The sink of --printer=png:DIR. Throws PreviewError with a message for the user.
std::unique_ptr<pc::PrinterSink> MakePngPrinter(const std::string& dir, PrinterModel model);

}  // namespace vep::preview
