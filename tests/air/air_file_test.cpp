/*
 * Runs AirFile against real files in a temporary directory: how it opens them, how words and texts
 * map to bytes, and which message each failure carries. Actions go through FailureOf, which turns
 * a thrown Failure into text, and results are checked by reading the file again by its path. The
 * last fixtures replace entries of CurrentFileCalls() with functions that misbehave on cue. Those
 * functions keep their state in file-scope variables, so it is set before the access under test
 * and the real calls are put back in TearDown.
 */
#include "air/air_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "air/failure.hpp"
#include "air/file_calls.hpp"
#include "support/field_offsets.hpp"
#include "support/files.hpp"

namespace veldanor::air {
namespace {

using testing::AsOrdinaryUser;
using testing::RandomBytes;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The message of the failure the action throws, or "" when it throws none.
std::string FailureOf(const std::function<void()>& action) {
  // Catches Failure alone: any other exception leaves this function and fails the test, so it
  // cannot be mistaken for a message.
  try {
    action();
  } catch (const Failure& failure) {
    return failure.message;
  }
  return "";
}

class AirFileOpen : public ::testing::Test {
 protected:
  // Declared before the file, so the file object is destroyed first and the directory after it.
  TempDir dir;
  AirFile file;
};

TEST_F(AirFileOpen, MissingFileIsCreatedEmptyAndReadsAsZeros) {
  const std::string path = dir.file("NEW.AIR");
  // The creation mask decides the permission bits, so it is fixed for the expected 0644 (0666
  // without 022) to hold in any environment. It belongs to the whole process and is put back right
  // after the open.
  const mode_t old_mask = ::umask(022);
  file.open(path);
  ::umask(old_mask);

  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  EXPECT_EQ(file.access(), Access::ReadWrite);
  EXPECT_EQ(file.size(), 0);
  EXPECT_EQ(file.read_word(0), 0);
  EXPECT_EQ(file.read_word(100), 0);
  EXPECT_EQ(file.read_text(0, 30), "");
  EXPECT_EQ(file.layout_shift(), 0);
}

TEST_F(AirFileOpen, ExistingFileOpensForReadingAndWritingWithoutBeingTouched) {
  const std::string path = dir.file("OLD.AIR");
  const std::string bytes = RandomBytes(700, 3);
  WriteFile(path, bytes);
  file.open(path);
  EXPECT_EQ(file.access(), Access::ReadWrite);
  EXPECT_EQ(file.size(), 700);
  // Compared after the close, so a change made by closing would show as well.
  file.close();
  EXPECT_EQ(ReadFile(path), bytes);
}

TEST_F(AirFileOpen, FileThatCanOnlyBeReadOpensReadsAndRefusesTheFirstWrite) {
  const std::string path = dir.file("RO.AIR");
  const std::string bytes = RandomBytes(100, 4);
  WriteFile(path, bytes);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  {
    // Root passes the permission bits by, and mode 0444 would then refuse nothing. The block
    // limits the lowered rights to the open, because that is where the access is settled.
    AsOrdinaryUser ordinary;
    if (!ordinary.active()) GTEST_SKIP() << "cannot drop root's rights here";
    file.open(path);
  }
  EXPECT_EQ(file.access(), Access::ReadOnly);
  EXPECT_EQ(file.read_text(0, 100), bytes);
  // The rights are back by now, yet the write is refused: the access found at the open counts, not
  // what the process could do at this moment.
  EXPECT_EQ(FailureOf([&] { file.write_word(0, 1); }), "Path/File access error");
  EXPECT_EQ(FailureOf([&] { file.write_text(50, "abc"); }), "Path/File access error");
  file.close();
  EXPECT_EQ(ReadFile(path), bytes);
}

TEST_F(AirFileOpen, FileThatCanOnlyBeWrittenOpensWritesAndRefusesReads) {
  const std::string path = dir.file("WO.AIR");
  WriteFile(path, std::string(10, 'x'));
  ASSERT_EQ(::chmod(path.c_str(), 0222), 0);
  {
    AsOrdinaryUser ordinary;
    if (!ordinary.active()) GTEST_SKIP() << "cannot drop root's rights here";
    file.open(path);
  }
  EXPECT_EQ(file.access(), Access::WriteOnly);
  // The low byte goes first: 0x41 'A' to byte 2 and 0x42 'B' to byte 3, which gives "xxABxxxxxx".
  file.write_word(2, 0x4241);
  EXPECT_EQ(FailureOf([&] { file.read_word(0); }), "Path/File access error");
  file.close();
  // Mode 0222 would stop an ordinary user from reading the file back for the comparison.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  EXPECT_EQ(ReadFile(path), "xxABxxxxxx");
}

TEST_F(AirFileOpen, RefusalsOfEveryAccessAndOfCreationAreAccessErrors) {
  const std::string locked = dir.file("NONE.AIR");
  WriteFile(locked, "abc");
  ASSERT_EQ(::chmod(locked.c_str(), 0000), 0);
  // A directory without write permission: an absent file in it cannot be opened, and cannot be
  // created either.
  const std::string closed_dir = dir.file("closed");
  ASSERT_EQ(::mkdir(closed_dir.c_str(), 0555), 0);

  // Lives until the end of the test body, which comes before the fixture's directory is destroyed.
  AsOrdinaryUser ordinary;
  if (!ordinary.active()) GTEST_SKIP() << "cannot drop root's rights here";
  EXPECT_EQ(FailureOf([&] { file.open(locked); }), "Path/File access error");
  EXPECT_EQ(FailureOf([&] { file.open(closed_dir + "/NEW.AIR"); }), "Path/File access error");
  EXPECT_FALSE(file.is_open());
}

TEST_F(AirFileOpen, NamesThatCannotBeOpenedFailWithTheirMessages) {
  const std::string fifo = dir.file("PIPE.AIR");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  const std::string plain = dir.file("PLAIN");
  WriteFile(plain, "");
  ASSERT_EQ(::mkdir(dir.file("SUB.AIR").c_str(), 0755), 0);

  const struct {
    std::string name;
    std::string message;
  } kCases[] = {
      {"", "Bad file name or number"},
      {dir.file("missing/NEW.AIR"), "Path not found"},
      {dir.file("missing/deeper/NEW.AIR"), "Path not found"},
      {plain + "/NEW.AIR", "Path not found"},  // a file where a directory should be
      {dir.file("SUB.AIR"), "Path/File access error"},
      {fifo, "Path/File access error"},  // must not wait for a writer
      {"/dev/null", "Path/File access error"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("name: \"" + c.name + "\"");
    EXPECT_EQ(FailureOf([&] { file.open(c.name); }), c.message);
    // A failed open has to leave the object closed. Otherwise the next case would get "File
    // already open" instead of its own message.
    EXPECT_FALSE(file.is_open());
  }
  struct stat info {};
  EXPECT_NE(::stat(dir.file("missing").c_str(), &info), 0);  // nothing was made on the way
}

// The command line's ways of opening take an existing file only, with exactly the access they
// ask for, and say the system's reason when they cannot.
TEST_F(AirFileOpen, ExistingModesNeverCreateAndGiveTheSystemsReason) {
  const std::string missing = dir.file("MISSING.AIR");
  ASSERT_EQ(::mkdir(dir.file("SUB.AIR").c_str(), 0755), 0);
  const std::string fifo = dir.file("PIPE.AIR");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);

  // Linux lets a directory be opened for reading, so the EISDIR of the ReadExisting row cannot
  // come from a plain open alone; for UpdateExisting the open itself gives it. The pipe's 0 means
  // that a Failure is thrown without a system error behind it.
  const struct {
    std::string name;
    OpenMode mode;
    int error;
  } kCases[] = {
      {missing, OpenMode::ReadExisting, ENOENT},
      {missing, OpenMode::UpdateExisting, ENOENT},
      {dir.file("missing/X.AIR"), OpenMode::ReadExisting, ENOENT},
      {dir.file("SUB.AIR"), OpenMode::ReadExisting, EISDIR},
      {dir.file("SUB.AIR"), OpenMode::UpdateExisting, EISDIR},
      {fifo, OpenMode::ReadExisting, 0},  // no regular file, and no wait for a writer
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Starts at -1 and not 0, because 0 is the answer expected for the pipe: an open that throws
    // nothing must differ from it.
    int error = -1;
    try {
      file.open(c.name, c.mode);
    } catch (const Failure& failure) {
      error = failure.error;
    }
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(file.is_open());
  }
  struct stat info {};
  EXPECT_NE(::stat(missing.c_str(), &info), 0);
}

TEST_F(AirFileOpen, ReadExistingReadsAndRefusesWritesUpdateExistingWrites) {
  const std::string path = dir.file("OLD.AIR");
  const std::string bytes = RandomBytes(300, 9);
  WriteFile(path, bytes);

  file.open(path, OpenMode::ReadExisting);
  EXPECT_EQ(file.access(), Access::ReadOnly);
  EXPECT_EQ(file.read_text(0, 300), bytes);
  // The file's permissions would allow this write; the mode asked for at the open is what forbids
  // it.
  EXPECT_EQ(FailureOf([&] { file.write_word(0, 1); }), "Path/File access error");
  file.close();
  EXPECT_EQ(ReadFile(path), bytes);

  file.open(path, OpenMode::UpdateExisting);
  EXPECT_EQ(file.access(), Access::ReadWrite);
  file.write_text(10, "xyz");
  file.close();
  // The three bytes 10 to 12 are replaced, so the old content goes on from byte 13.
  EXPECT_EQ(ReadFile(path), bytes.substr(0, 10) + "xyz" + bytes.substr(13));
}

TEST_F(AirFileOpen, UpdateExistingOfAFileThatMayOnlyBeReadIsRefusedNotFallenBackFrom) {
  const std::string path = dir.file("RO.AIR");
  WriteFile(path, "abc");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  AsOrdinaryUser ordinary;
  if (!ordinary.active()) GTEST_SKIP() << "cannot drop root's rights here";
  // Stays 0 if the open falls back to reading and throws nothing, and the comparison with EACCES
  // then fails.
  int error = 0;
  try {
    file.open(path, OpenMode::UpdateExisting);
  } catch (const Failure& failure) {
    error = failure.error;
  }
  EXPECT_EQ(error, EACCES);
  EXPECT_FALSE(file.is_open());
}

TEST_F(AirFileOpen, SecondOpenFailsAndLeavesTheFirstOpen) {
  const std::string first = dir.file("A.AIR");
  WriteFile(first, "first");
  file.open(first);
  // B.AIR does not exist and a default open would create it. Its absence at the end shows that the
  // refusal comes before the file system is touched.
  EXPECT_EQ(FailureOf([&] { file.open(dir.file("B.AIR")); }), "File already open");
  EXPECT_EQ(FailureOf([&] { file.open(first); }), "File already open");
  EXPECT_EQ(file.read_text(0, 5), "first");
  struct stat info {};
  EXPECT_NE(::stat(dir.file("B.AIR").c_str(), &info), 0);
}

// Covers a close before any open and a second close in a row. The reopening shows that neither
// leaves the object in a state that refuses the next file.
TEST_F(AirFileOpen, CloseIsHarmlessWhenClosedAndAllowsTheNextOpen) {
  file.close();
  EXPECT_FALSE(file.is_open());
  const std::string path = dir.file("A.AIR");
  file.open(path);
  EXPECT_TRUE(file.is_open());
  file.close();
  file.close();
  EXPECT_FALSE(file.is_open());
  file.open(path);
  EXPECT_TRUE(file.is_open());
}

// Uses up the process's descriptors with /dev/null until open fails, so that the open under test
// finds none left. The lower soft limit keeps that loop short.
TEST_F(AirFileOpen, NoHandleLeftIsTooManyFiles) {
  const std::string path = dir.file("A.AIR");
  WriteFile(path, "abc");
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> taken;
  for (;;) {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) break;
    taken.push_back(fd);
  }
  // Only stored here and compared after the descriptors are closed and the limit is restored, so
  // that a failing check does not itself run without descriptors.
  const std::string message = FailureOf([&] { file.open(path); });
  for (const int fd : taken) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(message, "Too many files");
  EXPECT_FALSE(file.is_open());
}

// A file of a given content, open for the byte-layer tests.
class AirFileBytes : public ::testing::Test {
 protected:
  // Needs the object closed, or the open fails with "File already open"; tests that call it in a
  // loop close the file first.
  void open_with(std::string_view bytes) {
    WriteFile(path, bytes);
    file.open(path);
  }
  // Opens the path separately while the AirFile is still open, so a write must have reached the
  // system by the time it returns. Bytes held back in the object would be missing here.
  std::string bytes() const { return ReadFile(path); }

  TempDir dir;
  // Built from dir, which therefore has to be declared above it.
  std::string path = dir.file("TEST.AIR");
  AirFile file;
};

TEST_F(AirFileBytes, WordsAreLittleEndianAndSigned) {
  // The length is given because the content holds a NUL byte, where a plain literal would end. A
  // word may start at an odd offset: bytes 1 and 2 are 12 FF, which make 0xFF12, or -238.
  open_with(std::string("\x34\x12\xFF\xFF\x00\x80\xFF\x7F", 8));
  EXPECT_EQ(file.read_word(0), 0x1234);
  EXPECT_EQ(file.read_word(1), static_cast<std::int16_t>(0xFF12));
  EXPECT_EQ(file.read_word(2), -1);
  EXPECT_EQ(file.read_word(4), -32768);
  EXPECT_EQ(file.read_word(6), 32767);

  file.write_word(2, -2);
  file.write_word(4, 0x0102);
  EXPECT_EQ(bytes(), std::string("\x34\x12\xFE\xFF\x02\x01\xFF\x7F", 8));
}

TEST_F(AirFileBytes, ReadsAtTheEndGiveZerosAndShortTexts) {
  open_with(std::string("0123456789\xC8", 11));
  // The byte is 0xC8 = 200 and the absent high byte counts as 0, so the result is positive.
  EXPECT_EQ(file.read_word(10), 200);  // only the low byte lies inside
  EXPECT_EQ(file.read_word(11), 0);
  EXPECT_EQ(file.read_word(5000), 0);
  EXPECT_EQ(file.read_text(1, 10), "123456789\xC8");
  EXPECT_EQ(file.read_text(1, 30), "123456789\xC8");
  EXPECT_EQ(file.read_text(11, 30), "");
  EXPECT_EQ(file.read_text(400, 30), "");
  EXPECT_EQ(file.read_text(0, 0), "");
  EXPECT_EQ(bytes().size(), 11u);  // reading never grows the file
}

TEST_F(AirFileBytes, TextsAreRawBytes) {
  // NUL, CR LF and 0x1A are in the text to show that no line end is translated and that no byte
  // ends a text early.
  const std::string raw("\x00\r\n\x1A\xFF\x80 a", 8);
  open_with(std::string(20, '.'));
  file.write_text(3, raw);
  EXPECT_EQ(file.read_text(3, 8), raw);
  EXPECT_EQ(bytes(), "..." + raw + std::string(9, '.'));
}

TEST_F(AirFileBytes, WritesPastTheEndGrowTheFile) {
  open_with(RandomBytes(1000, 5));
  // The size becomes the write's offset plus its length, 2000 + 2 = 2002, even though the file had
  // only 1000 bytes.
  file.write_word(2000, 0x0A0B);
  EXPECT_EQ(file.size(), 2002);
  const std::string after = bytes();
  ASSERT_EQ(after.size(), 2002u);
  EXPECT_EQ(after.substr(2000), "\x0B\x0A");
  // RandomBytes gives the same bytes for the same arguments, so the original content can be made
  // again for the comparison.
  EXPECT_EQ(after.substr(0, 1000), RandomBytes(1000, 5));

  file.write_text(2010, "xyz");
  EXPECT_EQ(file.size(), 2013);
  // 'A' replaces the z at byte 2012 and 'B' becomes byte 2013, so the file grows by one byte.
  file.write_word(2012, 0x4241);  // starts inside, ends outside
  EXPECT_EQ(bytes().substr(2010), "xyAB");
}

TEST_F(AirFileBytes, TextChangesExactlyItsOwnBytes) {
  const std::string before = RandomBytes(200, 6);
  open_with(before);
  constexpr std::size_t kName = testing::offsets::kPlaneName.offset;
  // The byte layer knows nothing of fields: the 25 bytes after the text keep their values, unlike
  // with WriteFieldText, which fills them.
  file.write_text(kName, "HELLO");  // into the 30 bytes of a name field
  std::string expected = before;
  expected.replace(kName, 5, "HELLO");
  EXPECT_EQ(bytes(), expected);
}

TEST_F(AirFileBytes, EmptyTextWritesNothingEvenPastTheEnd) {
  const std::string before = RandomBytes(50, 7);
  open_with(before);
  file.write_text(10, "");
  // An offset past the end must not make the file grow when there is no byte to put there.
  file.write_text(500, "");
  EXPECT_EQ(bytes(), before);
  EXPECT_EQ(file.size(), 50);
}

TEST_F(AirFileBytes, LayoutCodeSelectsTheShift) {
  // Codes 4 and 5 move the layout by 6 for each step above 3: (5 - 3) * 6 = 12. The other codes,
  // negative ones and those just outside the range included, count as no shift and are not
  // refused.
  const struct {
    std::int16_t code;
    int shift;
  } kCases[] = {{3, 0}, {4, 6},  {5, 12},  {0, 0}, {1, 0},
                {6, 0}, {-1, 0}, {256, 0}, {7, 0}, {-32768, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE("LayoutCode " + std::to_string(c.code));
    EXPECT_EQ(LayoutShiftFor(c.code), c.shift);
    std::string content = RandomBytes(16, 8);
    // The code is the word at byte 4, so 16 bytes of content are enough to hold it.
    testing::PutWord(content, 4, c.code);
    file.close();
    open_with(content);
    EXPECT_EQ(file.layout_code(), c.code);
    EXPECT_EQ(file.layout_shift(), c.shift);
  }
}

TEST_F(AirFileBytes, LayoutCodeOfAShortFileCountsMissingBytesAsZero) {
  // Covers a file that ends before the word, one that holds only its low byte, and one that ends
  // right after it: 04 01 is 0x104.
  const struct {
    std::string content;
    std::int16_t code;
  } kCases[] = {{"", 0}, {"abcd", 0}, {std::string("abcd\x05", 5), 5}, {"abcd\x04\x01", 0x104}};
  for (const auto& c : kCases) {
    SCOPED_TRACE("file of " + std::to_string(c.content.size()) + " bytes");
    file.close();
    open_with(c.content);
    EXPECT_EQ(file.layout_code(), c.code);
  }
}

TEST_F(AirFileBytes, NegativeOffsetIsBadRecordNumber) {
  const std::string before = RandomBytes(20, 9);
  open_with(before);
  // The text read at -1 would reach into the file with its later bytes, but it is refused as a
  // whole and not cut down to the part that exists.
  const std::function<void()> kActions[] = {
      [&] { file.read_word(-1); },
      [&] { file.write_word(-2, 5); },
      [&] { file.read_text(-1, 4); },
      [&] { file.write_text(-100, "x"); },
  };
  for (std::size_t i = 0; i < std::size(kActions); ++i) {
    SCOPED_TRACE("action " + std::to_string(i));
    EXPECT_EQ(FailureOf(kActions[i]), "Bad record number");
  }
  EXPECT_EQ(bytes(), before);
}

TEST(AirFileClosed, EveryAccessIsBadFileNameOrNumber) {
  // Not opened at any time. The size and the layout have to fail too, because a 0 from them would
  // look like an empty file.
  AirFile file;
  const std::function<void()> kActions[] = {
      [&] { file.read_word(0); },    [&] { file.write_word(0, 1); },
      [&] { file.read_text(0, 4); }, [&] { file.write_text(0, "x"); },
      [&] { file.layout_code(); },   [&] { file.layout_shift(); },
      [&] { file.size(); },
  };
  for (std::size_t i = 0; i < std::size(kActions); ++i) {
    SCOPED_TRACE("action " + std::to_string(i));
    EXPECT_EQ(FailureOf(kActions[i]), "Bad file name or number");
  }
}

// The file may not grow past a limit: the kernel then writes what fits and refuses the rest.
class AirFileFull : public AirFileBytes {};

TEST_F(AirFileFull, WriteThatDoesNotFitIsDiskFull) {
  open_with(RandomBytes(1000, 10));
  // One byte of room is left after the 1000. The word at 1000 gets its first byte in and fails on
  // the second, while the text at 1500 lies wholly beyond the limit.
  const testing::FileSizeLimit limit(1001);
  ASSERT_TRUE(limit.active());
  const std::string partly = FailureOf([&] { file.write_word(1000, 0x4142); });
  const std::string beyond = FailureOf([&] { file.write_text(1500, "abc"); });
  EXPECT_EQ(FailureOf([&] { file.write_word(10, 7); }), "");  // inside the file all is well
  EXPECT_EQ(partly, "Disk full");
  EXPECT_EQ(beyond, "Disk full");
}

// A read or a write that a signal interrupts before any byte moved, or that moves only part of
// what was asked, is carried on until every byte has moved; neither is a failure.
enum class Call { Read, Write };
// Interrupted returns -1 with EINTR and moves nothing; Short moves a part and reports how much.
enum class Oddity { Interrupted, Short };

struct OddCallCase {
  const char* name;
  Call call;
  Oddity oddity;
};
// GoogleTest finds this by its name and prints the case with it, instead of dumping the bytes of
// the struct.
void PrintTo(const OddCallCase& c, std::ostream* os) { *os << c.name; }

// How many of the next calls misbehave, and the calls made so far.
struct OddCallState {
  Oddity oddity = Oddity::Interrupted;
  int odd_left = 0;
  int calls = 0;
};
// Kept at file scope because OddPread and OddPwrite take the same parameters as pread and pwrite,
// which leaves no way to pass the state in.
OddCallState odd_reads, odd_writes;

// Misbehaves for the state's next calls, then leaves the call to the real one.
template <typename Buffer, typename Real>
ssize_t OddCall(OddCallState& state, Real real, int fd, Buffer buffer, std::size_t count,
                off_t offset) {
  ++state.calls;
  if (state.odd_left <= 0) return real(fd, buffer, count, offset);
  --state.odd_left;
  // Half of the request, so 15 of 30 bytes or 1 of a word's 2. It is at least 1, because a read
  // that returns 0 means the end of the file.
  if (state.oddity == Oddity::Short)
    return real(fd, buffer, std::max<std::size_t>(count / 2, 1), offset);
  errno = EINTR;
  return -1;
}

ssize_t OddPread(int fd, void* buffer, std::size_t count, off_t offset) {
  return OddCall(odd_reads, ::pread, fd, buffer, count, offset);
}
ssize_t OddPwrite(int fd, const void* buffer, std::size_t count, off_t offset) {
  return OddCall(odd_writes, ::pwrite, fd, buffer, count, offset);
}

class AirFileOddCalls : public AirFileBytes, public ::testing::WithParamInterface<OddCallCase> {
 protected:
  // Puts the counting calls in place before the test opens its file. The states outlive a single
  // test, so they are cleared here, and with odd_left at 0 the calls behave normally until
  // misbehave_once.
  void SetUp() override {
    saved_ = CurrentFileCalls();
    CurrentFileCalls() = FileCalls{OddPread, OddPwrite};
    odd_reads = odd_writes = OddCallState{};
  }
  void TearDown() override { CurrentFileCalls() = saved_; }

  // The next call of the case's kind misbehaves.
  void misbehave_once() {
    OddCallState& state = GetParam().call == Call::Read ? odd_reads : odd_writes;
    // Sets the count of calls back to 0 as well, so that earlier calls cannot make carried_on
    // succeed.
    state = OddCallState{GetParam().oddity, 1, 0};
  }
  // Whether the misbehaving call was made, and then another one.
  ::testing::AssertionResult carried_on() const {
    const OddCallState& state = GetParam().call == Call::Read ? odd_reads : odd_writes;
    // Two calls are the least that prove the point: the odd one and the one that finishes the
    // work.
    if (state.odd_left == 0 && state.calls >= 2) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << state.calls << " calls, " << state.odd_left << " misbehaviours left";
  }

 private:
  FileCalls saved_{};
};

TEST_P(AirFileOddCalls, AreCarriedOnUntilEveryByteHasMoved) {
  const std::string before = RandomBytes(200, 11);
  open_with(before);
  std::string expected = before;
  // Exactly 30 bytes, so replacing 30 bytes of the expected content with it keeps the size.
  const std::string name = "A PLANE NAME OF THIRTY BYTES..";
  constexpr std::size_t kName = testing::offsets::kPlaneName.offset;
  if (GetParam().call == Call::Read) {
    misbehave_once();
    EXPECT_EQ(file.read_word(10), testing::WordAt(before, 10));
    EXPECT_TRUE(carried_on());
    misbehave_once();
    EXPECT_EQ(file.read_text(kName, 30), before.substr(kName, 30));
    EXPECT_TRUE(carried_on());
  } else {
    misbehave_once();
    EXPECT_EQ(FailureOf([&] { file.write_word(10, 0x1234); }), "");
    EXPECT_TRUE(carried_on());
    misbehave_once();
    EXPECT_EQ(FailureOf([&] { file.write_text(kName, name); }), "");
    EXPECT_TRUE(carried_on());
    testing::PutWord(expected, 10, 0x1234);
    expected.replace(kName, 30, name);
  }
  // In the read cases expected is still the original content, so this also shows that a repeated
  // read changes nothing.
  EXPECT_EQ(bytes(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    OnceEach, AirFileOddCalls,
    ::testing::Values(OddCallCase{"InterruptedRead", Call::Read, Oddity::Interrupted},
                      OddCallCase{"ShortRead", Call::Read, Oddity::Short},
                      OddCallCase{"InterruptedWrite", Call::Write, Oddity::Interrupted},
                      OddCallCase{"ShortWrite", Call::Write, Oddity::Short}),
    [](const ::testing::TestParamInfo<OddCallCase>& p) { return std::string(p.param.name); });

// A write that stops short is "Disk full", whatever the call that stops it says: a disk without
// room takes what fits and then refuses (or writes nothing). The first call moves at most
// `first` bytes; the next one answers as the case says. The error beneath is kept.
struct ShortWriteCase {
  const char* name;
  std::size_t first;  // bytes the first call moves
  ssize_t next;       // what the next call returns (-1: fails with `error`)
  int error;
  std::string message;
  int kept_error;
};
void PrintTo(const ShortWriteCase& c, std::ostream* os) { *os << c.name; }

// Points at the running test's parameter, which SetUp stores. It must be set before ShortPwrite is
// called, because the pointer is followed without a check.
struct ShortWriteState {
  const ShortWriteCase* script = nullptr;
  int calls = 0;
} short_writes;

ssize_t ShortPwrite(int fd, const void* buffer, std::size_t count, off_t offset) {
  const ShortWriteCase& c = *short_writes.script;
  if (++short_writes.calls == 1) {
    // With first at 0 the first call gives the scripted answer itself. The comma expression sets
    // errno and then yields -1.
    if (c.first == 0) return c.next < 0 ? (errno = c.error, -1) : c.next;
    return ::pwrite(fd, buffer, std::min(count, c.first), offset);
  }
  // A writer that keeps trying after a 0 gets the real call in the end, so the test finishes and
  // fails on its count of calls.
  if (short_writes.calls > 50) return ::pwrite(fd, buffer, count, offset);  // no endless loop
  if (c.next < 0) errno = c.error;
  return c.next;
}

class AirFileShortWrite : public AirFileBytes,
                          public ::testing::WithParamInterface<ShortWriteCase> {
 protected:
  // Only pwrite is replaced. Calls are counted from here, so the first one that goes through the
  // table has to be the write under test.
  void SetUp() override {
    saved_ = CurrentFileCalls();
    short_writes = {&GetParam(), 0};
    CurrentFileCalls().pwrite = ShortPwrite;
  }
  void TearDown() override { CurrentFileCalls() = saved_; }

 private:
  FileCalls saved_{};
};

TEST_P(AirFileShortWrite, IsDiskFull) {
  const ShortWriteCase& c = GetParam();
  open_with(RandomBytes(200, 12));
  Failure failure;
  try {
    file.write_text(100, "ABCDEFGHIJ");
  } catch (const Failure& thrown) {
    failure = thrown;
  }
  EXPECT_EQ(failure.message, c.message);
  EXPECT_EQ(failure.error, c.kept_error);
  // With first at 5, one call moves "ABCDE" and the second gets the scripted answer, which makes
  // 2. With first at 0 the first answer is already final.
  EXPECT_EQ(short_writes.calls, c.first == 0 ? 1 : 2) << "the write carried on past its failure";
}

// The same EIO gives two messages: "Disk full" after 5 bytes have moved, "Device I/O error" when
// none has. A returned 0 sets no errno, so ENOSPC is expected as the kept error there.
INSTANTIATE_TEST_SUITE_P(
    Stops, AirFileShortWrite,
    ::testing::Values(
        ShortWriteCase{"HalfThenNothing", 5, 0, 0, "Disk full", ENOSPC},
        ShortWriteCase{"HalfThenInputOutputError", 5, -1, EIO, "Disk full", EIO},
        ShortWriteCase{"HalfThenTooLarge", 5, -1, EFBIG, "Disk full", EFBIG},
        ShortWriteCase{"OneByteThenNoSpace", 1, -1, ENOSPC, "Disk full", ENOSPC},
        // Nothing written at all: 0 is no room, an error before any byte is its own message.
        ShortWriteCase{"NothingAtAll", 0, 0, 0, "Disk full", ENOSPC},
        ShortWriteCase{"ErrorBeforeAnyByte", 0, -1, EIO, "Device I/O error", EIO}),
    [](const ::testing::TestParamInfo<ShortWriteCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace veldanor::air
