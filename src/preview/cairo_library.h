#pragma once

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "base/open_result.h"

namespace vep::preview {

// The functions of cairo (with its PDF and FreeType parts) that draw labels on
// sheets and as PDF.
// clang-format off
#define VEP_CAIRO_FUNCTIONS(X) \
  X(cairo_arc) X(cairo_clip) X(cairo_close_path) X(cairo_create) X(cairo_destroy) X(cairo_fill) X(cairo_font_extents) \
  X(cairo_font_face_destroy) X(cairo_font_options_create) X(cairo_font_options_destroy) \
  X(cairo_font_options_set_hint_metrics) X(cairo_font_options_set_hint_style) \
  X(cairo_ft_font_face_create_for_pattern) X(cairo_image_surface_create) \
  X(cairo_image_surface_get_data) X(cairo_image_surface_get_height) \
  X(cairo_image_surface_get_stride) X(cairo_image_surface_get_width) X(cairo_matrix_init_scale) \
  X(cairo_line_to) X(cairo_move_to) X(cairo_new_sub_path) X(cairo_paint) X(cairo_pdf_surface_create_for_stream) \
  X(cairo_pdf_surface_set_metadata) X(cairo_pdf_surface_set_size) X(cairo_rectangle) \
  X(cairo_restore) X(cairo_save) X(cairo_scale) X(cairo_set_font_face) X(cairo_set_font_matrix) \
  X(cairo_set_font_options) X(cairo_set_font_size) X(cairo_set_line_width) \
  X(cairo_set_source_rgb) X(cairo_set_source_rgba) X(cairo_show_page) X(cairo_show_text) \
  X(cairo_status) X(cairo_status_to_string) X(cairo_stroke) X(cairo_surface_destroy) \
  X(cairo_surface_finish) X(cairo_surface_flush) X(cairo_surface_status) X(cairo_text_extents) \
  X(cairo_translate)
// The functions of fontconfig that find the monospaced font.
#define VEP_FONTCONFIG_FUNCTIONS(X) \
  X(FcConfigSubstitute) X(FcDefaultSubstitute) X(FcFontMatch) X(FcPatternAddInteger) \
  X(FcPatternAddString) X(FcPatternCreate) X(FcPatternDestroy) X(FcPatternGetString)
// clang-format on

// cairo and fontconfig, loaded when labels are first drawn on a sheet or as
// PDF: a run that prints bytes or draws tractor labels as pictures never loads
// them, nor the pixman, FreeType and X libraries they pull in.
struct CairoLibrary {
#define VEP_CAIRO_POINTER(name) decltype(&::name) name = nullptr;
  VEP_CAIRO_FUNCTIONS(VEP_CAIRO_POINTER)
  VEP_FONTCONFIG_FUNCTIONS(VEP_CAIRO_POINTER)
#undef VEP_CAIRO_POINTER
};

// The loaded libraries, the same every call, or what is missing when one
// cannot be loaded, as in "libcairo (Debian package libcairo2)".
pc::OpenResult<const CairoLibrary&> LoadCairoLibrary();

}  // namespace vep::preview
