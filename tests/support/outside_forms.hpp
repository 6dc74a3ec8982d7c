#pragma once

#include <string>
#include <vector>

#include "forms/application.hpp"

namespace veldanor::testing {

// What a headless run gives the user besides its forms: the beeps, and the lines shown
// outside the forms. Caught through the callbacks that the terminal sets in the real program;
// declared before the application it serves, so that it outlives every call.
class OutsideForms {
 public:
  OutsideForms() = default;
  OutsideForms(const OutsideForms&) = delete;
  OutsideForms& operator=(const OutsideForms&) = delete;

  void attach(forms::Application& app) {
    app.on_beep = [this] { ++beeps_; };
    app.show_outside = [this](const std::vector<std::string>& lines) { shown_.push_back(lines); };
  }

  int beeps() const { return beeps_; }
  const std::vector<std::vector<std::string>>& shown() const { return shown_; }

 private:
  int beeps_ = 0;
  std::vector<std::vector<std::string>> shown_;
};

}  // namespace veldanor::testing
