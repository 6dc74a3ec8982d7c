// Without a controlling terminal the program cannot show its forms and says so.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/tmux_support.hpp"

// Starts the built program directly with posix_spawn, its input from /dev/null and its two outputs
// sent to temporary files, then waits for it and checks the exit code and what each file holds.
extern char** environ;

namespace veldanor::e2e {
namespace {

namespace fs = std::filesystem;

TEST(NoTerminal, SaysSoOnStandardErrorAndEndsWithOne) {
  const testing::TempDir directory;
  const fs::path out = directory.file("stdout.txt");
  const fs::path err = directory.file("stderr.txt");

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // O_CREAT makes the file even if the program prints nothing, so the size check at the end finds
  // 0 bytes rather than throwing.
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A new session has no controlling terminal, so /dev/tty cannot be opened.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  char* argv[] = {const_cast<char*>(VELDANOR_BINARY), nullptr};
  pid_t child = -1;
  ASSERT_EQ(posix_spawn(&child, VELDANOR_BINARY, &files, &attributes, argv, environ), 0);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  int status = 0;
  // Waiting comes before reading: once the child has ended, its message is complete in the file.
  ASSERT_EQ(::waitpid(child, &status, 0), child);

  std::ifstream in(err);
  std::ostringstream message;
  message << in.rdbuf();
  // WEXITSTATUS means something only after a normal exit, so death by a signal stops the test
  // here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(message.str(), "veldanor: needs a terminal\n");
  EXPECT_EQ(fs::file_size(out), 0u);
}

}  // namespace
}  // namespace veldanor::e2e
