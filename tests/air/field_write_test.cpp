// What the catalogue's writers keep of what they replace, and taking it back and doing it
// again, for every kind of field and for files too short to hold the field.

#include "air/field_write.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "air/catalogue.hpp"
#include "support/field_offsets.hpp"
#include "support/files.hpp"

namespace veldanor::air {
namespace {

namespace offsets = testing::offsets;
using testing::PutWord;
using testing::RandomBytes;
using testing::ReadFile;
using testing::TempDir;
using testing::WithLayoutCode;
using testing::WordBytes;
using testing::WriteFile;

// Keeps the writes in the order they arrive and counts closings, so a test can inspect a write
// after the call and hand it back to TakeBack or DoAgain.
class KeptWrites final : public FieldWriteLog {
 public:
  void record(FieldWrite write) override { writes.push_back(std::move(write)); }
  void file_closed() noexcept override { ++closings; }
  std::vector<FieldWrite> writes;
  int closings = 0;
};

// The count has to be explicit, because a string built from a literal of NULs would end at the
// first one.
std::string Nuls(std::size_t count) { return std::string(count, '\0'); }

// Overwrites as many bytes as the text has, so the length stays the same while the text fits. A
// start beyond the end of bytes throws std::out_of_range.
std::string WithText(std::string bytes, std::size_t at, const std::string& text) {
  bytes.replace(at, text.size(), text);
  return bytes;
}

// One write and the record it must leave. The bytes in before can be fewer than those in after: a
// file that ends inside the field, or ahead of it, has only that many to give up.
struct WriteCase {
  const char* name;
  std::string file;
  std::function<void(AirFile&)> write;
  std::int64_t offset;
  std::string before;
  std::string after;
  // The file's length before the write if the write made it longer, else empty. Taking back needs
  // it to cut the file to its old end, which the old bytes alone do not tell.
  std::optional<std::int64_t> grown_from;
  const char* description;  // the field as its screen labels it, a text's values quoted
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of
// thousands of raw bytes.
inline void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

// Where the cases below find their fields: the dry weight at LayoutCode 4, the rest at 3.
constexpr std::size_t kDryWeight4 = offsets::kDryWeight.at(offsets::kLayout4.shift);
constexpr std::size_t kMainTanks3 = offsets::kMainTankCapacity.offset;
constexpr std::size_t kDc9Colour = offsets::kColourDc9FusWngStab.offset;
constexpr std::size_t kName3 = offsets::kPlaneName.offset;
constexpr std::size_t kCessnaDescription = offsets::kDescriptionFs50Cessna.offset;
constexpr std::size_t kCamelHorsepower = offsets::kHorsepowerFs50Camel.offset;

// Random filling makes a stray write show up when whole files are compared. The same arguments to
// RandomBytes must give the same bytes, since the cases count on it. The known words are put at
// fixed places for either layout: the dry weight counts at LayoutCode 4, the tanks and the colour
// at 3.
std::string Plane(std::int16_t layout_code) {
  std::string bytes = WithLayoutCode(RandomBytes(4096, 70), layout_code);
  PutWord(bytes, kDryWeight4, 9000);
  PutWord(bytes, kMainTanks3, 100);
  PutWord(bytes, offsets::kMainTankCapacity.second, 200);
  // A colour is stored as its number less 4096, so 7 becomes -4089, which is F007 in hexadecimal.
  PutWord(bytes, kDc9Colour, static_cast<std::int16_t>(7 - 4096));  // colour 7
  return bytes;
}

// 18 bytes with the line break as CR LF, so the cases pad it with 238 NULs to the field's 256.
const std::string kDescription = "Line one\r\nLine two";

// A tank pair is described by its second word, hence 200 and not 100. The two short text files are
// 72 bytes of start and 8 of name, 80 in all: ten letters from 72 end at 82 and grow the file from
// 80, while "AB" is padded with NULs only to the old end and leaves the length alone. A word
// wholly past the end has no old bytes and is described as 0. The pair cut after its first word
// gives up two bytes, gets four, and also reads as 0, its second word being absent.
std::vector<WriteCase> Cases() {
  return {
      {"Word", Plane(4), [](AirFile& f) { WriteValue(f, kDryWeight, 2560); }, kDryWeight4,
       WordBytes(9000), WordBytes(2560), std::nullopt, "Dry Weight 9000 -> 2560"},
      {"TankPair", Plane(3), [](AirFile& f) { WriteValue(f, kMainTankCapacity, 7); }, kMainTanks3,
       WordBytes(100) + WordBytes(200), WordBytes(7) + WordBytes(7), std::nullopt,
       "Main Tanks 200 -> 7"},
      {"Colour", Plane(3),
       [](AirFile& f) { WriteValue(f, PaintColourField(BasePlane::Fs50Dc9, "Fus/Wng/Stab"), 12); },
       kDc9Colour, WordBytes(7 - 4096), WordBytes(12 - 4096), std::nullopt,
       "Colour DC-9 Fus/Wng/Stab 7 -> 12"},
      {"Name", WithText(Plane(3), kName3, "CESSNA" + Nuls(24)),
       [](AirFile& f) { WriteFieldText(f, kPlaneName, "CESSNB"); }, kName3, "CESSNA" + Nuls(24),
       "CESSNB" + Nuls(24), std::nullopt, "Plane Name \"CESSNA\" -> \"CESSNB\""},
      {"Description",
       WithText(Plane(3), kCessnaDescription, kDescription + Nuls(256 - kDescription.size())),
       [](AirFile& f) { WriteFieldText(f, DescriptionField(BasePlane::Fs50Cessna), "A\r\nB"); },
       kCessnaDescription, kDescription + Nuls(256 - kDescription.size()), "A\r\nB" + Nuls(252),
       std::nullopt, "Description FS5.0 Cessna \"Line one\r\nLine two\" -> \"A\r\nB\""},
      {"TextThatGrowsTheFile",
       WithLayoutCode("plane's start of 72 bytes" + Nuls(47) + "CESSNA!!", 3),
       [](AirFile& f) { WriteFieldText(f, kPlaneName, "ABCDEFGHIJ"); }, kName3, "CESSNA!!",
       "ABCDEFGHIJ", 80, "Plane Name \"CESSNA!!\" -> \"ABCDEFGHIJ\""},
      {"ShorterTextInAShortFile",
       WithLayoutCode("plane's start of 72 bytes" + Nuls(47) + "CESSNA!!", 3),
       [](AirFile& f) { WriteFieldText(f, kPlaneName, "AB"); }, kName3, "CESSNA!!", "AB" + Nuls(6),
       std::nullopt, "Plane Name \"CESSNA!!\" -> \"AB\""},
      {"WordPastTheEnd", WithLayoutCode(RandomBytes(100, 71), 3),
       [](AirFile& f) { WriteValue(f, kHorsepowerFs50Camel, 5); }, kCamelHorsepower, "",
       WordBytes(5), 100, "Horsepower FS5.0 Camel 0 -> 5"},
      {"PairEndingBetweenItsWords",
       WithLayoutCode(RandomBytes(offsets::kMainTankCapacity.second, 72), 3),
       [](AirFile& f) { WriteValue(f, kMainTankCapacity, -1); }, kMainTanks3,
       RandomBytes(offsets::kMainTankCapacity.second, 72).substr(kMainTanks3),
       WordBytes(-1) + WordBytes(-1), offsets::kMainTankCapacity.second, "Main Tanks 0 -> -1"},
  };
}

// Opens a fresh copy of the case's file with the log attached, so the case's write is the first
// thing the log hears of.
class FieldWriteTest : public ::testing::TestWithParam<WriteCase> {
 protected:
  void SetUp() override {
    WriteFile(path, GetParam().file);
    file.open(path);
    file.set_write_log(&kept);
  }
  // Declared first because path is built from it, and so destroyed last, after the file has been
  // closed.
  TempDir dir;
  std::string path = dir.file("PLANE.AIR");
  KeptWrites kept;  // before the file, which tells it of its closing as it goes
  AirFile file;
};

// Runs the write once, checks its record against the file, then uses that same record to go back
// and forth. Whole files are compared, so a changed byte outside the field or a wrong length fails
// too.
TEST_P(FieldWriteTest, KeepsWhatItReplacedAndTakesItBackAndDoesItAgain) {
  const WriteCase& c = GetParam();
  c.write(file);
  const std::string written = ReadFile(path);
  // Has to stop the test here, as front() on an empty vector is undefined.
  ASSERT_EQ(kept.writes.size(), 1u);
  const FieldWrite& write = kept.writes.front();
  EXPECT_EQ(write.offset, c.offset);
  EXPECT_EQ(write.before, c.before);
  EXPECT_EQ(write.after, c.after);
  EXPECT_EQ(write.grown_from, c.grown_from);
  const WriteInWords words = Describe(write);
  // Describe gives bare values and says whether they are text; the quotes are added here to match
  // the table.
  const std::string quote = words.text ? "\"" : "";
  EXPECT_EQ(words.field + " " + quote + words.from + quote + " -> " + quote + words.to + quote,
            c.description);
  EXPECT_EQ(written.substr(static_cast<std::size_t>(c.offset), c.after.size()), c.after)
      << "the bytes after are what the file holds";
  // A grown file ends exactly where the written bytes end, such as 72 + 10 = 82; otherwise the
  // length is the one it started with.
  const std::size_t end = static_cast<std::size_t>(c.offset) + c.after.size();
  EXPECT_EQ(written.size(), c.grown_from ? end : c.file.size());

  // For a write that grew the file this must also shorten it, from 82 bytes back to 80 in the
  // growing text case.
  TakeBack(file, write);
  EXPECT_EQ(ReadFile(path), c.file);
  DoAgain(file, write);
  EXPECT_EQ(ReadFile(path), written);
  EXPECT_EQ(kept.writes.size(), 1u) << "taking back and doing again are no new writes";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, FieldWriteTest, ::testing::ValuesIn(Cases()),
                         [](const auto& param) { return std::string(param.param.name); });

// The read-family system calls of this process so far (syscr of /proc/self/io).
long ReadCalls() {
  // Returns -1 where the file cannot be opened, read or understood, which the cost test takes as
  // its cue to skip.
  const int fd = ::open("/proc/self/io", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  // Zero-filled and read one byte short of its size, so the text is terminated for strstr.
  char text[512] = {};
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return -1;
  // The label with its blank is 7 characters long; atol starts after it and stops at the line's
  // end.
  const char* at = std::strstr(text, "syscr: ");
  return at == nullptr ? -1 : std::atol(at + 7);
}

// How many reads the action makes, less the one that asking costs.
long ReadsOf(const std::function<void()>& action) {
  // Reading the counter is itself a read and shows up in the next reading. Two readings in a row
  // measure that cost. If it is 1 and the action reads twice, the later difference is 3, less 1
  // gives 2.
  const long idle_start = ReadCalls();
  const long idle = ReadCalls() - idle_start;
  const long start = ReadCalls();
  action();
  return ReadCalls() - start - idle;
}

// Pins the number of system calls per write: finding a field that moves with the layout costs one
// read, and keeping the old bytes costs one more. A second read of either would fail here.
TEST(FieldWriteCost, AWriteWithALogReadsTheLayoutWordAndTheOldBytesOnceEach) {
  if (ReadCalls() < 0) GTEST_SKIP() << "no /proc/self/io";
  TempDir dir;
  const std::string path = dir.file("PLANE.AIR");
  WriteFile(path, Plane(4));
  KeptWrites kept;
  AirFile file;
  file.open(path);
  // No log is attached yet, so the old bytes are not fetched.
  EXPECT_EQ(ReadsOf([&] { WriteValue(file, kDryWeight, 1); }), 1) << "the layout word";
  EXPECT_EQ(ReadsOf([&] { WriteFieldText(file, kPlaneName, "A"); }), 1) << "the layout word";
  file.set_write_log(&kept);
  EXPECT_EQ(ReadsOf([&] { WriteValue(file, kDryWeight, 2); }), 2);
  EXPECT_EQ(ReadsOf([&] { WriteValue(file, kMainTankCapacity, 3); }), 2) << "both words at once";
  // This field lies at a fixed offset, so the one read is for the old bytes.
  EXPECT_EQ(ReadsOf([&] { WriteValue(file, kHorsepowerFs50Camel, 4); }), 1) << "no layout word";
  EXPECT_EQ(ReadsOf([&] { WriteFieldText(file, kPlaneName, "B"); }), 2);
  // The two writes made before the log was attached are not among them.
  EXPECT_EQ(kept.writes.size(), 4u);
}

// With no right to read, the old bytes cannot be kept, so the write must succeed and leave no
// record rather than fail.
TEST(FieldWriteLogOfAFile, KeepsNothingOfAFileThatMayOnlyBeWritten) {
  TempDir dir;
  const std::string path = dir.file("PLANE.AIR");
  WriteFile(path, Plane(3));
  ASSERT_EQ(::chmod(path.c_str(), 0222), 0);
  KeptWrites kept;
  AirFile file;
  {
    // Root passes over permission bits and would get the file open for reading as well. The block
    // confines the dropped rights to the opening.
    testing::AsOrdinaryUser ordinary;
    if (!ordinary.active()) GTEST_SKIP() << "cannot drop root's rights here";
    file.open(path);
  }
  ASSERT_EQ(file.access(), Access::WriteOnly);
  file.set_write_log(&kept);
  WriteValue(file, kHorsepowerFs50Camel, 5);  // at a fixed offset: no layout word to read
  WriteFieldText(file, DescriptionField(BasePlane::Fs50Cessna), "A");
  EXPECT_TRUE(kept.writes.empty());
  file.close();
  // Gives back the right to read, without which an ordinary user could not check the result.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  const std::string written = ReadFile(path);
  EXPECT_EQ(written.substr(kCamelHorsepower, 2), WordBytes(5));
  // The rest of the 256-byte field is filled with NULs although the old text could not be read.
  EXPECT_EQ(written.substr(kCessnaDescription, 256), "A" + Nuls(255));
}

// The log is told when an open file becomes closed, not at each call of close(): calls before the
// opening and after the first closing count for nothing.
TEST(FieldWriteLogOfAFile, HearsOfEachClosingOfAnOpenFile) {
  TempDir dir;
  const std::string path = dir.file("PLANE.AIR");
  WriteFile(path, Plane(3));
  KeptWrites kept;
  AirFile file;
  file.set_write_log(&kept);
  file.close();
  EXPECT_EQ(kept.closings, 0) << "nothing was open";
  file.open(path);
  file.close();
  file.close();
  EXPECT_EQ(kept.closings, 1);
}

}  // namespace
}  // namespace veldanor::air
