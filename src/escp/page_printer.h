#pragma once

#include <memory>
#include <string>

#include "escp/escp_interpreter.h"
#include "escp/page_drawer.h"
#include "pc/printer_port.h"

namespace vep::escp {

// A printer that lays the bytes out as an FX or LQ printer does and hands
// every finished page to a drawer; what is left on the last page is drawn at
// Close(). A stream that runs away is stopped after kMaxPages pages. Every
// byte is taken; the bytes of a page that could not be drawn, or was one too
// many, are lost, which LostBytes and LastError tell.
class PagePrinter : public pc::PrinterSink {
 public:
  static constexpr long kMaxPages = 10000;

  PagePrinter(PrinterModel model, std::unique_ptr<PageDrawer> drawer);
  ~PagePrinter() override;
  PagePrinter(const PagePrinter&) = delete;
  PagePrinter& operator=(const PagePrinter&) = delete;

  pc::PrinterWrite Write(std::string_view bytes) override;
  std::string Name() const override { return drawer_->Name(); }
  std::uint64_t LostBytes() const override { return lost_bytes_; }
  std::string LastError() const override { return error_; }
  void EndJob() override;
  void Close() override;

  const PageDrawer& drawer() const { return *drawer_; }
  long pages() const { return pages_; }

 private:
  void DrawFinishedPages();
  // Runs a drawer's EndJob or Close; when it fails, the pages it held are lost.
  template <typename Step>
  void Deliver(Step step);

  EscpInterpreter interpreter_;
  std::unique_ptr<PageDrawer> drawer_;
  long pages_ = 0;
  // Bytes given since the last page was taken: the bytes of the next page.
  std::uint64_t page_bytes_ = 0;
  // Bytes of the pages the drawer holds.
  std::uint64_t held_bytes_ = 0;
  std::uint64_t lost_bytes_ = 0;
  bool closed_ = false;
  std::string error_;
};

}  // namespace vep::escp
