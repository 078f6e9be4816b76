// The system date, injectable so that tests can pick the day.
#pragma once

#include <ctime>
#include <functional>

namespace kestrol {

struct Date {
  int year = 1970;
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int weekday = 4;  // 0 = Sunday
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date Today() const = 0;
};

// The local date through localtime_r.
class SystemClock : public Clock {
 public:
  Date Today() const override;
};

}  // namespace kestrol
