/*
 * Drives the whole program without a terminal: keys and clicks go into the application, and checks
 * read the composed screen or the file on disk. Clicks by control name become screen cells through
 * ControlMiddle and then mouse presses. Session and StartRun add a directory, which their first
 * base makes before the run enters it.
 */
#include "screens/session_support.hpp"

#include <gtest/gtest.h>

#include "text/utf8.hpp"

namespace veldanor::testing {

std::string Caption(int value) {
  // The sign takes the place of the blank: 45 gives " 45", 0 gives " 0" and -3 gives "-3".
  return value >= 0 ? " " + std::to_string(value) : std::to_string(value);
}

std::pair<int, int> ControlMiddle(forms::Form& form, std::string_view name) {
  const forms::Control& control = form.control(name);
  // The 1 steps over the form's frame: a form at row 2 with a control at row 3, height 1, gives 2
  // + 1 + 3 + 0 = 6.
  return {form.row + 1 + control.row + control.height / 2,
          form.col + 1 + control.col + control.width / 2};
}

std::pair<int, int> ListEntryCell(const forms::Form& form, const forms::ListBase& list,
                                  int visible_row) {
  // Two frames to step over, the form's and the list's, hence 1 twice.
  return {form.row + 1 + list.row + 1 + visible_row, form.col + 1 + list.col + list.width / 2};
}

std::string ListRowText(const forms::Screen& screen, const forms::Form& form,
                        const forms::ListBase& list, int visible_row) {
  return screen.row_text(form.row + 1 + list.row + 1 + visible_row, form.col + 1 + list.col + 1,
                         list.width - 2);
}

HeadlessRun::HeadlessRun(const std::string& where, const std::vector<std::string>& steps) {
  cwd_.enter(where);
  for (const std::string& step : steps) cwd_.enter(step);
  // The clock reads now_ through this at each call, so advance() takes effect at once and the run
  // must stay at its address.
  program_ = std::make_unique<app::Program>([this] { return now_; });
  program_->show_on(&outside_);
  program_->start();
}

void HeadlessRun::type(std::string_view utf8) {
  for (const char32_t ch : text::DecodeUtf8Text(utf8)) type(ch);
}

void HeadlessRun::press(forms::Key key, int times) {
  for (int i = 0; i < times; ++i) app().key(forms::Press(key));
}

void HeadlessRun::click(int row, int col) { app().mouse_press(row, col); }

void HeadlessRun::click(screens::FormId id, std::string_view control) {
  const auto [r, c] = ControlMiddle(form(id), control);
  click(r, c);
}

void HeadlessRun::double_click(screens::FormId id, std::string_view control) {
  const auto [r, c] = ControlMiddle(form(id), control);
  click(r, c);
  // No time passes between the two presses, which makes them a double-click.
  click(r, c);
}

forms::Screen HeadlessRun::compose() const {
  forms::Screen screen;
  program_->app.compose(screen);
  return screen;
}

std::string HeadlessRun::row(int screen_row) const { return compose().row_text(screen_row); }

std::string HeadlessRun::inside(screens::FormId id, int inside_row, int col, int width) {
  forms::Form& f = form(id);
  return compose().row_text(f.row + 1 + inside_row, f.col + 1 + col,
                            width < 0 ? f.width - 2 : width);
}

std::vector<screens::FormId> HeadlessRun::stack() {
  std::vector<screens::FormId> ids;
  for (forms::Form* f : app().stack()) ids.push_back(static_cast<screens::FormId>(f->order()));
  return ids;
}

app::ProgramExit HeadlessRun::expect_exit(const std::function<void()>& action) {
  try {
    action();
  } catch (const app::ProgramExit& exit) {
    return exit;
  }
  ADD_FAILURE() << "the program did not end";
  // ADD_FAILURE does not leave the function, so a placeholder exit with status -1 is returned.
  // Exceptions of other types pass through.
  return app::ProgramExit{-1, "", "", 0, 0};
}

RunDirectory::RunDirectory(std::string_view file_name, std::string_view bytes) {
  WriteFile(directory_.file(file_name), bytes);
}

Session::Session(std::string file_bytes, std::string file_name)
    : RunDirectory(file_name, file_bytes),
      HeadlessRun(directory_.path()),
      file_path_(directory_.file(file_name)) {
  // As the start screen opens a file: the menu first, then the file.
  show(screens::FormId::Chpar);
  // The bare name is enough, since the run's directory is the current one.
  program().file.open(file_name);
}

std::string Session::bytes() const { return ReadFile(file_path_); }

StartRun::StartRun() : HeadlessRun(directory_.path()) {}

void StartRun::click(screens::FormId id, std::string_view control) {
  advance(std::chrono::seconds(5));
  HeadlessRun::click(id, control);
}

}  // namespace veldanor::testing
