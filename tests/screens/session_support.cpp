#include "screens/session_support.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "forms/utf8.hpp"

namespace veldanor::testing {

std::string Caption(int value) {
  return value >= 0 ? " " + std::to_string(value) : std::to_string(value);
}

Session::Session(std::string file_bytes, std::string file_name)
    : file_path_(dir_.file(file_name)) {
  WriteFile(file_path_, file_bytes);
  cwd_.enter(dir_.path());
  program_ = std::make_unique<app::Program>([this] { return now_; });
  outside_.attach(program_->app);
  program_->start();
  // As the start screen opens a file: the menu first, then the file.
  show(screens::FormId::Chpar);
  program_->file.open(file_name);
}

void Session::type(std::string_view utf8) {
  for (const char32_t ch : forms::DecodeUtf8Text(utf8)) app().key(forms::Type(ch));
}

void Session::press(forms::Key key, int times) {
  for (int i = 0; i < times; ++i) app().key(forms::Press(key));
}

void Session::click(int row, int col) { app().mouse_press(row, col); }

namespace {
std::pair<int, int> Middle(forms::Form& form, std::string_view name) {
  forms::Control& control = form.control(name);
  return {form.row + 1 + control.row + control.height / 2,
          form.col + 1 + control.col + control.width / 2};
}
}  // namespace

void Session::click(screens::FormId id, std::string_view control) {
  auto [r, c] = Middle(form(id), control);
  click(r, c);
}

void Session::double_click(screens::FormId id, std::string_view control) {
  auto [r, c] = Middle(form(id), control);
  click(r, c);
  click(r, c);
}

std::string Session::bytes() const { return ReadFile(file_path_); }

forms::Screen Session::compose() const {
  forms::Screen screen;
  program_->app.compose(screen);
  return screen;
}

std::string Session::row(int screen_row) const { return compose().row_text(screen_row); }

StartRun::StartRun() {
  cwd_.enter(dir_.path());
  program_ = std::make_unique<app::Program>([this] { return now_; });
  outside_.attach(program_->app);
  program_->start();
}

void StartRun::click(screens::FormId id, std::string_view control) {
  now_ += std::chrono::seconds(5);
  auto [r, c] = Middle(form(id), control);
  app().mouse_press(r, c);
}

forms::Screen StartRun::compose() const {
  forms::Screen screen;
  program_->app.compose(screen);
  return screen;
}

std::string StartRun::inside(screens::FormId id, int inside_row, int col, int width) {
  forms::Form& f = form(id);
  return compose().row_text(f.row + 1 + inside_row, f.col + 1 + col,
                            width < 0 ? f.width - 2 : width);
}

std::vector<screens::FormId> StartRun::stack() {
  std::vector<screens::FormId> ids;
  for (forms::Form* f : app().stack()) ids.push_back(static_cast<screens::FormId>(f->order()));
  return ids;
}

app::ProgramExit Session::expect_exit(const std::function<void()>& action) {
  try {
    action();
  } catch (const app::ProgramExit& exit) {
    return exit;
  }
  ADD_FAILURE() << "the program did not end";
  return app::ProgramExit{-1, "", "", 0, 0};
}

}  // namespace veldanor::testing
