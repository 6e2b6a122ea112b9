#pragma once

#include <chrono>
#include <stdexcept>

namespace pc {

struct Date {
  int year = 1980;
  int month = 1;
  int day = 1;
};

// Every wait of the program goes through the clock, so tests run whole flows
// on virtual time.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() = 0;  // seconds since an arbitrary start
  virtual void Sleep(double seconds) = 0;
  virtual Date Today() = 0;
};

class RealClock : public Clock {
 public:
  RealClock();
  double Now() override;
  void Sleep(double seconds) override;
  Date Today() override;

 private:
  std::chrono::steady_clock::time_point start_;
};

// Thrown when virtual time runs past its limit: a flow under test waits for a
// key that its script never gives.
class VirtualTimeExceeded : public std::runtime_error {
 public:
  VirtualTimeExceeded() : std::runtime_error("virtual clock ran past its limit") {}
};

class VirtualClock : public Clock {
 public:
  explicit VirtualClock(Date today = {1988, 3, 15}, double limit_seconds = 3600.0)
      : today_(today), limit_(limit_seconds) {}
  double Now() override { return now_; }
  void Sleep(double seconds) override;
  Date Today() override { return today_; }
  void SetLimit(double seconds) { limit_ = seconds; }

 private:
  double now_ = 0.0;
  Date today_;
  double limit_;
};

}  // namespace pc
