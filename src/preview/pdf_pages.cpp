/*
 * Collects label pages and renders them to a PDF in memory, which goes to the output only once it
 * is complete. Draw() stores a page and marks it undelivered; EndJob() and Close() then lead to
 * Deliver(), which renders the stored pages and hands the result on. The renewal mode decides
 * whether the pages stay for the next rendering.
 */
#include "preview/pdf_pages.h"

#include <utility>

#include "preview/label_painter.h"
#include "preview/preview_error.h"
#include "preview/sheet_layout.h"
#include "stock/sheet_options.h"

namespace vep::preview {

namespace {

cairo_status_t AppendPdf(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string RenderPdf(const std::vector<escp::Page>& pages, const stock::Stock& stock,
                      const stock::Placement& placement, int first_slot, const MonoFont& font) {
  const CairoLibrary& c = font.cairo();
  const std::vector<PlacedLabel> placed = PlaceLabels(pages, stock, placement, first_slot);
  std::string pdf;
  if (placed.empty()) return pdf;
  cairo_surface_t* surface = c.cairo_pdf_surface_create_for_stream(
      AppendPdf, &pdf, placed.front().sheet_width, placed.front().sheet_height);
  c.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "Diskette labels");
  c.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "vep");
  cairo_t* cr = c.cairo_create(surface);
  // No page is begun yet, so the first label sets up its sheet without showing one. Labels on
  // sheets 0, 0, 1 show one page in the loop and the last after it.
  int sheet = -1;
  for (const PlacedLabel& p : placed) {
    if (p.sheet != sheet) {
      if (sheet >= 0) c.cairo_show_page(cr);
      // cairo takes a new size only before anything is drawn on the page, so this comes after
      // cairo_show_page and before the outlines.
      if (!stock.sheet()) c.cairo_pdf_surface_set_size(surface, p.sheet_width, p.sheet_height);
      sheet = p.sheet;
      if (placement.outlines) StrokeOutlines(c, cr, stock, SheetOutlines(p, stock, placement));
      if (placement.crop_marks) StrokeCropMarks(c, cr, stock, placement);
    }
    PaintPrint(cr, font, *p.page, p.transform, p.label);
  }
  c.cairo_show_page(cr);
  const cairo_status_t status = c.cairo_status(cr);
  c.cairo_destroy(cr);
  // Finishing writes the rest of the document through AppendPdf: pdf is whole only after this, and
  // errors in that writing show in the surface's status.
  c.cairo_surface_finish(surface);
  const cairo_status_t finished = c.cairo_surface_status(surface);
  c.cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS) {
    throw PreviewError(
        std::string("cannot draw the PDF: ") +
        c.cairo_status_to_string(status != CAIRO_STATUS_SUCCESS ? status : finished));
  }
  return pdf;
}

PdfPages::PdfPages(stock::Stock stock, stock::Placement placement,
                   std::unique_ptr<PdfOutput> output, Renew renew)
    : stock_(std::move(stock)),
      placement_(placement),
      output_(std::move(output)),
      renew_(renew),
      font_("PDF"),
      first_slot_(placement_.first - 1) {}

void PdfPages::Draw(const escp::Page& page) {
  pages_.push_back(page);
  delivered_ = false;
}

void PdfPages::EndJob() {
  if (!delivered_ && renew_ != Renew::kAtClose) Deliver();
}

void PdfPages::Close() {
  if (!delivered_) Deliver();
}

void PdfPages::Deliver() {
  delivered_ = true;
  const std::string pdf = RenderPdf(pages_, stock_, placement_, first_slot_, font_);
  // Counted before pages_ is cleared. With placement_.first 3 and five labels, this is 2 + 5 = 7.
  end_slot_ = first_slot_ + static_cast<int>(pages_.size());
  if (renew_ == Renew::kEachJob) {
    pages_.clear();
    first_slot_ = 0;
  }
  output_->Deliver(pdf);
}

std::string PdfPages::Remark() const { return stock::SheetLeft(stock_, end_slot_); }

}  // namespace vep::preview
