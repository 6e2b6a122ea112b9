#pragma once

#include <initializer_list>
#include <vector>

#include "run/survey_result.h"

namespace vep::disk {

// Tells each of several observers of every step of a survey, in the order
// given. A step one of them ends (returns false) is still told to the others
// after it; the survey ends there.
class SurveyObservers : public SurveyObserver {
 public:
  // Null observers are left out.
  explicit SurveyObservers(std::initializer_list<SurveyObserver*> observers);

  void Starting() override;
  void TooDeep() override;
  bool FileFound(const SurveyResult& result, const SurveyedFile& file) override;
  bool FilesListed(const SurveyResult& result) override;
  void DirectoryFound(const SurveyedFile& directory) override;
  bool Walked(const SurveyResult& result) override;
  void AtRoot() override;
  void Counted(const SurveyResult& result) override;
  void Measured(const SurveyResult& result) override;

 private:
  // Calls step for each observer: whether every one went on.
  template <typename Step>
  bool Each(Step step);

  std::vector<SurveyObserver*> observers_;
};

}  // namespace vep::disk
