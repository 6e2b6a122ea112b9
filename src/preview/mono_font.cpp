/*
 * Finds the regular and bold faces through fontconfig and measures the regular one once, so that
 * text can be laid out by scaling the stored numbers. The constructor loads the library, looks up
 * both faces, then measures. It throws if either of the first two steps fails, so a finished
 * object holds both faces until its destructor releases them.
 */
#include "preview/mono_font.h"

#include <string>

#include "preview/preview_error.h"

namespace vep::preview {

namespace {

constexpr const char* kFamily = "DejaVu Sans Mono";

// The face fontconfig gives for the family, when it is that family.
cairo_font_face_t* FindFace(const CairoLibrary& c, int weight) {
  FcPattern* pattern = c.FcPatternCreate();
  c.FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
  c.FcPatternAddInteger(pattern, FC_WEIGHT, weight);
  c.FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  c.FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // fontconfig answers with its nearest font even when the family is not installed, so a match
  // alone proves nothing and the family name is compared below.
  FcPattern* match = c.FcFontMatch(nullptr, pattern, &result);
  c.FcPatternDestroy(pattern);
  if (match == nullptr) return nullptr;
  FcChar8* family = nullptr;
  cairo_font_face_t* face = nullptr;
  if (c.FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
      std::string(reinterpret_cast<const char*>(family)) == kFamily) {
    face = c.cairo_ft_font_face_create_for_pattern(match);
  }
  // The family string belongs to match and must not be read after this.
  c.FcPatternDestroy(match);
  return face;
}

const CairoLibrary& Load(std::string_view drawing) {
  const pc::OpenResult<const CairoLibrary&> library = LoadCairoLibrary();
  if (!library) {
    throw PreviewError("drawing " + std::string(drawing) + " needs " + library.Reason());
  }
  return *library;
}

}  // namespace

MonoFont::MonoFont(std::string_view drawing) : cairo_(Load(drawing)) {
  const CairoLibrary& c = cairo_;
  regular_ = FindFace(c, FC_WEIGHT_REGULAR);
  bold_ = FindFace(c, FC_WEIGHT_BOLD);
  if (regular_ == nullptr || bold_ == nullptr) {
    // The destructor does not run when a constructor throws, so a face that was found is released
    // here.
    if (regular_ != nullptr) c.cairo_font_face_destroy(regular_);
    if (bold_ != nullptr) c.cairo_font_face_destroy(bold_);
    throw PreviewError(std::string("fontconfig finds no ") + kFamily +
                       " (install the Debian package fonts-dejavu-core)");
  }
  cairo_surface_t* surface = c.cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = c.cairo_create(surface);
  // Unhinted, so that the metrics are the font's own and not whole pixels.
  cairo_font_options_t* options = c.cairo_font_options_create();
  c.cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  c.cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  c.cairo_set_font_options(cr, options);
  c.cairo_font_options_destroy(options);
  c.cairo_set_font_face(cr, regular_);
  // At size 1 the metrics are factors: an advance of 0.6 gives 7.2 at size 12.
  c.cairo_set_font_size(cr, 1);
  cairo_font_extents_t extents;
  c.cairo_font_extents(cr, &extents);
  cairo_text_extents_t text;
  c.cairo_text_extents(cr, "M", &text);
  c.cairo_destroy(cr);
  c.cairo_surface_destroy(surface);
  ascent_ = extents.ascent;
  // Without the font's line gap, which extents.height may include.
  height_ = extents.ascent + extents.descent;
  advance_ = text.x_advance;
}

MonoFont::~MonoFont() {
  const CairoLibrary& c = cairo_;
  c.cairo_font_face_destroy(regular_);
  c.cairo_font_face_destroy(bold_);
}

}  // namespace vep::preview
