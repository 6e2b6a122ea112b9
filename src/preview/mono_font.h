#pragma once

#include <string_view>

#include "preview/cairo_library.h"

namespace vep::preview {

// The monospaced TrueType faces real text is drawn in, found by fontconfig:
// DejaVu Sans Mono, which covers code page 437, and its bold face for double
// strike. Loads cairo and fontconfig, which everything drawn in the faces
// calls through cairo(). Throws PreviewError naming the package when there is
// no font or no library for `drawing` (what is drawn, as in "PDF").
class MonoFont {
 public:
  explicit MonoFont(std::string_view drawing);
  ~MonoFont();
  MonoFont(const MonoFont&) = delete;
  MonoFont& operator=(const MonoFont&) = delete;

  const CairoLibrary& cairo() const { return cairo_; }
  cairo_font_face_t* face(bool bold) const { return bold ? bold_ : regular_; }
  // Of a face at size 1: ascent + descent and the advance of every character.
  double height() const { return height_; }
  double ascent() const { return ascent_; }
  double advance() const { return advance_; }

 private:
  const CairoLibrary& cairo_;
  cairo_font_face_t* regular_ = nullptr;
  cairo_font_face_t* bold_ = nullptr;
  double height_ = 1;
  double ascent_ = 1;
  double advance_ = 0.6;
};

}  // namespace vep::preview
