#include "preview/mono_font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <string>

#include "preview/preview_error.h"

namespace vep::preview {

namespace {

constexpr const char* kFamily = "DejaVu Sans Mono";

// The face fontconfig gives for the family, when it is that family.
cairo_font_face_t* FindFace(int weight) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
  FcPatternAddInteger(pattern, FC_WEIGHT, weight);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return nullptr;
  FcChar8* family = nullptr;
  cairo_font_face_t* face = nullptr;
  if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
      std::string(reinterpret_cast<const char*>(family)) == kFamily) {
    face = cairo_ft_font_face_create_for_pattern(match);
  }
  FcPatternDestroy(match);
  return face;
}

}  // namespace

MonoFont::MonoFont() {
  regular_ = FindFace(FC_WEIGHT_REGULAR);
  bold_ = FindFace(FC_WEIGHT_BOLD);
  if (regular_ == nullptr || bold_ == nullptr) {
    if (regular_ != nullptr) cairo_font_face_destroy(regular_);
    if (bold_ != nullptr) cairo_font_face_destroy(bold_);
    throw PreviewError(std::string("fontconfig finds no ") + kFamily +
                       " (install the Debian package fonts-dejavu-core)");
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  // Unhinted, so that the metrics are the font's own and not whole pixels.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  cairo_set_font_face(cr, regular_);
  cairo_set_font_size(cr, 1);
  cairo_font_extents_t extents;
  cairo_font_extents(cr, &extents);
  cairo_text_extents_t text;
  cairo_text_extents(cr, "M", &text);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  ascent_ = extents.ascent;
  height_ = extents.ascent + extents.descent;
  advance_ = text.x_advance;
}

MonoFont::~MonoFont() {
  cairo_font_face_destroy(regular_);
  cairo_font_face_destroy(bold_);
}

}  // namespace vep::preview
