#include "screens/session_support.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace veldanor::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "veldanor-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave read-only entries behind; make them removable first.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string RandomBytes(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string WithLayoutCode(std::string bytes, std::int16_t layout_code) {
  if (bytes.size() < 6) bytes.resize(6, '\0');
  PutWord(bytes, 4, layout_code);
  return bytes;
}

std::int16_t WordAt(std::string_view bytes, std::size_t offset) {
  auto low = offset < bytes.size() ? static_cast<unsigned char>(bytes[offset]) : 0u;
  auto high = offset + 1 < bytes.size() ? static_cast<unsigned char>(bytes[offset + 1]) : 0u;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

void PutWord(std::string& bytes, std::size_t offset, std::int16_t value) {
  if (bytes.size() < offset + 2) bytes.resize(offset + 2, '\0');
  auto word = static_cast<std::uint16_t>(value);
  bytes[offset] = static_cast<char>(word & 0xFF);
  bytes[offset + 1] = static_cast<char>(word >> 8);
}

Session::Session(std::string file_bytes, std::string file_name)
    : file_path_(dir_.file(file_name)) {
  WriteFile(file_path_, file_bytes);
  char* cwd = getcwd(nullptr, 0);
  previous_dir_ = cwd ? cwd : "/";
  std::free(cwd);
  if (chdir(dir_.path().c_str()) != 0) throw std::runtime_error("chdir failed");
  program_ = std::make_unique<app::Program>([this] { return now_; });
  program_->start();
  // As the start screen opens a file: the menu first, then the file.
  show(screens::FormId::Chpar);
  program_->file.open(file_name);
}

Session::~Session() {
  program_.reset();
  if (chdir(previous_dir_.c_str()) != 0) std::perror("chdir back");
}

void Session::type(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    char32_t ch = length == 1 ? byte : byte & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
      ch = (ch << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    app().key(forms::Type(ch));
    i += length;
  }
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
  char* cwd = getcwd(nullptr, 0);
  previous_dir_ = cwd ? cwd : "/";
  std::free(cwd);
  if (chdir(dir_.path().c_str()) != 0) throw std::runtime_error("chdir failed");
  program_ = std::make_unique<app::Program>([this] { return now_; });
  program_->start();
}

StartRun::~StartRun() {
  program_.reset();
  if (chdir(previous_dir_.c_str()) != 0) std::perror("chdir back");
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

air::ProgramExit Session::expect_exit(const std::function<void()>& action) {
  try {
    action();
  } catch (const air::ProgramExit& exit) {
    return exit;
  }
  ADD_FAILURE() << "the program did not end";
  return air::ProgramExit{-1, "", "", 0, 0};
}

}  // namespace veldanor::testing
