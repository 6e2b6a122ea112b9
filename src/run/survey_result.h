#pragma once

#include <cstdint>
#include <string>

#include "media/volume.h"

namespace vep {

// One ordinary file the survey found, as DOS reports it (names in code page
// 437).
struct SurveyedFile {
  std::string directory;  // from the root, without drive and leading "\"; "" in the root
  std::string name;       // the short name with its dot, "README.TXT"
  std::uint32_t size = 0;
  std::uint16_t date = 0;  // DOS date word: year - 1980, month, day
  std::uint16_t time = 0;  // DOS time word: hours, minutes, seconds / 2
  std::uint8_t attributes = 0;
};

// What the survey found on a diskette, apart from what it shows. The files
// themselves go to the observer one by one (FileFound): one that needs them
// all keeps them, so a survey of a large tree holds none of them.
struct SurveyResult {
  std::string drive_letter;
  int file_count = 0;
  int directory_count = 0;
  pc::VolumeSpace space;

  bool Blank() const { return file_count == 0 && directory_count == 0; }
};

// Follows a survey as it goes. The walk calls these in this order: Starting,
// FileFound, FilesListed, DirectoryFound and TooDeep during the walk,
// Walked, AtRoot, Counted, Measured. FileFound, FilesListed and Walked return
// false to end the survey there: the walk then puts drive and directory back
// and returns.
class SurveyObserver {
 public:
  virtual ~SurveyObserver() = default;
  // Before the first DOS call.
  virtual void Starting() {}
  // A directory too deep to be walked.
  virtual void TooDeep() {}
  // The file just found, counted in result; its directory is from the root.
  virtual bool FileFound(const SurveyResult& /*result*/, const SurveyedFile& /*file*/) {
    return true;
  }
  // A subdirectory counted, told of as a file is (its name in `name`).
  virtual void DirectoryFound(const SurveyedFile& /*directory*/) {}
  // A directory's files are all found, also when it has none.
  virtual bool FilesListed(const SurveyResult& /*result*/) { return true; }
  // The tree is walked; the surveyed drive is current, in some directory.
  virtual bool Walked(const SurveyResult& /*result*/) { return true; }
  // The surveyed drive is current, in its root directory.
  virtual void AtRoot() {}
  // Drive and directory are back as they were; the counts are final.
  virtual void Counted(const SurveyResult& /*result*/) {}
  // The disk space is known: the survey is complete.
  virtual void Measured(const SurveyResult& /*result*/) {}
};

}  // namespace vep
