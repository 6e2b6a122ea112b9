#pragma once

#include <vector>

#include "run/run.h"

namespace vep::disk {

// Builds what a survey leaves in the run, and shows nothing: the summary
// (drive letter, counts, disk space), the file list (the first 750 files
// found), the file rows (sorted and stacked as the settings say) and the note
// lines of the root's THISDISK.TXT. The screen survey and --survey both build
// with it. A blank disk ends the survey when walked: nothing to arrange.
class SurveyData : public SurveyObserver {
 public:
  // kept, when given, receives every file and directory found, in walk order
  // (what a catalogue marks as on the label).
  explicit SurveyData(Run& run, std::vector<SurveyedFile>* kept = nullptr)
      : run_(run), kept_(kept) {}

  void Starting() override;
  bool FileFound(const SurveyResult& result, const SurveyedFile& file) override;
  void DirectoryFound(const SurveyedFile& directory) override {
    if (kept_ != nullptr) kept_->push_back(directory);
  }
  bool Walked(const SurveyResult& result) override;
  void AtRoot() override;
  void Measured(const SurveyResult& result) override;

 private:
  Run& run_;
  std::vector<SurveyedFile>* kept_;
};

}  // namespace vep::disk
