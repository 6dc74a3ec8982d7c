#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/program.hpp"
#include "app/program_exit.hpp"
#include "forms/events.hpp"
#include "forms/screen.hpp"
#include "screens/screens.hpp"
#include "support/files.hpp"
#include "support/outside_forms.hpp"

namespace veldanor::testing {

// How a current-value label writes a word: a blank in front of 0 and above.
std::string Caption(int value);

// A headless run of the whole program with one aircraft file open, as after the start screen
// opened it: the menu is shown over the start screen. The process's current directory is the
// file's directory for the session's lifetime. Time stands still unless advanced, so two
// clicks are a double-click only when the test says so.
class Session {
 public:
  explicit Session(std::string file_bytes = RandomBytes(4096, 1),
                   std::string file_name = "TEST.AIR");

  app::Program& program() { return *program_; }
  forms::Application& app() { return program_->app; }
  screens::Screens& screens() { return program_->screens; }
  forms::Form& form(screens::FormId id) { return screens().form(id); }
  void show(screens::FormId id) { screens().show(id); }
  bool shown(screens::FormId id) { return app().shown(form(id)); }
  forms::Form* active() { return app().active(); }
  int beeps() const { return outside_.beeps(); }

  // Keys to the active form: every UTF-8 character of the text as a typed character.
  void type(std::string_view utf8);
  void press(forms::Key key, int times = 1);
  // A mouse press at a screen position, or on the middle of a control of a form.
  void click(int row, int col);
  void click(screens::FormId id, std::string_view control);
  void double_click(screens::FormId id, std::string_view control);
  void advance(std::chrono::milliseconds ms) { now_ += ms; }

  // The file's bytes as they are on disk now.
  std::string bytes() const;
  const std::string& file_path() const { return file_path_; }
  const TempDir& dir() const { return dir_; }

  forms::Screen compose() const;
  std::string row(int screen_row) const;

  // Runs the action and returns the exit object it ended the program with; fails the test
  // when the program did not end.
  app::ProgramExit expect_exit(const std::function<void()>& action);

 private:
  TempDir dir_;
  std::string file_path_;
  CurrentDirectory cwd_;
  std::chrono::milliseconds now_{1000000};
  OutsideForms outside_;
  std::unique_ptr<app::Program> program_;
};

// A run as it starts: the start screen only, no file open, started in a directory of its own
// (the current directory for the run's lifetime). Presses are never a double-click, since the
// clock moves on before each one.
class StartRun {
 public:
  StartRun();
  StartRun(const StartRun&) = delete;
  StartRun& operator=(const StartRun&) = delete;

  app::Program& program() { return *program_; }
  screens::Screens& screens() { return program_->screens; }
  forms::Application& app() { return program_->app; }
  forms::Form& form(screens::FormId id) { return screens().form(id); }
  bool shown(screens::FormId id) { return app().shown(form(id)); }
  const TempDir& dir() const { return dir_; }
  // What COPY showed outside the forms, each showing's lines.
  const std::vector<std::vector<std::string>>& shown_outside() const { return outside_.shown(); }

  void click(screens::FormId id, std::string_view control);
  void press(forms::Key key) { app().key(forms::Press(key)); }
  forms::Screen compose() const;
  // A row inside a form's frame, by default the whole of it.
  std::string inside(screens::FormId id, int inside_row, int col = 0, int width = -1);
  // The shown forms, bottom first.
  std::vector<screens::FormId> stack();

 private:
  TempDir dir_;
  CurrentDirectory cwd_;
  std::chrono::milliseconds now_{1000000};
  OutsideForms outside_;
  std::unique_ptr<app::Program> program_;
};

}  // namespace veldanor::testing
