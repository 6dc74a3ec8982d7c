#pragma once

#include <functional>
#include <string>
#include <vector>

#include "forms/application.hpp"
#include "forms/display.hpp"

namespace veldanor::testing {

// What a headless run gives the user besides its forms: the beeps, the frames drawn, and the
// lines shown outside the forms. The display of a program (Program::show_on), or the whole
// port of an application without one, whose keys are then simply delivered. Declared before
// what it serves, so that it outlives every call.
class OutsideForms final : public forms::Display, public forms::ProgramPort {
 public:
  OutsideForms() = default;
  OutsideForms(const OutsideForms&) = delete;
  OutsideForms& operator=(const OutsideForms&) = delete;

  void attach(forms::Application& app) { app.connect(*this); }

  void draw(const forms::Screen&, const forms::StatusLine&) override { ++frames_; }
  void draw_now() override { ++frames_; }
  void beep() override { ++beeps_; }
  void show_outside(const std::vector<std::string>& lines) override { shown_.push_back(lines); }
  void run_keystroke(const forms::KeyEvent&, const std::function<void()>& deliver) override {
    deliver();
  }

  int beeps() const { return beeps_; }
  int frames() const { return frames_; }
  const std::vector<std::vector<std::string>>& shown() const { return shown_; }

 private:
  int beeps_ = 0;
  int frames_ = 0;
  std::vector<std::vector<std::string>> shown_;
};

}  // namespace veldanor::testing
