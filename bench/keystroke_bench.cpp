// One keystroke in a value box of a real, open aircraft file, headless: the key's dispatch
// to the focused box, the conversion and the write to the file, and the composing of the
// whole screen that the event loop does after every event.
//
// Besides the time, each benchmark reports the read- and write-family system calls per
// keystroke as the kernel counted them (/proc/self/io). With VELDANOR_KEYSTROKES=N in the
// environment every benchmark runs exactly N keystrokes, so that a run under strace can be
// compared with a run of another N (bench/run.sh does this).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "air/catalogue.hpp"
#include "app/program.hpp"
#include "bench_support.hpp"
#include "forms/events.hpp"
#include "forms/screen.hpp"
#include "screens/screens.hpp"
#include "support/outside_forms.hpp"

namespace {

using namespace veldanor;
using screens::FormId;

// Past the last field of every layout, as the stock files are.
constexpr std::size_t kFileSize = 2600;
// Layout code 4: every variant field sits 6 bytes further on, as in a real 5.0a file.
constexpr std::int16_t kLayoutCode = 4;
constexpr std::int64_t kLayoutShift = 6;

// The word as it is on disk now, read through a descriptor of its own.
std::int16_t WordOnDisk(const std::string& path, std::int64_t offset) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  unsigned char bytes[2] = {0, 0};
  const bool ok = fd >= 0 && ::pread(fd, bytes, 2, static_cast<off_t>(offset)) == 2;
  if (fd >= 0) ::close(fd);
  if (!ok) throw std::runtime_error("cannot read " + path);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

// A run of the program as the user has it after opening BENCH.AIR from the start screen and
// choosing one editing screen from the menu.
class OpenScreen {
 public:
  explicit OpenScreen(FormId screen) {
    std::string bytes(kFileSize, '\0');
    bytes[4] = static_cast<char>(kLayoutCode & 0xFF);
    bytes[5] = static_cast<char>(kLayoutCode >> 8);
    path_ = dir_.file("BENCH.AIR");
    bench::WriteFile(path_, bytes);
    // The start screen reads the current directory, and the file opens relative to it.
    cwd_.enter(dir_.path());
    program_ = std::make_unique<app::Program>();
    program_->show_on(&outside_);
    program_->start();
    program_->screens.show(FormId::Chpar);
    program_->file.open("BENCH.AIR");
    program_->screens.show(screen);
  }

  forms::Application& app() { return program_->app; }
  int beeps() const { return outside_.beeps(); }
  forms::TextBox& box(FormId screen, std::string_view name) {
    return program_->screens.form(screen).text_box(name);
  }
  const std::string& path() const { return path_; }

  // One event as the event loop handles it: dispatch, then a fresh frame.
  void keystroke(const forms::KeyEvent& key) {
    app().key(key);
    screen_.clear();
    app().compose(screen_);
    benchmark::DoNotOptimize(screen_);
  }

 private:
  bench::TempDir dir_;
  std::string path_;
  testing::CurrentDirectory cwd_;
  testing::OutsideForms outside_;
  std::unique_ptr<app::Program> program_;
  forms::Screen screen_;
};

void ReportIoCalls(benchmark::State& state, const bench::IoCalls& calls) {
  if (!calls.known() || state.iterations() == 0) return;
  const auto keys = static_cast<double>(state.iterations());
  state.counters["reads/key"] = static_cast<double>(calls.reads) / keys;
  state.counters["writes/key"] = static_cast<double>(calls.writes) / keys;
}

// A digit typed into an empty box, then Backspace, in turn: every keystroke changes the text,
// so every one converts and writes.
void TypeAndErase(benchmark::State& state, FormId screen, std::string_view box_name,
                  const air::Field& field) {
  OpenScreen open(screen);
  forms::TextBox& box = open.box(screen, box_name);
  const std::int64_t offset = field.offset + kLayoutShift;
  const std::string before = box.text();

  // Once, outside the measurement: the keystroke really reaches the file.
  open.keystroke(forms::Type(U'4'));
  if (WordOnDisk(open.path(), offset) != 4) {
    state.SkipWithError("the typed digit did not reach the file");
    return;
  }
  open.keystroke(forms::Press(forms::Key::Backspace));
  if (box.text() != before) {
    state.SkipWithError("Backspace did not restore the box");
    return;
  }

  bench::IoCallMeter meter;
  bool typed = false;
  meter.start();
  for (auto _ : state) {
    open.keystroke(typed ? forms::Press(forms::Key::Backspace) : forms::Type(U'4'));
    typed = !typed;
  }
  const bench::IoCalls calls = meter.stop();
  ReportIoCalls(state, calls);
  state.SetItemsProcessed(state.iterations());
}

void BM_KeystrokeEngs(benchmark::State& state) {
  TypeAndErase(state, FormId::Engs, "Text1", air::kEngineCount);
  state.SetLabel("Engs Text1: '4' and Backspace in turn");
}

// The main tank is one of the fields held twice in the file: two writes per keystroke.
void BM_KeystrokeTankPair(benchmark::State& state) {
  TypeAndErase(state, FormId::Fuel, "Text1", air::kMainTankCapacity);
  state.SetLabel("Fuel Text1: '4' and Backspace in turn");
}

// A digit that would make the number overflow is refused with a beep: no conversion reaches
// the file.
void BM_KeystrokeRefused(benchmark::State& state) {
  OpenScreen open(FormId::Engs);
  forms::TextBox& box = open.box(FormId::Engs, "Text1");
  for (char32_t digit : std::u32string_view(U"9999")) open.keystroke(forms::Type(digit));
  if (box.text() != "9999") {
    state.SkipWithError("the box did not take 9999");
    return;
  }
  const int beeps_before = open.beeps();

  bench::IoCallMeter meter;
  meter.start();
  for (auto _ : state) open.keystroke(forms::Type(U'9'));
  const bench::IoCalls calls = meter.stop();

  if (box.text() != "9999" || open.beeps() - beeps_before != state.iterations()) {
    state.SkipWithError("the overflowing digit was not refused");
    return;
  }
  ReportIoCalls(state, calls);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("Engs Text1 holds 9999: '9' refused");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::IterationCount keystrokes = 0;
  if (const char* fixed = std::getenv("VELDANOR_KEYSTROKES")) keystrokes = std::atoll(fixed);
  for (auto* registered :
       {benchmark::RegisterBenchmark("BM_KeystrokeEngs", BM_KeystrokeEngs),
        benchmark::RegisterBenchmark("BM_KeystrokeTankPair", BM_KeystrokeTankPair),
        benchmark::RegisterBenchmark("BM_KeystrokeRefused", BM_KeystrokeRefused)}) {
    if (keystrokes > 0) registered->Iterations(keystrokes);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
