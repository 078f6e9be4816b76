// A ProgressFn that keeps every telling, for checking what long work reports.
#pragma once

#include <utility>
#include <vector>

#include "model/progress.hpp"

namespace kestrol::testing {

struct ProgressLog {
  std::vector<std::pair<double, double>> told;  // (done, total) in order
  // Answers 0: every telling is due.
  ProgressFn Fn() {
    return [this](double done, double total) {
      told.emplace_back(done, total);
      return 0.0;
    };
  }
};

}  // namespace kestrol::testing
