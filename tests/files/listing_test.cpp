// The listings that the two lists and the backup share, against a real directory.

#include "files/listing.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "files/names.hpp"
#include "support/files.hpp"

namespace veldanor {
namespace {

using testing::TempDir;
using testing::WriteFile;
using Names = std::vector<std::string>;

// Entries of every kind, links to each kind among them, in no order.
struct Mixed : ::testing::Test {
  TempDir dir;
  Mixed() {
    for (const char* name : {"b.AIR", "A.air", "c.txt", ".hidden.air", "Z.Air", "zeta.AIR"})
      WriteFile(dir.file(name), "x");
    for (const char* name : {"d.air", "Sub", "alpha", ".git"})
      EXPECT_EQ(mkdir(dir.file(name).c_str(), 0755), 0) << name;
    EXPECT_EQ(symlink("b.AIR", dir.file("link.AIR").c_str()), 0);
    EXPECT_EQ(symlink("missing", dir.file("gone.AIR").c_str()), 0);
    EXPECT_EQ(symlink("Sub", dir.file("linked").c_str()), 0);
    EXPECT_EQ(mkfifo(dir.file("pipe.AIR").c_str(), 0600), 0);
  }
};

TEST_F(Mixed, FilesAreVisibleRegularOnesOfThePatternAndDirectoriesVisibleOnesInOrder) {
  const files::Listing aircraft = files::ListFiles(dir.path(), files::kAircraftFilePattern);
  EXPECT_TRUE(aircraft.opened);
  EXPECT_EQ(aircraft.error, 0);
  EXPECT_EQ(aircraft.names, (Names{"A.air", "b.AIR", "link.AIR", "Z.Air", "zeta.AIR"}));

  EXPECT_EQ(files::ListFiles(dir.path(), "*").names,
            (Names{"A.air", "b.AIR", "c.txt", "link.AIR", "Z.Air", "zeta.AIR"}));

  const files::Listing subdirectories = files::ListSubdirectories(dir.path());
  EXPECT_TRUE(subdirectories.opened);
  EXPECT_EQ(subdirectories.error, 0);
  EXPECT_EQ(subdirectories.names, (Names{"alpha", "d.air", "linked", "Sub"}));
}

// The backup lists the directory through the descriptor that it copies into: a listing of a
// descriptor is whole even when the directory was read through it before, and leaves it open.
TEST_F(Mixed, AnOpenDirectoryIsListedWholeEveryTimeAndStaysOpen) {
  const int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const Names expected{"A.air", "b.AIR", "link.AIR", "Z.Air", "zeta.AIR"};
  EXPECT_EQ(files::ListFiles(fd, files::kAircraftFilePattern).names, expected);
  EXPECT_EQ(files::ListFiles(fd, files::kAircraftFilePattern).names, expected);
  EXPECT_NE(fcntl(fd, F_GETFD), -1) << "the caller's descriptor was closed";
  close(fd);
}

TEST(Listing, ADirectoryThatCannotBeOpenedSaysWhy) {
  TempDir dir;
  WriteFile(dir.file("plain"), "not a directory");
  const struct {
    const char* name;
    int error;
  } kCases[] = {{"missing", ENOENT}, {"plain", ENOTDIR}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const files::Listing& listing :
         {files::ListSubdirectories(dir.file(c.name)), files::ListFiles(dir.file(c.name), "*")}) {
      EXPECT_FALSE(listing.opened);
      EXPECT_EQ(listing.error, c.error);
      EXPECT_TRUE(listing.names.empty());
    }
  }
  EXPECT_EQ(files::ListFiles(-1, "*").error, EBADF);
}

}  // namespace
}  // namespace veldanor
