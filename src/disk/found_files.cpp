#include "disk/found_files.h"

#include <cstring>

namespace vep::disk {

namespace {

std::uint16_t Word(const pc::TransferArea& area, std::size_t at) {
  return static_cast<std::uint16_t>(area[at] | area[at + 1] << 8);
}

SurveyedFile Found(const pc::TransferArea& area) {
  SurveyedFile file;
  const auto* name = reinterpret_cast<const char*>(area.data() + pc::found::kName);
  file.name.assign(name, ::strnlen(name, 13));
  for (std::size_t i = 4; i-- > 0;) file.size = file.size << 8 | area[pc::found::kSize + i];
  file.date = Word(area, pc::found::kDate);
  file.time = Word(area, pc::found::kTime);
  file.attributes = area[pc::found::kAttributes];
  return file;
}

}  // namespace

std::vector<SurveyedFile> FindFiles(Run& run, const std::string& pattern, int count) {
  std::vector<SurveyedFile> files;
  pc::Dos& dos = run.pc.dos();
  pc::TransferArea area{};
  dos.SetTransferArea(&area);
  for (bool found = dos.FindFirst(pattern, 0); found; found = dos.FindNext()) {
    if (static_cast<int>(files.size()) < count) files.push_back(Found(area));
  }
  dos.SetTransferArea(nullptr);
  return files;
}

}  // namespace vep::disk
