#include "app/ways_out.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "support/files.hpp"

namespace veldanor::app {
namespace {

// Runs CompleteExit in a child whose standard output is a file and whose standard input is
// /dev/null, as when the program is redirected; the child ends with CompleteExit's result.
class WaysOut : public ::testing::Test {
 protected:
  // The exit status of the child; output() and marks() then hold what it wrote.
  int run(const ProgramExit& exit, std::string_view note = {}) {
    const std::string out = dir_.file("stdout");
    const std::string err = dir_.file("stderr");
    const std::string marks = dir_.file("marks");
    const std::string plane = dir_.file("PLANE.AIR");
    const pid_t child = ::fork();
    if (child == 0) {
      const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int in_fd = ::open("/dev/null", O_RDONLY);
      const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int marks_fd = ::open(marks.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (out_fd < 0 || in_fd < 0 || err_fd < 0 || marks_fd < 0 ||
          ::dup2(out_fd, STDOUT_FILENO) < 0 || ::dup2(in_fd, STDIN_FILENO) < 0 ||
          ::dup2(err_fd, STDERR_FILENO) < 0) {
        ::_exit(101);
      }
      air::AirFile file;
      file.open(plane);
      // The display goes down before anything is written: its mark records what stdout
      // held at that moment.
      const auto display_down = [&] {
        const std::string seen = "down after " + std::to_string(::lseek(out_fd, 0, SEEK_CUR));
        if (::write(marks_fd, seen.data(), seen.size()) < 0) ::_exit(102);
      };
      // Standard input is no terminal: the report must not wait for a key there.
      const auto await_key = [&](const std::function<void()>&) {
        if (::write(marks_fd, ", key awaited", 13) < 0) ::_exit(102);
      };
      const int status = CompleteExit(exit, display_down, await_key, file, note);
      if (file.is_open()) ::_exit(103);
      ::_exit(status);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    output_ = testing::ReadFileIfAny(out);
    errors_ = testing::ReadFileIfAny(err);
    marks_ = testing::ReadFileIfAny(marks);
    return WEXITSTATUS(status);
  }

  const std::string& output() const { return output_; }
  const std::string& marks() const { return marks_; }
  const std::string& errors() const { return errors_; }

 private:
  testing::TempDir dir_{"veldanor-exit"};
  std::string output_;
  std::string marks_;
  std::string errors_;
};

// A failure in the Change of Engs' third control.
ProgramExit EngsFailure(std::string message) {
  return ProgramExit{255, std::move(message), "ENGS", 2, 0x0203};
}

TEST_F(WaysOut, FailureWritesTheReportClosesTheFileAndEndsWith255) {
  EXPECT_EQ(run(EngsFailure("Overflow")), 255);
  EXPECT_EQ(output(), "\r\nOverflow in module ENGS     at address 0002:0203\r\n");
  EXPECT_EQ(marks(), "down after 0");
}

TEST_F(WaysOut, NormalEndWritesNothingAndEndsWith0) {
  EXPECT_EQ(run(ProgramExit{}, "veldanor: PLANE.AIR: opened for reading only: Permission denied"),
            0);
  EXPECT_EQ(output(), "");
  EXPECT_EQ(errors(), "");
  EXPECT_EQ(marks(), "down after 0");
}

// The note goes to standard error, after the report, which stays as it is on standard output.
TEST_F(WaysOut, AFailuresNoteFollowsTheReportOnStandardError) {
  const ProgramExit exit = EngsFailure("Path/File access error");
  EXPECT_EQ(run(exit, "veldanor: PLANE.AIR: opened for reading only: Permission denied"), 255);
  EXPECT_EQ(output(), "\r\nPath/File access error in module ENGS     at address 0002:0203\r\n");
  EXPECT_EQ(errors(), "veldanor: PLANE.AIR: opened for reading only: Permission denied\n");
  EXPECT_EQ(run(exit), 255);
  EXPECT_EQ(errors(), "");
}

}  // namespace
}  // namespace veldanor::app
