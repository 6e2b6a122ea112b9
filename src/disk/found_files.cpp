#include "disk/found_files.h"

namespace vep::disk {

void FindFiles(Run& run, const std::string& pattern, int count,
               const std::function<bool(SurveyedFile&&)>& each) {
  // As every search of the DOS services: a step boundary first, then the
  // transfer area of its own, set again before each step of the search since
  // each may search too.
  run.pc.Step();
  pc::Dos& dos = run.pc.dos();
  pc::TransferArea area{};
  struct Unset {
    pc::Dos& dos;
    ~Unset() { dos.SetTransferArea(nullptr); }
  } unset{dos};
  dos.SetTransferArea(&area);
  int given = 0;
  for (bool found = dos.FindFirst(pattern, 0); found; found = dos.FindNext()) {
    if (given >= count) continue;
    ++given;
    pc::Found f = pc::GetFound(area);
    if (!each(SurveyedFile{"", std::move(f.name), f.size, f.date, f.time, f.attributes})) return;
    dos.SetTransferArea(&area);
  }
}

}  // namespace vep::disk
