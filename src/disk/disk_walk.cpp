#include "disk/disk_walk.h"

#include "base/read_watch.h"
#include "disk/dos_services.h"

namespace vep::disk {

namespace {

class Walk {
 public:
  Walk(Run& run, const std::string& drive_spec, SurveyObserver& observer)
      : run_(run),
        observer_(observer),
        letter_(drive_spec.substr(0, 1)),
        pattern_(drive_spec.size() > 2 ? drive_spec.substr(2) : "") {
    result_.drive_letter = letter_;
  }

  WalkOutcome Go();

 private:
  // False when the observer or an Esc during a read stopped the walk.
  bool Directory(int level);
  // The watch of the walk's reads of the diskette.
  bool ReadGoesOn();
  void BackToStart() { ReturnToStart(run_, saved_directory_, saved_drive_, letter_); }
  void MeasureSpace();

  Run& run_;
  SurveyObserver& observer_;
  std::string letter_;
  std::string pattern_;
  std::string saved_directory_;
  int saved_drive_ = 0;
  std::string path_;   // shared by every level, as the walk reads it
  SurveyedFile file_;  // the file told of, filled afresh for each
  SurveyResult result_;
  pc::ReadWatch esc_ = EscStopsReading(run_);
  bool stopped_ = false;  // a read, by an Esc
};

// The diskette's reads that keep the walk waiting (a libdsk reader slow on a
// damaged image) answer keys as the drive selection does; an Esc then ends
// the walk where it stands.
bool Walk::ReadGoesOn() {
  if (esc_()) return true;
  stopped_ = true;
  return false;
}

bool Walk::Directory(int level) {
  // The root is level 5 and each step down adds 5, as the program has always
  // counted: above 45 is the ninth level below the root, which is counted but
  // not walked, so "Too many levels" stands where users have always seen it.
  if (level > 45) {
    observer_.TooDeep();
    return true;
  }
  path_ = CurrentDirectory(run_, "");
  // One search gives what counting and listing the files, then the
  // subdirectories, would: the directory is read once.
  const DirectoryEntries here = ReadDirectory(run_, pattern_);
  file_.directory = path_;
  for (const pc::DirEntry* entry : here.files) {
    file_.name = pc::FoundName(*entry).View();
    file_.size = entry->size;
    file_.date = entry->date;
    file_.time = entry->time;
    file_.attributes = entry->attributes;
    ++result_.file_count;
    if (!observer_.FileFound(result_, file_)) return false;
  }
  if (!observer_.FilesListed(result_)) return false;

  if (here.subdirectories.empty()) return true;
  result_.directory_count += static_cast<int>(here.subdirectories.size());
  for (const pc::DirEntry* subdirectory : here.subdirectories) {
    file_.name = pc::FoundName(*subdirectory).View();
    file_.size = 0;
    file_.date = subdirectory->date;
    file_.time = subdirectory->time;
    file_.attributes = subdirectory->attributes;
    observer_.DirectoryFound(file_);
  }
  const std::string prefix = path_.empty() ? "\\" : "\\" + path_ + "\\";
  for (const pc::DirEntry* subdirectory : here.subdirectories) {
    // A directory that cannot be entered (the diskette gone, a folder
    // removed meanwhile) is skipped: walking on where we stand would count this
    // directory's files and subdirectories a second time.
    const bool entered =
        ChangeDirectory(run_, prefix + std::string(pc::FoundName(*subdirectory).View()));
    if (stopped_ || (entered && !Directory(level + 5))) return false;
  }
  return true;
}

void Walk::MeasureSpace() { result_.space = DiskSpace(run_, letter_); }

WalkOutcome Walk::Go() {
  const pc::WatchedReads watched([this] { return ReadGoesOn(); });
  observer_.Starting();
  saved_directory_ = CurrentDirectory(run_, letter_);
  saved_drive_ = CurrentDrive(run_);
  if (!letter_.empty()) SelectDrive(run_, letter_);
  ChangeDirectory(run_, "\\");
  if (!Directory(5)) {
    BackToStart();
    return WalkOutcome{result_, WalkEnd::kStoppedInWalk};
  }
  if (!observer_.Walked(result_)) {
    BackToStart();
    return WalkOutcome{result_, WalkEnd::kStoppedWhenWalked};
  }
  ChangeDirectory(run_, "\\");
  observer_.AtRoot();
  BackToStart();
  observer_.Counted(result_);
  MeasureSpace();
  observer_.Measured(result_);
  return WalkOutcome{result_, WalkEnd::kComplete};
}

}  // namespace

WalkOutcome WalkDisk(Run& run, const std::string& drive_spec, SurveyObserver& observer) {
  return Walk(run, drive_spec, observer).Go();
}

}  // namespace vep::disk
