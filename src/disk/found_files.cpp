#include "disk/found_files.h"

namespace vep::disk {

std::vector<SurveyedFile> FindFiles(Run& run, const std::string& pattern, int count) {
  std::vector<SurveyedFile> files;
  // As every search of the DOS services: a step boundary first, then the
  // transfer area of its own.
  run.pc.Step();
  pc::Dos& dos = run.pc.dos();
  pc::TransferArea area{};
  dos.SetTransferArea(&area);
  for (bool found = dos.FindFirst(pattern, 0); found; found = dos.FindNext()) {
    if (static_cast<int>(files.size()) >= count) continue;
    pc::Found f = pc::GetFound(area);
    files.push_back(SurveyedFile{"", std::move(f.name), f.size, f.date, f.time, f.attributes});
  }
  dos.SetTransferArea(nullptr);
  return files;
}

}  // namespace vep::disk
