#pragma once

#include <cups/cups.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vep::test {

// A fresh directory for a scheduler, with a short path: its socket's path
// must fit sun_path.
std::filesystem::path SchedulerDir();

struct QueuedJob {
  int id;
  ipp_jstate_t state;
  std::string format;
};

// A cupsd of the test's own. Its configuration, spool and logs live in a
// temporary directory, it listens only on a socket there, and its queues print
// through a backend that copies every job to a file named after the job's id,
// so a test sees exactly the bytes that reached the printer. Queue "vep-test"
// has a driver that replaces whatever it is given to filter, as a real
// printer driver would rewrite ESC/P; "vep-closed" refuses jobs. "vep-letter"
// and "vep-a4" print PDF as a real queue does, through cups-filters' pdftopdf,
// on their default paper unless a job asks for another.
class PrivateScheduler {
 public:
  explicit PrivateScheduler(std::filesystem::path dir);
  ~PrivateScheduler();
  PrivateScheduler(const PrivateScheduler&) = delete;
  PrivateScheduler& operator=(const PrivateScheduler&) = delete;

  // Whether the PDF queues can print: pdftopdf is installed. Empty when they
  // can, else why not.
  static std::string WhyNoPdfQueues();

  std::string Socket() const { return (dir_ / "cups.sock").string(); }
  bool Running() const { return running_; }
  std::string Log() const;
  std::string JobBytes(const std::string& queue, int job_id) const;
  // Where the bytes of a job that reached the printer are.
  std::string JobFile(const std::string& queue, int job_id) const;

  // The finished jobs of a queue, oldest first, once there are `count` of them.
  std::vector<QueuedJob> WaitForFinishedJobs(const std::string& queue, std::size_t count) const;
  // Every job the queue has, waiting, printing or done.
  std::vector<QueuedJob> AllJobs(const std::string& queue) const;
  // A job's attribute as ipptool shows it ("na_letter_8.5x11in", "false");
  // empty when the job has none.
  std::string JobAttribute(int job_id, const std::string& name) const;

  // As `cupsreject QUEUE` would.
  void RejectJobs(const std::string& queue) const;

 private:
  void Configure() const;
  std::string Queue(const std::string& name, bool accepting) const;
  void Start();
  http_t* Connect() const;
  std::vector<QueuedJob> Jobs(const std::string& queue, int which) const;

  std::filesystem::path dir_;
  pid_t pid_ = -1;
  bool running_ = false;
};

}  // namespace vep::test
