#pragma once

#include <string>

#include "escp/page.h"

namespace vep::escp {

// Where finished pages go to be drawn: label pictures, a PDF. Draw throws an
// exception derived from std::runtime_error, with a message for the user,
// when a page cannot be drawn.
class PageDrawer {
 public:
  virtual ~PageDrawer() = default;
  virtual void Draw(const Page& page) = 0;
  // A print job is over: a drawer that makes one document a job ends it now.
  virtual void EndJob() {}
  // No page follows; what was drawn is made complete.
  virtual void Close() {}
  // Whether pages drawn are still held, not yet written out (a sheet not yet
  // full, a document not yet made).
  virtual bool Holds() const { return false; }
  // Where the pages go, for messages.
  virtual std::string Name() const = 0;
  // What the user should know of the pages drawn once printing is over; empty
  // when nothing.
  virtual std::string Remark() const { return ""; }
};

}  // namespace vep::escp
