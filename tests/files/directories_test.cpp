// Directories by paths of any length, their names, and whether they may be entered.

#include "files/directories.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <string>

#include "support/files.hpp"

namespace veldanor::testing {
namespace {

// Tries the directory functions on real directories: entering them, naming them and joining names
// to them. The current directory belongs to the whole process, so the tests that change it hold a
// CurrentDirectory object from before the change. Names to compare with are taken from RealPath,
// since the temporary directory may itself be reached through a link.
TEST(Directories, PastPathMaxADirectoryIsEnteredAndKnownByItsWholeName) {
  TempDir top;
  DirectoryChain chain(RealPath(top.path()), PATH_MAX + 300);
  CurrentDirectory back;  // the test's own directory comes back at the end
  back.enter(top.path());

  EXPECT_TRUE(files::CanEnter(chain.path()));
  ASSERT_TRUE(files::ChangeDirectory(chain.path()));
  EXPECT_TRUE(chain.is_directory(".")) << "another directory became the current one";
  EXPECT_EQ(files::CurrentDirectory(), chain.path());
}

TEST(Directories, OnlyADirectoryThatMayBeSearchedCanBeEntered) {
  TempDir dir;
  WriteFile(dir.file("plain"), "not a directory");
  ASSERT_EQ(mkdir(dir.file("open").c_str(), 0755), 0);
  // Others may read it, but not search it.
  ASSERT_EQ(mkdir(dir.file("readable").c_str(), 0744), 0);
  // Taken only after the directories are made, so that they belong to the user before the switch
  // and the last digit of their modes decides.
  AsOrdinaryUser user;  // permission bits do not stop root
  if (!user.active()) GTEST_SKIP() << "cannot take an ordinary user's rights";
  const struct {
    const char* name;
    bool enters;
  } kCases[] = {{"open", true}, {"readable", false}, {"plain", false}, {"missing", false}};
  for (const auto& c : kCases) EXPECT_EQ(files::CanEnter(dir.file(c.name)), c.enters) << c.name;
}

TEST(Directories, ARelativePathIsListedByTheNameItHasInItsParent) {
  TempDir top;
  ASSERT_EQ(mkdir(top.file("Sub").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(top.file("Sub/Inner").c_str(), 0755), 0);
  CurrentDirectory here;
  here.enter(top.file("Sub"));
  const std::string top_name = RealPath(top.path()).substr(RealPath(top.path()).rfind('/') + 1);
  const struct {
    const char* path;
    std::string name;
  } kCases[] = {
      {".", "Sub"}, {"..", top_name}, {"Inner/..", "Sub"}, {"Inner", "Inner"}, {"x/y", "y"}};
  // "Inner/.." must be resolved to give "Sub", while "x/y", which does not exist, still gives its
  // last part.
  for (const auto& c : kCases) EXPECT_EQ(files::ListedName(c.path), c.name) << c.path;
}

TEST(Directories, ANameJoinsItsDirectoryWithOneSlash) {
  const struct {
    const char* dir;
    const char* joined;
  } kCases[] = {{".", "a"}, {"/", "/a"}, {"/x", "/x/a"}, {"x", "x/a"}, {"..", "../a"}};
  // "." adds no prefix, and "/" already ends in its slash, so it gives "/a", not "//a".
  for (const auto& c : kCases) EXPECT_EQ(files::JoinPath(c.dir, "a"), c.joined) << c.dir;
}

}  // namespace
}  // namespace veldanor::testing
