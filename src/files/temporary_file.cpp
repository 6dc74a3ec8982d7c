#include "files/temporary_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>

#include "files/signals_held.hpp"

namespace veldanor::files {

namespace {

constexpr char kPrefix[] = ".veldanor-";
constexpr int kRandomLetters = 6;

// The temporary file being made, where a signal that ends the program can find it: its
// directory and name in storage of their own, valid while `pending` is set. Made and cleared
// with signals held, so that a handler never finds a file that is not recorded, nor a name
// recorded for a file that is not there.
struct Unfinished {
  volatile std::sig_atomic_t pending = 0;
  int dir = -1;
  char name[32] = {};
};
Unfinished g_unfinished;
static_assert(sizeof kPrefix + kRandomLetters <= sizeof g_unfinished.name);

void Record(int dir, const std::string& name) {
  std::memcpy(g_unfinished.name, name.c_str(), name.size() + 1);
  g_unfinished.dir = dir;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_unfinished.pending = 1;
}

void Forget() { g_unfinished.pending = 0; }

extern "C" void OnEndingSignal(int signal_number) {
  RemoveUnfinishedTemporaryFile();
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);  // delivered once the handler returns, with the signal unblocked
}

}  // namespace

TemporaryFile::~TemporaryFile() {
  file.reset();
  if (name_.empty()) return;
  const SignalsHeld held;
  ::unlinkat(dir_, name_.c_str(), 0);
  Forget();
}

bool TemporaryFile::create() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = kPrefix;
    for (int i = 0; i < kRandomLetters; ++i) name += kLetters[pick(random)];
    const SignalsHeld held;
    const int fd = ::openat(dir_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      file.reset(fd);
      name_ = std::move(name);
      Record(dir_, name_);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

bool TemporaryFile::rename_to(const std::string& name, bool replace) {
  const SignalsHeld held;
  if (replace ? ::renameat(dir_, name_.c_str(), dir_, name.c_str()) != 0
              : !rename_without_replacing(name)) {
    return false;
  }
  Forget();
  name_.clear();
  return true;
}

// A file system that cannot rename without replacing takes a second name for the file
// instead, which fails just the same on a name that is taken, and drops the first.
bool TemporaryFile::rename_without_replacing(const std::string& name) const {
  if (::renameat2(dir_, name_.c_str(), dir_, name.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (::linkat(dir_, name_.c_str(), dir_, name.c_str(), 0) != 0) return false;
  ::unlinkat(dir_, name_.c_str(), 0);
  return true;
}

void RemoveUnfinishedTemporaryFile() {
  if (g_unfinished.pending) ::unlinkat(g_unfinished.dir, g_unfinished.name, 0);
}

void RemoveTemporaryFileOnSignals() {
  ::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action {};
  sigfillset(&action.sa_mask);
  action.sa_handler = OnEndingSignal;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM,
                            SIGVTALRM, SIGPROF, SIGPOLL, SIGSTKFLT, SIGPWR, SIGXCPU}) {
    ::sigaction(signal_number, &action, nullptr);
  }
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
    ::sigaction(signal_number, &action, nullptr);
}

}  // namespace veldanor::files
