#pragma once

#include <string>

namespace vep::test {

// An LDBS copy (libdsk's block store) of the raw image at raw, made at path
// by dsktrans, whose chain of used blocks runs round in a loop: libdsk reads
// its sectors, then spins for ever closing it. Throws when a tool fails.
void BuildLoopedLdbs(const std::string& raw, const std::string& path);

}  // namespace vep::test
