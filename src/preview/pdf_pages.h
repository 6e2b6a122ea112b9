#pragma once

#include <memory>
#include <string>
#include <vector>

#include "escp/page_drawer.h"
#include "preview/mono_font.h"
#include "stock/placement.h"
#include "stock/stock.h"

namespace vep::preview {

// Where a finished PDF goes: a file, a print queue.
class PdfOutput {
 public:
  virtual ~PdfOutput() = default;
  // Throws PreviewError when the PDF cannot be delivered.
  virtual void Deliver(const std::string& pdf) = 0;
  virtual std::string Name() const = 0;
};

// Draws the labels as PDF on the stock: real text, exact rules, the labels
// in the rectangles of the sheets in order, a new page when a sheet is full.
// When a document holds the whole run it can be made whole after every print
// job, written anew (a file through a temporary one), so that it is complete
// whenever the program stops; that costs a drawing of every label so far, so
// a run without a user (a batch) makes it at Close() alone. A print queue
// takes a document a print job instead: the user takes the sheets out of the
// printer, so the next job begins on a fresh sheet.
class PdfPages : public escp::PageDrawer {
 public:
  enum class Renew {
    kAfterEveryJob,  // the whole run, made anew after every print job
    kAtClose,        // the whole run, made once at the end
    kEachJob,        // each print job a document of its own
  };

  // Throws PreviewError when there is no monospaced font.
  PdfPages(stock::Stock stock, stock::Placement placement, std::unique_ptr<PdfOutput> output,
           Renew renew = Renew::kAtClose);

  void Draw(const escp::Page& page) override;
  void EndJob() override;
  void Close() override;
  std::string Name() const override { return output_->Name(); }
  bool Holds() const override { return !delivered_; }
  // The labels the last sheet made has left, and the --first that uses them.
  std::string Remark() const override;

 private:
  void Deliver();

  stock::Stock stock_;
  stock::Placement placement_;
  std::unique_ptr<PdfOutput> output_;
  Renew renew_;
  MonoFont font_;
  std::vector<escp::Page> pages_;
  bool delivered_ = true;
  int first_slot_;
  int end_slot_ = 0;  // the slot after the last label made, from 0
};

// The PDF of these labels on the stock.
std::string RenderPdf(const std::vector<escp::Page>& pages, const stock::Stock& stock,
                      const stock::Placement& placement, int first_slot, const MonoFont& font);

}  // namespace vep::preview
