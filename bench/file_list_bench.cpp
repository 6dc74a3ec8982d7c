// The start screen's file list over a small and a very large directory: reading and sorting
// the directory (set_path), and moving through the list with Down and PgDn, each followed by
// a fresh frame as the event loop composes one after every event.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench_support.hpp"
#include "forms/application.hpp"
#include "forms/controls.hpp"
#include "forms/events.hpp"
#include "forms/form.hpp"
#include "forms/screen.hpp"

namespace {

using namespace veldanor;

// The start screen's own list: 9 entries high inside its frame, "*.AIR".
constexpr forms::FormSpec kForm{"Files", "FILES", "Files", 4, 8, 17, 63, {3, 0}};
constexpr forms::ControlSpec kControls[] = {
    {forms::ControlKind::FileList, "File1", 3, 43, 11, 17, {7, 0}, "*.AIR", 0},
};

// A quarter of the names are aircraft files, in both letter cases; the rest are backups and
// other files that the pattern leaves out. Created in shuffled order, so that the directory's
// own order is no help to the sort.
std::string NameFor(int i) {
  static constexpr const char* kExtensions[] = {".AIR", ".OLD", ".air", ".TXT",
                                                ".OLD", ".CFG", ".BAK", ".DAT"};
  char name[32];
  std::snprintf(name, sizeof name, "P%07d%s", (i * 7919) % 1000003, kExtensions[i % 8]);
  return name;
}

int AircraftFilesAmong(int names) {
  int count = 0;
  for (int i = 0; i < names; ++i) count += i % 8 == 0 || i % 8 == 2;
  return count;
}

// One directory per size, made at first use and removed at the end.
const bench::TempDir& DirectoryOf(int names) {
  static std::map<int, std::unique_ptr<bench::TempDir>> made;
  auto& dir = made[names];
  if (!dir) {
    dir = std::make_unique<bench::TempDir>();
    for (int i = 0; i < names; ++i) {
      const int fd = ::open(dir->file(NameFor(i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd < 0) throw std::runtime_error("cannot create a file in " + dir->path());
      ::close(fd);
    }
  }
  return *dir;
}

struct ListOnScreen {
  ListOnScreen() : form(kForm, kControls), list(form.file_list("File1")) {
    app.add(form);
    app.show(form);
    form.focus(list);
  }
  void frame() {
    screen.clear();
    app.compose(screen);
    benchmark::DoNotOptimize(screen);
  }
  forms::Application app;
  forms::Form form;
  forms::FileList& list;
  forms::Screen screen;
};

void BM_FileListBuild(benchmark::State& state) {
  const int names = static_cast<int>(state.range(0));
  const std::string path = DirectoryOf(names).path();
  ListOnScreen shown;
  for (auto _ : state) shown.list.set_path(path);
  if (shown.list.count() != AircraftFilesAmong(names)) {
    state.SkipWithError("the list does not hold every aircraft file");
    return;
  }
  state.counters["entries"] = shown.list.count();
  state.SetItemsProcessed(state.iterations() * names);  // directory names read per second
}

// One key and one frame per iteration, turning at either end of the list, so that every key
// moves the highlight and the larger list scrolls as far as the smaller one does.
void Scroll(benchmark::State& state, forms::Key forward, forms::Key back) {
  const int names = static_cast<int>(state.range(0));
  ListOnScreen shown;
  shown.list.set_path(DirectoryOf(names).path());
  const int last = shown.list.count() - 1;
  shown.list.highlight(0);
  forms::Key key = forward;
  for (auto _ : state) {
    shown.app.key(forms::Press(key));
    shown.frame();
    const int at = shown.list.highlighted();
    if (at == last) key = back;
    if (at == 0) key = forward;
  }
  state.counters["entries"] = shown.list.count();
  state.SetItemsProcessed(state.iterations());
}

void BM_FileListDown(benchmark::State& state) { Scroll(state, forms::Key::Down, forms::Key::Up); }
void BM_FileListPageDown(benchmark::State& state) {
  Scroll(state, forms::Key::PageDown, forms::Key::PageUp);
}

BENCHMARK(BM_FileListBuild)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileListDown)->Arg(100)->Arg(100'000);
BENCHMARK(BM_FileListPageDown)->Arg(100)->Arg(100'000);

}  // namespace

BENCHMARK_MAIN();
