/*
 * Hands the path straight to FileSource and passes on its result.
 */
#include "pc/open_image.h"

#include "pc/file_source.h"

namespace pc {

OpenResult<ImageSource> OpenImage(const std::string& path) { return FileSource::Open(path); }

}  // namespace pc
