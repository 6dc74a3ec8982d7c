#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Screen places, row and column: the middle of a control of a form, where a click on it lands,
// and the middle of a visible row of a list (inside its frame).
std::pair<int, int> ControlMiddle(forms::Form& form, std::string_view control);
std::pair<int, int> ListEntryCell(const forms::Form& form, const forms::ListBase& list,
                                  int visible_row);
// The text of a visible row of a list as the screen shows it, between the list's frame.
std::string ListRowText(const forms::Screen& screen, const forms::Form& form,
                        const forms::ListBase& list, int visible_row);

// A headless run of the whole program, started in a directory as from a shell: that directory
// is the current one for the run's lifetime. Time stands still unless advanced, so two
// presses are a double-click only when the test says so.
class HeadlessRun {
 public:
  // Started in `where`, or in the directory that the relative steps lead to from there (a
  // path too long to be used whole); throws std::runtime_error when it cannot get there.
  explicit HeadlessRun(const std::string& where, const std::vector<std::string>& steps = {});
  HeadlessRun(const HeadlessRun&) = delete;
  HeadlessRun& operator=(const HeadlessRun&) = delete;

  app::Program& program() { return *program_; }
  forms::Application& app() { return program_->app; }
  screens::Screens& screens() { return program_->screens; }
  forms::Form& form(screens::FormId id) { return screens().form(id); }
  void show(screens::FormId id) { screens().show(id); }
  bool shown(screens::FormId id) { return app().shown(form(id)); }
  forms::Form* active() { return app().active(); }
  int beeps() const { return outside_.beeps(); }
  // What the program showed outside the forms (COPY's report), each showing's lines.
  const std::vector<std::vector<std::string>>& shown_outside() const { return outside_.shown(); }

  // Keys to the active form: every UTF-8 character of the text as a typed character.
  void type(std::string_view utf8);
  void type(char32_t ch) { app().key(forms::Type(ch)); }
  void press(forms::Key key, int times = 1);
  // A mouse press at a screen position, or on the middle of a control of a form.
  void click(int row, int col);
  void click(screens::FormId id, std::string_view control);
  void double_click(screens::FormId id, std::string_view control);
  void advance(std::chrono::milliseconds ms) { now_ += ms; }

  forms::Screen compose() const;
  std::string row(int screen_row) const;
  // A row inside a form's frame, by default the whole of it.
  std::string inside(screens::FormId id, int inside_row, int col = 0, int width = -1);
  // The shown forms, bottom first.
  std::vector<screens::FormId> stack();

  // Runs the action and returns the exit object it ended the program with; fails the test
  // when the program did not end.
  app::ProgramExit expect_exit(const std::function<void()>& action);

 private:
  CurrentDirectory cwd_;  // before the program, so that the program ends first
  std::chrono::milliseconds now_{1000000};
  OutsideForms outside_;
  std::unique_ptr<app::Program> program_;
};

// The directory of a run of the test's own: the first base of the run, so that it is made
// before the program starts and removed after the program has ended.
class RunDirectory {
 protected:
  RunDirectory() = default;
  // With one file in it.
  RunDirectory(std::string_view file_name, std::string_view bytes);
  TempDir directory_;
};

// A run with one aircraft file open, as after the start screen opened it: the menu is shown
// over the start screen.
class Session : private RunDirectory, public HeadlessRun {
 public:
  explicit Session(std::string file_bytes = RandomBytes(4096, 1),
                   std::string file_name = "TEST.AIR");

  // The file's bytes as they are on disk now.
  std::string bytes() const;
  const std::string& file_path() const { return file_path_; }
  const TempDir& dir() const { return directory_; }

 private:
  std::string file_path_;
};

// A run as it starts: the start screen only, no file open. Presses on controls are never a
// double-click, since the clock moves on before each one.
class StartRun : private RunDirectory, public HeadlessRun {
 public:
  StartRun();

  using HeadlessRun::click;
  void click(screens::FormId id, std::string_view control);
  const TempDir& dir() const { return directory_; }
};

}  // namespace veldanor::testing
