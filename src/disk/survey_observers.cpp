/*
 * Passes each survey step on to a list of observers held as plain pointers, so they must outlive
 * this object. Steps that answer whether to go on merge their answers in Each; steps without an
 * answer have nothing to merge.
 */
#include "disk/survey_observers.h"

namespace vep::disk {

SurveyObservers::SurveyObservers(std::initializer_list<SurveyObserver*> observers) {
  for (SurveyObserver* observer : observers) {
    if (observer != nullptr) observers_.push_back(observer);
  }
}

template <typename Step>
bool SurveyObservers::Each(Step step) {
  bool go_on = true;
  // There is no early exit: if the first of two observers returns false, the second is still
  // called and the result is false. An empty list gives true.
  for (SurveyObserver* observer : observers_) {
    if (!step(*observer)) go_on = false;
  }
  return go_on;
}

void SurveyObservers::Starting() {
  // The comma operator supplies the true that Each needs from a void step.
  Each([](SurveyObserver& o) { return o.Starting(), true; });
}

void SurveyObservers::TooDeep() {
  Each([](SurveyObserver& o) { return o.TooDeep(), true; });
}

bool SurveyObservers::FileFound(const SurveyResult& result, const SurveyedFile& file) {
  return Each([&](SurveyObserver& o) { return o.FileFound(result, file); });
}

bool SurveyObservers::FilesListed(const SurveyResult& result) {
  return Each([&](SurveyObserver& o) { return o.FilesListed(result); });
}

void SurveyObservers::DirectoryFound(const SurveyedFile& directory) {
  for (SurveyObserver* o : observers_) o->DirectoryFound(directory);
}

bool SurveyObservers::Walked(const SurveyResult& result) {
  return Each([&](SurveyObserver& o) { return o.Walked(result); });
}

void SurveyObservers::AtRoot() {
  Each([](SurveyObserver& o) { return o.AtRoot(), true; });
}

void SurveyObservers::Counted(const SurveyResult& result) {
  Each([&](SurveyObserver& o) { return o.Counted(result), true; });
}

void SurveyObservers::Measured(const SurveyResult& result) {
  Each([&](SurveyObserver& o) { return o.Measured(result), true; });
}

}  // namespace vep::disk
