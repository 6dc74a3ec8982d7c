// Random walks of keys and mouse presses over the whole program, each from the start screen in
// a directory of its own with aircraft files of random length, layout and contents, checked
// after every event against a model of what the screens promise:
//  - no byte outside the fields of the catalogue changes, and a file grows only to the end of
//    a field written past its old end; files that are not open do not change at all;
//  - a current-value label shows the value written by its own box or read from the file at its
//    form's last showing, and that is what the file holds unless another box wrote the same
//    bytes since or another file is open;
//  - a box of a text field never holds more than the field and, when shown or activated, holds
//    what the file holds; a value box always holds a text that converts;
//  - Undo gives back the open file's bytes and length and the box's text and cursor as they were
//    before the last keystroke that wrote, Redo as they were after it, whatever keystrokes,
//    undos and redos came before; with nothing to take back or do again it beeps and changes
//    nothing; closing the file leaves nothing to undo;
//  - the program runs on until an EXIT button ends it with status 0.
// Every sequence has a seed of its own; a failure prints it with the events and a shortened
// list of them. VELDANOR_PROPERTY_SEQUENCES and VELDANOR_PROPERTY_EVENTS set the size of a run,
// VELDANOR_PROPERTY_BASE_SEED its first seed, VELDANOR_PROPERTY_SEED replays one sequence and
// VELDANOR_PROPERTY_TRACE=1 prints the forms and the focus after each event.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "air/catalogue.hpp"
#include "air/conversions.hpp"
#include "air/failure.hpp"
#include "air/field_write.hpp"
#include "app/program.hpp"
#include "app/program_exit.hpp"
#include "forms/controls.hpp"
#include "screens/screens.hpp"
#include "screens/session_support.hpp"
#include "screens/terminfo_support.hpp"
#include "support/field_offsets.hpp"
#include "support/terminal_bytes.hpp"
#include "terminal/key_decoder.hpp"
#include "text/cell.hpp"
#include "text/utf8.hpp"

namespace veldanor {
namespace {

using forms::Key;
using screens::FormId;
using testing::RealPath;
using testing::TempDir;
using testing::WordAt;

// ---------------------------------------------------------------------------------------------
// Where the screens' fields lie, as the file format gives them: the tests' own table, kept
// apart from the catalogue so that a slip in either shows.

namespace offsets = testing::offsets;
using Kind = offsets::Kind;
using Spot = offsets::Field;

struct Range {
  std::int64_t begin;
  std::int64_t end;  // exclusive
  bool text = false;
};

int ShiftOf(std::string_view bytes) {
  return static_cast<int>(offsets::ShiftFor(WordAt(bytes, 4)));
}

std::vector<Range> RangesOf(const Spot& spot, int shift) {
  const auto at = [&](std::size_t offset) {
    return static_cast<std::int64_t>(offset) + (spot.shifts ? shift : 0);
  };
  if (spot.kind == Kind::Pair)
    return {{at(spot.offset), at(spot.offset) + 2}, {at(spot.second), at(spot.second) + 2}};
  return {{at(spot.offset), at(spot.offset) + static_cast<std::int64_t>(spot.width),
           spot.kind == Kind::Text}};
}

bool Overlap(const std::vector<Range>& a, const std::vector<Range>& b) {
  for (const Range& x : a)
    for (const Range& y : b)
      if (x.begin < y.end && y.begin < x.end) return true;
  return false;
}

// The value a label shows for a word field of these bytes.
std::int16_t Decode(const Spot& spot, std::string_view bytes) {
  const std::size_t shift = static_cast<std::size_t>(spot.shifts ? ShiftOf(bytes) : 0);
  switch (spot.kind) {
    case Kind::Pair:
      return WordAt(bytes, static_cast<std::size_t>(spot.second) + shift);
    case Kind::Colour:
      return static_cast<std::int16_t>(static_cast<std::uint16_t>(
          static_cast<std::uint16_t>(WordAt(bytes, static_cast<std::size_t>(spot.offset))) +
          4096u));
    default:
      return WordAt(bytes, static_cast<std::size_t>(spot.offset) + shift);
  }
}

// The bytes of a text field as far as the file holds them.
std::string Raw(const Spot& spot, std::string_view bytes) {
  const std::size_t at = static_cast<std::size_t>(spot.offset + (spot.shifts ? ShiftOf(bytes) : 0));
  if (at >= bytes.size()) return {};
  return std::string(bytes.substr(at, static_cast<std::size_t>(spot.width)));
}

// Whether a box of a text field is in step with the file: the field starts with the box's
// text and holds NUL bytes after it, as far as the file reaches.
bool InStep(const Spot& spot, std::string_view text, std::string_view bytes) {
  const std::size_t at = static_cast<std::size_t>(spot.offset + (spot.shifts ? ShiftOf(bytes) : 0));
  if (!text.empty() && (bytes.size() < at + text.size() || bytes.substr(at, text.size()) != text))
    return false;
  const std::size_t end = std::min(bytes.size(), at + static_cast<std::size_t>(spot.width));
  for (std::size_t i = at + text.size(); i < end; ++i)
    if (bytes[i] != '\0') return false;
  return true;
}

struct ValueRowSpec {
  FormId form;
  const char* box;
  const char* label;
  Spot spot;
};

// clang-format off
constexpr ValueRowSpec kValueRows[] = {
    {FormId::Engs, "Text1", "Label9",  offsets::kEngineCount},
    {FormId::Engs, "Text3", "Label11", offsets::kOverspeedWarning},
    {FormId::Fuel, "Text1", "Label9",  offsets::kMainTankCapacity},
    {FormId::Fuel, "Text2", "Label10", offsets::kAuxTankCapacity},
    {FormId::Acpr, "Text1", "Label16", offsets::kGearType},
    {FormId::Acpr, "Text2", "Label17", offsets::kDryWeight},
    {FormId::Acpr, "Text3", "Label18", offsets::kWingArea},
    {FormId::Acpr, "Text4", "Label19", offsets::kCrashResistance},
    {FormId::Cosu, "Text1", "Label12", offsets::kFlapsDrag},
    {FormId::Cosu, "Text2", "Label13", offsets::kFlapsLift},
    {FormId::Cosu, "Text3", "Label14", offsets::kSpoilerDrag},
    {FormId::Cosu, "Text4", "Label15", offsets::kGearDrag},
    {FormId::Manu, "Text1", "Label8",  offsets::kRollRate},
    {FormId::Manu, "Text2", "Label9",  offsets::kPitchRate},
    {FormId::Manu, "Text3", "Label10", offsets::kYawRate},
    {FormId::thst, "Text1", "Label16", offsets::kThrustFs50LearjetDc9},
    {FormId::thst, "Text2", "Label17", offsets::kThrustFs50aLearjet},
    {FormId::thst, "Text3", "Label18", offsets::kThrustFs50aDc9},
    {FormId::Hpwr, "Text1", "Label16", offsets::kHorsepowerFs50Cessna},
    {FormId::Hpwr, "Text2", "Label17", offsets::kHorsepowerFs50aCessna},
    {FormId::Hpwr, "Text3", "Label18", offsets::kHorsepowerFs50Camel},
    {FormId::Hpwr, "Text4", "Label19", offsets::kHorsepowerFs50aCamel},
    {FormId::D9,   "Text1", "Label4",  offsets::kColourDc9FusWngStab},
    {FormId::D9,   "Text2", "Label5",  offsets::kColourDc9TailTriangle},
    {FormId::D9,   "Text3", "Label6",  offsets::kColourDc9WindowStrip},
    {FormId::D9,   "Text4", "Label7",  offsets::kColourDc9NightWindow},
    {FormId::D9,   "Text5", "Label8",  offsets::kColourDc9GearNoseEx},
    {FormId::D9,   "Text6", "Label9",  offsets::kColourDc9Engines},
    {FormId::sp,   "Text1", "Label4",  offsets::kColourSailplaneWingStabFusTop},
    {FormId::sp,   "Text2", "Label5",  offsets::kColourSailplaneCanopyFusBottom},
    {FormId::ca,   "Text1", "Label4",  offsets::kColourCamelFuselageWings},
    {FormId::ca,   "Text2", "Label5",  offsets::kColourCamelTopHalfEngCowl},
    {FormId::ca,   "Text3", "Label7",  offsets::kColourCamelBotHalfEngCowl},
    {FormId::ce0,  "Text1", "Label4",  offsets::kColourFs50CessnaFuselageTop},
    {FormId::ce0,  "Text2", "Label5",  offsets::kColourFs50CessnaWingStruts},
    {FormId::ce0,  "Text3", "Label7",  offsets::kColourFs50CessnaFusBotStbsNoseGr},
    {FormId::cea,  "Text1", "Label4",  offsets::kColourFs50aCessnaFusTopPropSpinner},
    {FormId::cea,  "Text2", "Label5",  offsets::kColourFs50aCessnaWingStruts},
    {FormId::cea,  "Text3", "Label7",  offsets::kColourFs50aCessnaFusBotTailProp},
    {FormId::lea,  "Text1", "Label4",  offsets::kColourFs50aLearjetFusVertStab},
    {FormId::lea,  "Text2", "Label5",  offsets::kColourFs50aLearjetWingHorStEngMnts},
    {FormId::lea,  "Text3", "Label7",  offsets::kColourFs50aLearjetNoseCone},
    {FormId::lea,  "Text4", "Label13", offsets::kColourFs50aLearjetSideStripe},
    {FormId::lea,  "Text5", "Label14", offsets::kColourFs50aLearjetWingTankFins},
    {FormId::le0,  "Text1", "Label4",  offsets::kColourFs50LearjetFusVertStab},
    {FormId::le0,  "Text2", "Label5",  offsets::kColourFs50LearjetWingHorStEngMnts},
    {FormId::le0,  "Text3", "Label7",  offsets::kColourFs50LearjetNoseCone},
    {FormId::le0,  "Text4", "Label13", offsets::kColourFs50LearjetSideStripe},
    {FormId::le0,  "Text5", "Label14", offsets::kColourFs50LearjetWingTankFins},
};
// clang-format on

struct TextBoxSpec {
  FormId form;
  const char* box;
  Spot spot;
};

constexpr TextBoxSpec kTextBoxes[] = {
    {FormId::text, "Text1", offsets::kPlaneName},
    {FormId::text, "Text2", offsets::kReferenceFile},
    {FormId::ce5a, "Text1", offsets::kDescriptionFs50aCessna},
    {FormId::le5a, "Text1", offsets::kDescriptionFs50aLearjet},
    {FormId::dc5a, "Text1", offsets::kDescriptionFs50aDc9},
    {FormId::sa5a, "Text1", offsets::kDescriptionFs50aSailplane},
    {FormId::so5a, "Text1", offsets::kDescriptionFs50aCamel},
    {FormId::ce50, "Text1", offsets::kDescriptionFs50Cessna},
    {FormId::le50, "Text1", offsets::kDescriptionFs50Learjet},
    {FormId::dc50, "Text1", offsets::kDescriptionFs50Dc9},
    {FormId::sa50, "Text1", offsets::kDescriptionFs50Sailplane},
    {FormId::so50, "Text1", offsets::kDescriptionFs50Camel},
};

bool IsEditor(FormId id) {
  return id == FormId::ce5a || id == FormId::le5a || id == FormId::dc5a || id == FormId::sa5a ||
         id == FormId::so5a || id == FormId::ce50 || id == FormId::le50 || id == FormId::dc50 ||
         id == FormId::sa50 || id == FormId::so50;
}

// The forms that read the file every time they are shown.
bool ReadsAtShowing(FormId id) {
  for (const ValueRowSpec& row : kValueRows)
    if (row.form == id) return true;
  return id == FormId::text || IsEditor(id);
}

// The controls that show another form, and the form each one shows.
struct Choice {
  FormId from;
  const char* control;
  FormId shows;
};

// clang-format off
constexpr Choice kChoices[] = {
    {FormId::Testform, "Command2", FormId::Chcop}, {FormId::Testform, "Command3", FormId::Ad},
    {FormId::Testform, "Command4", FormId::Kbdhlp},
    {FormId::Chcop, "Command1", FormId::copy},     {FormId::copy, "Command1", FormId::Made},
    {FormId::Chpar, "Check1", FormId::Engs},       {FormId::Chpar, "Check2", FormId::Hpwr},
    {FormId::Chpar, "Check3", FormId::thst},       {FormId::Chpar, "Check4", FormId::Fuel},
    {FormId::Chpar, "Check5", FormId::Acpr},       {FormId::Chpar, "Check6", FormId::Cosu},
    {FormId::Chpar, "Check7", FormId::Manu},       {FormId::Chpar, "Check8", FormId::Cols},
    {FormId::Chpar, "Check9", FormId::text},
    {FormId::Cols, "Check1", FormId::D9},          {FormId::Cols, "Check2", FormId::sp},
    {FormId::Cols, "Check3", FormId::ca},          {FormId::Cols, "Check4", FormId::ce0},
    {FormId::Cols, "Check5", FormId::cea},         {FormId::Cols, "Check6", FormId::le0},
    {FormId::Cols, "Check7", FormId::lea},
    {FormId::text, "Command3", FormId::Thelp},
    {FormId::text, "Check1", FormId::ce5a},        {FormId::text, "Check2", FormId::le5a},
    {FormId::text, "Check3", FormId::dc5a},        {FormId::text, "Check4", FormId::sa5a},
    {FormId::text, "Check5", FormId::so5a},        {FormId::text, "Check6", FormId::ce50},
    {FormId::text, "Check7", FormId::le50},        {FormId::text, "Check8", FormId::dc50},
    {FormId::text, "Check9", FormId::sa50},        {FormId::text, "Check10", FormId::so50},
};
// clang-format on

// The button that leaves a form towards the start screen.
const char* BackButton(FormId id) {
  switch (id) {
    case FormId::Chcop:
    case FormId::copy:
      return "Command2";  // NO, CANCEL
    case FormId::Testform:
    case FormId::Clrs:
      return nullptr;
    default:
      return "Command1";  // RETURN, DONE, OK, FILES
  }
}

// The forms to pass through from the start screen to a form, the start screen first.
std::vector<FormId> PathTo(FormId target) {
  std::vector<FormId> path{target};
  while (path.back() != FormId::Testform) {
    const FormId at = path.back();
    if (at == FormId::Chpar) {
      path.push_back(FormId::Testform);
    } else if (at == FormId::Clrs) {
      path.push_back(FormId::Cols);
    } else {
      const auto* choice = std::find_if(std::begin(kChoices), std::end(kChoices),
                                        [at](const Choice& c) { return c.shows == at; });
      path.push_back(choice->from);
    }
  }
  std::reverse(path.begin(), path.end());
  return path;
}

FormId IdOf(const forms::Form& form) { return static_cast<FormId>(form.order()); }

std::string Quoted(std::string_view bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F && c != '"' && c != '\\') {
      out += c;
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    }
  }
  return out + "\"";
}

// The union of the byte ranges of every field of the catalogue, for one LayoutShift.
std::vector<Range> CatalogueRanges(int shift) {
  std::vector<Range> ranges;
  for (const air::Field& field : air::AllWordFields()) {
    const bool shifts =
        field.kind == air::FieldKind::VariantWord || field.kind == air::FieldKind::VariantPair;
    const std::int64_t s = shifts ? shift : 0;
    ranges.push_back({field.offset + s, field.offset + s + 2});
    if (field.kind == air::FieldKind::VariantPair)
      ranges.push_back({field.second_offset + s, field.second_offset + s + 2});
  }
  for (const air::Field& field : air::AllTextFields()) {
    const std::int64_t s = field.kind == air::FieldKind::VariantText ? shift : 0;
    ranges.push_back({field.offset + s, field.offset + s + field.width, true});
  }
  return ranges;
}

bool Covered(const std::vector<Range>& ranges, std::int64_t byte) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [byte](const Range& r) { return byte >= r.begin && byte < r.end; });
}

// ---------------------------------------------------------------------------------------------
// Events

struct Event {
  // A double-click is two presses without the clock moving, or one event when the terminal
  // reports it as one.
  enum class Type { Key, Character, Press, DoubleClick } type = Type::Key;
  Key key = Key::Enter;
  char32_t ch = 0;
  int row = 0;
  int col = 0;
  bool at_once = false;  // a press without the clock moving: a double-click with the last one

  std::string describe() const {
    std::ostringstream out;
    switch (type) {
      case Type::Key: {
        static constexpr const char* kNames[] = {
            "Character", "Enter", "Tab",   "BackTab", "Escape",   "Backspace", "Delete",
            "Insert",    "Left",  "Right", "Up",      "Down",     "Home",      "End",
            "PgUp",      "PgDn",  "Undo",  "Redo",    "ClearBox", "Help"};
        out << kNames[static_cast<int>(key)];
        break;
      }
      case Type::Character:
        if (ch >= 0x20 && ch < 0x7F) {
          out << "type '" << static_cast<char>(ch) << "'";
        } else {
          out << "type U+" << std::hex << std::uppercase << static_cast<std::uint32_t>(ch);
        }
        break;
      case Type::Press:
        out << "press " << row << "," << col << (at_once ? " at once" : "");
        break;
      case Type::DoubleClick:
        out << "double-click " << row << "," << col;
        break;
    }
    return out.str();
  }
};

Event KeyEvent(Key key) { return Event{Event::Type::Key, key, 0, 0, 0, false}; }
Event CharEvent(char32_t ch) {
  return Event{Event::Type::Character, Key::Character, ch, 0, 0, false};
}
Event PressEvent(int row, int col, bool at_once = false) {
  return Event{Event::Type::Press, Key::Character, 0, row, col, at_once};
}
Event DoubleClickEvent(int row, int col) {
  return Event{Event::Type::DoubleClick, Key::Character, 0, row, col, false};
}

// ---------------------------------------------------------------------------------------------
// The directory of one run

struct FileSpec {
  std::string name;  // relative to the run's directory
  std::string bytes;
};

using Rng = std::mt19937_64;

std::uint64_t Mix(std::uint64_t x) {  // splitmix64
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

int Uniform(Rng& rng, int low, int high) {  // both ends included
  return std::uniform_int_distribution<int>(low, high)(rng);
}
bool Chance(Rng& rng, double p) { return std::bernoulli_distribution(p)(rng); }

// Lengths from empty to past the last description, many near the ends of fields.
std::size_t RandomLength(Rng& rng) {
  static constexpr int kEdges[] = {6,    72,   102,  136,  148,  166,  184,  222,  230,  234,  236,
                                   246,  248,  318,  324,  348,  358,  362,  370,  374,  382,  1619,
                                   1628, 1630, 1648, 1650, 1654, 1656, 1723, 1732, 1738, 1752, 1754,
                                   1764, 1766, 1861, 1875, 1965, 1971, 1979, 2117, 2165, 2171, 2221,
                                   2227, 2269, 2281, 2421, 2427, 2525, 2537};
  switch (Uniform(rng, 0, 9)) {
    case 0:
      return 0;
    case 1:
      return static_cast<std::size_t>(Uniform(rng, 1, 7));
    case 2:
      return static_cast<std::size_t>(Uniform(rng, 8, 400));
    case 3:
    case 4: {
      const int edge = kEdges[Uniform(rng, 0, static_cast<int>(std::size(kEdges)) - 1)];
      return static_cast<std::size_t>(std::max(0, edge + Uniform(rng, -3, 3)));
    }
    case 5:
    case 6:
      return static_cast<std::size_t>(Uniform(rng, 400, 2600));
    case 7:
      return static_cast<std::size_t>(Uniform(rng, 2537, 2640));
    case 8:
      return static_cast<std::size_t>(Uniform(rng, 2600, 5000));
    default:
      return 4096;
  }
}

std::string RandomAircraft(Rng& rng) {
  std::string bytes(RandomLength(rng), '\0');
  for (char& byte : bytes) byte = static_cast<char>(rng() & 0xFF);
  // Mostly the three known layouts; the rest any word, some with a known low byte.
  static constexpr std::int16_t kOtherCodes[] = {0, 1, 2, 6, 7, -1, 256, 0x0103, 0x0405, -32768};
  const std::int16_t code =
      Chance(rng, 0.75)
          ? static_cast<std::int16_t>(Uniform(rng, 3, 5))
          : kOtherCodes[Uniform(rng, 0, static_cast<int>(std::size(kOtherCodes)) - 1)];
  const auto word = static_cast<std::uint16_t>(code);
  if (bytes.size() > 4) bytes[4] = static_cast<char>(word & 0xFF);
  if (bytes.size() > 5) bytes[5] = static_cast<char>(word >> 8);
  // Descriptions with line breaks, and runs of NUL bytes as a shortened text leaves them.
  if (Chance(rng, 0.5)) {
    for (int n = Uniform(rng, 1, 20); n > 0 && bytes.size() > 1700; --n) {
      const auto at =
          static_cast<std::size_t>(Uniform(rng, 1600, static_cast<int>(bytes.size()) - 2));
      const int pick = Uniform(rng, 0, 2);
      if (pick == 0) bytes.replace(at, 2, "\r\n");
      if (pick == 1) bytes[at] = '\r';
      if (pick == 2) bytes[at] = '\n';
    }
  }
  if (Chance(rng, 0.3) && bytes.size() > 10) {
    const auto at = static_cast<std::size_t>(Uniform(rng, 6, static_cast<int>(bytes.size()) - 1));
    const auto n =
        std::min<std::size_t>(static_cast<std::size_t>(Uniform(rng, 1, 300)), bytes.size() - at);
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, '\0');
  }
  return bytes;
}

std::vector<FileSpec> RandomDirectory(std::uint64_t seed) {
  Rng rng(Mix(seed ^ 0xF11E5ull));
  return {{"A.AIR", RandomAircraft(rng)},
          {"b.air", RandomAircraft(rng)},
          {"Sub/C.AIR", RandomAircraft(rng)},
          {"notes.txt", "not an aircraft file"}};
}

bool IsAircraftName(std::string_view name) {
  if (name.size() < 4) return false;
  std::string tail(name.substr(name.size() - 4));
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".air";
}

// The whole file, read with plain reads (no stream, no locale).
std::string Slurp(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

// ---------------------------------------------------------------------------------------------
// Coverage over a whole run of sequences

struct Coverage {
  std::array<long, screens::kFormCount> sequences_showing{};
  long sequences = 0;
  long events = 0;
  long exits = 0;
  long writes = 0;  // events after which the open file's bytes differed
  long growths = 0;
  long two_files = 0;  // sequences that opened more than one file
  long undos = 0;      // undos and redos that took a step back or did it again
  long redos = 0;

  std::string summary() const {
    std::ostringstream out;
    out << sequences << " sequences, " << events << " events, " << exits << " ended by EXIT, "
        << writes << " events changed the file (" << growths << " grew it), " << two_files
        << " sequences opened two files or more, " << undos << " steps undone and " << redos
        << " redone\n"
        << "sequences that showed each form:";
    for (int i = 0; i < screens::kFormCount; ++i) {
      if (i % 6 == 0) out << "\n ";
      out << " " << FormName(i) << "=" << sequences_showing[static_cast<std::size_t>(i)];
    }
    return out.str();
  }
  static const char* FormName(int i) {
    static constexpr const char* kNames[] = {
        "Testform", "Chpar", "Engs", "Fuel",  "Acpr", "Cosu", "Manu", "thst",  "Hpwr",
        "Cols",     "Clrs",  "D9",   "sp",    "ca",   "ce0",  "cea",  "lea",   "le0",
        "copy",     "Chcop", "Made", "Thelp", "text", "le5a", "so50", "dc50",  "dc5a",
        "le50",     "sa50",  "sa5a", "so5a",  "Ad",   "ce5a", "ce50", "Kbdhlp"};
    return kNames[i];
  }
  long unvisited() const {
    return std::count(sequences_showing.begin(), sequences_showing.end(), 0L);
  }
};

// ---------------------------------------------------------------------------------------------
// One run of the program over one sequence of events, with the model beside it

struct Failure {
  std::string kind;  // a short tag, kept while a sequence is shortened
  std::string detail;
  bool failed() const { return !kind.empty(); }
};

class Walk {
 public:
  // A fault put into the program on purpose, to show that the checks see it.
  using Sabotage = std::function<void(app::Program&)>;

  Walk(std::uint64_t seed, const std::vector<FileSpec>& files, Sabotage sabotage = {})
      : rng_(Mix(seed)) {
    root_ = RealPath(dir_.path());
    std::filesystem::create_directory(root_ + "/Sub");
    std::filesystem::create_directory(root_ + "/Empty");
    for (const FileSpec& file : files) {
      testing::WriteFile(root_ + "/" + file.name, file.bytes);
      if (IsAircraftName(file.name)) aircraft_.push_back(root_ + "/" + file.name);
    }
    cwd_.enter(root_);
    program_ = std::make_unique<app::Program>([this] { return now_; });
    program_->show_on(&outside_);
    observe();
    confine();
    program_->start();
    for (const ValueRowSpec& row : kValueRows) {
      value_boxes_.push_back(&form(row.form).text_box(row.box));
      value_labels_.push_back(&form(row.form).label(row.label));
    }
    for (const TextBoxSpec& box : kTextBoxes)
      text_boxes_.push_back(&form(box.form).text_box(box.box));
    if (sabotage) sabotage(*program_);
    // The walk's own pace: how often it heads for a form, and which one first.
    steer_chance_ =
        std::array{0.0, 0.1, 0.2, 0.3, 0.45}[static_cast<std::size_t>(Uniform(rng_, 0, 4))];
    target_ = static_cast<FormId>(seed % screens::kFormCount);
    for (const std::string& path : aircraft_) files_[path] = Slurp(path);
    before_ = capture();
  }

  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  // Generates and runs events until the count is reached, a check fails or EXIT ends the run.
  Failure run_generated(int count) {
    for (int i = 0; i < count && !ended_; ++i) {
      const Event event = next_event();
      if (Failure f = step(event); f.failed()) return f;
    }
    return finish();
  }

  // As run_generated, each generated event handed to `terminal` instead, which gives back the
  // events that reach the program for it by then (or a failure of its own); at the end it is
  // called with no event, for the rest.
  using Terminal = std::function<Failure(const Event*, std::vector<Event>& arrived)>;
  Failure run_through(int count, const Terminal& terminal) {
    for (int i = 0; i <= count && !ended_; ++i) {
      std::vector<Event> arrived;
      const Event event = i < count ? next_event() : Event{};
      if (Failure f = terminal(i < count ? &event : nullptr, arrived); f.failed()) return f;
      for (const Event& e : arrived) {
        if (ended_) break;
        if (Failure f = step(e); f.failed()) return f;
      }
    }
    return finish();
  }

  Failure run_script(const std::vector<Event>& events) {
    for (const Event& event : events) {
      if (ended_) break;
      if (Failure f = step(event); f.failed()) return f;
    }
    return finish();
  }

  const std::vector<Event>& events() const { return events_; }
  const std::set<FormId>& shown_forms() const { return shown_forms_; }
  bool ended() const { return ended_; }
  long writes() const { return writes_; }
  long growths() const { return growths_; }
  std::size_t files_opened() const { return opened_.size(); }
  long undos() const { return undos_; }
  long redos() const { return redos_; }

 private:
  struct LabelState {
    bool set = false;
    std::string expected;
    std::string origin;  // the file open when it was set
    bool tainted = false;
  };

  struct Snapshot {
    std::string open_path;
    std::vector<forms::Form*> stack;
    std::vector<std::string> value_texts;  // by row of kValueRows
    forms::Control* focused = nullptr;
    std::string box_text;  // of the focused control, when it is a text box
    std::size_t box_cursor = 0;
  };

  // The model's own undo steps: the open file's bytes and the box before and after each
  // keystroke that wrote, oldest first, and how many of them are done.
  struct ModelStep {
    std::string bytes_before;
    std::string bytes_after;
    const forms::TextBox* box;
    std::string text_before;
    std::string text_after;
    std::size_t cursor_before;
    std::size_t cursor_after;
  };

  // The forms' handlers all run through the application's runner: the model watches them
  // there, to know when a form read the file and which box wrote.
  void observe() {
    forms::HandlerRunner inner = program_->app.handler_runner;
    program_->app.handler_runner = [this, inner](const forms::HandlerSite& site,
                                                 const std::function<void()>& handler) {
      started_.push_back({&site.form, site.control, site.event});
      inner(site, handler);
      handler_done(site);
    };
  }

  // The walk stays in its own directory tree: the directory list refuses to leave it, as it
  // refuses a directory it cannot enter.
  void confine() {
    forms::DirList& dirs = program_->screens.start_lists().dirs;
    auto inner = dirs.check;
    const std::string root = root_;
    dirs.check = [inner, root](const std::string& path) -> forms::Refusal {
      const bool inside = path == root || path.rfind(root + "/", 0) == 0;
      if (!inside) return "outside the walk";
      return inner ? inner(path) : std::nullopt;
    };
  }

  forms::Form& form(FormId id) { return program_->screens.form(id); }
  forms::Application& app() { return program_->app; }

  std::string open_path() const {
    if (!program_->file.is_open()) return {};
    char buffer[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(program_->file.descriptor());
    const ssize_t n = readlink(link.c_str(), buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
  }

  Snapshot capture() {
    Snapshot s;
    s.open_path = open_path();
    s.stack = app().stack();
    s.value_texts.reserve(value_boxes_.size());
    for (const forms::TextBox* box : value_boxes_) s.value_texts.push_back(box->text());
    if (forms::Form* active = app().active()) s.focused = active->focused();
    if (s.focused && s.focused->kind() == forms::ControlKind::TextBox) {
      const auto* box = static_cast<const forms::TextBox*>(s.focused);
      s.box_text = box->text();
      s.box_cursor = box->cursor_pos();
    }
    return s;
  }

  void fail(std::string kind, std::string detail) {
    if (!failure_.failed()) failure_ = {std::move(kind), std::move(detail)};
  }

  std::string open_bytes() {
    const std::string path = open_path();
    return path.empty() ? std::string() : Slurp(path);
  }

  void handler_done(const forms::HandlerSite& site) {
    const FormId id = IdOf(site.form);
    const std::string path = open_path();
    if (site.event == forms::Event::Load) {
      read_this_event_.insert(id);
      const std::string bytes = open_bytes();
      for (std::size_t i = 0; i < std::size(kValueRows); ++i) {
        if (kValueRows[i].form != id) continue;
        labels_[i] = {true, air::WordToText(Decode(kValueRows[i].spot, bytes)), path, false};
      }
    }
    if (site.event == forms::Event::Load || site.event == forms::Event::Activate) {
      // Of the forms that read the file, only the editors read it again on activation.
      if (site.event == forms::Event::Activate && IsEditor(id)) read_this_event_.insert(id);
      const std::string bytes = open_bytes();
      for (const TextBoxSpec& box : kTextBoxes) {
        if (box.form != id) continue;
        if (site.event == forms::Event::Activate && !IsEditor(id)) continue;
        const std::string& text = form(id).text_box(box.box).text();
        const std::string raw = Raw(box.spot, bytes);
        if (text != raw)
          fail("text box not read", std::string(site.form.name()) + "." + box.box + " holds " +
                                        Quoted(text) + " after it was shown, the file " +
                                        Quoted(raw));
      }
    }
    if (site.control < 0) return;
    const forms::Control& control = *site.form.controls()[static_cast<std::size_t>(site.control)];
    if (site.event == forms::Event::Change) {
      const int shift = ShiftOf(open_bytes());
      for (std::size_t i = 0; i < std::size(kValueRows); ++i) {
        const ValueRowSpec& row = kValueRows[i];
        if (row.form != id || control.name() != row.box) continue;
        changed_rows_.insert(i);
        wrote_ = static_cast<const forms::TextBox*>(&control);
        const air::Conversion value =
            air::TryTextToWord(static_cast<const forms::TextBox&>(control).text());
        labels_[i] = {true, value.ok() ? air::WordToText(value.value) : "(no value)", path, false};
        taint(RangesOf(row.spot, shift), shift, i);
      }
      for (const TextBoxSpec& box : kTextBoxes) {
        if (box.form != id || control.name() != box.box) continue;
        wrote_ = static_cast<const forms::TextBox*>(&control);
        taint(RangesOf(box.spot, shift), shift, std::size(kValueRows));
      }
    }
    // ce0 reads a label's word again when the label is clicked.
    if (site.event == forms::Event::Click && id == FormId::ce0) {
      const std::string bytes = open_bytes();
      for (std::size_t i = 0; i < std::size(kValueRows); ++i) {
        if (kValueRows[i].form == FormId::ce0 && control.name() == kValueRows[i].label)
          labels_[i] = {true, air::WordToText(Decode(kValueRows[i].spot, bytes)), path, false};
      }
    }
  }

  // Labels of other rows over the same bytes may now show an older value, legitimately.
  void taint(const std::vector<Range>& written, int shift, std::size_t own_row) {
    for (std::size_t i = 0; i < std::size(kValueRows); ++i)
      if (i != own_row && Overlap(RangesOf(kValueRows[i].spot, shift), written))
        labels_[i].tainted = true;
  }

  // ----- one event -----

  Failure step(const Event& event) {
    events_.push_back(event);
    started_.clear();
    read_this_event_.clear();
    changed_rows_.clear();
    wrote_ = nullptr;
    undone_box_ = nullptr;
    stepping_ =
        event.type == Event::Type::Key && (event.key == Key::Undo || event.key == Key::Redo);
    const int beeps = outside_.beeps();
    if (!(event.type == Event::Type::Press && event.at_once)) now_ += std::chrono::seconds(2);
    const Snapshot& before = before_;
    const std::string bytes_before = before.open_path.empty() ? "" : files_[before.open_path];
    try {
      switch (event.type) {
        case Event::Type::Key:
          app().key(forms::Press(event.key));
          break;
        case Event::Type::Character:
          app().key(forms::Type(event.ch));
          break;
        case Event::Type::Press:
          app().mouse_press(event.row, event.col);
          break;
        case Event::Type::DoubleClick:
          app().mouse_double_click(event.row, event.col);
          break;
      }
      // Drawn as the terminal draws it, after every fifth event: drawing is most of the cost
      // of an event, and every state is drawn often enough over a run.
      if (events_.size() % 5 == 0) {
        forms::Screen screen;
        app().compose(screen);
      }
    } catch (const app::ProgramExit& exit) {
      ended_ = true;
      if (exit.status != 0) {
        fail("ended with status " + std::to_string(exit.status), app::FailureReport(exit));
      } else {
        check_exit(event, before);
      }
    } catch (const std::exception& error) {
      ended_ = true;
      fail("exception", error.what());
    }
    Snapshot after = capture();
    // Only the open file can change through the program's one handle; every other file is
    // read again when the open file changes and when the sequence ends.
    if (!failure_.failed()) {
      for (const std::string& path : aircraft_) {
        if (path == before.open_path || path == after.open_path) check_file(path);
      }
      if (before.open_path != after.open_path || ended_) check_other_files(after.open_path);
    }
    if (!failure_.failed() && !ended_) check_steps(event, before, after, beeps, bytes_before);
    if (!failure_.failed() && !ended_) check_screens(before, after);
    for (forms::Form* f : after.stack) shown_forms_.insert(IdOf(*f));
    if (!after.open_path.empty()) opened_.insert(after.open_path);
    before_ = std::move(after);
    if (trace_) {
      const forms::Form* active = app().active();
      const forms::Control* focused = active ? active->focused() : nullptr;
      std::cout << events_.size() << ". " << event.describe() << ":" << stack_names()
                << (focused ? " focus " + focused->name() : std::string()) << "\n";
    }
    if (failure_.failed())
      failure_.detail += "\nafter event " + std::to_string(events_.size()) + " (" +
                         event.describe() + "); shown, bottom first:" + stack_names();
    return failure_;
  }

  std::string stack_names() {
    std::string names;
    for (forms::Form* f : app().stack()) names += " " + f->name();
    return names;
  }

  void check_exit(const Event& event, const Snapshot& before) {
    // The innermost handler that was running is the one that ended the program.
    if (started_.empty()) return fail("ended without a handler", "");
    const SiteRecord& last = started_.back();
    const forms::Control* control =
        last.control >= 0 ? last.form->controls()[static_cast<std::size_t>(last.control)].get()
                          : nullptr;
    const bool exit_button = last.event == forms::Event::Click && IsExitButton(control);
    const bool by_user =
        event.type == Event::Type::Press || event.type == Event::Type::DoubleClick ||
        (before.focused == control &&
         (event.key == Key::Enter || (event.type == Event::Type::Character && event.ch == U' ')));
    if (!exit_button || !by_user)
      fail("ended with status 0 without EXIT",
           "last handler: " + last.form->name() + " control " + std::to_string(last.control));
  }

  void check_other_files(const std::string& open) {
    for (const std::string& path : aircraft_) {
      if (path != open && Slurp(path) != files_[path])
        return fail("a file that is not open changed", path.substr(root_.size() + 1));
    }
  }

 public:
  // At the end of a sequence that did not end the program.
  Failure finish() {
    if (!failure_.failed()) check_other_files(before_.open_path);
    return failure_;
  }

 private:
  void check_file(const std::string& path) {
    const std::string new_bytes = Slurp(path);
    const std::string old_bytes = std::exchange(files_[path], new_bytes);
    if (new_bytes == old_bytes) return;
    const std::string name = path.substr(root_.size() + 1);
    const std::string sizes =
        " from " + std::to_string(old_bytes.size()) + " to " + std::to_string(new_bytes.size());
    ++writes_;
    // Only an undo of a step that made the file longer gives it its old length again; the
    // steps' own check sees that it is the right one.
    if (new_bytes.size() < old_bytes.size() && !stepping_) return fail("file shrank", name + sizes);
    // Bytes 4 and 5 lie in no field, so the shift is the same before and after.
    const std::vector<Range>& ranges = union_[static_cast<std::size_t>(ShiftOf(old_bytes) / 6)];
    for (std::size_t i = 0; i < std::min(old_bytes.size(), new_bytes.size()); ++i) {
      if (old_bytes[i] != new_bytes[i] && !Covered(ranges, static_cast<std::int64_t>(i)))
        return fail(
            "byte outside every field changed",
            name + " byte " + std::to_string(i) + " of " + std::to_string(old_bytes.size()));
    }
    if (new_bytes.size() <= old_bytes.size()) return;
    ++growths_;
    // A word is written whole; a text as far as the box's text reaches.
    const auto end = static_cast<std::int64_t>(new_bytes.size());
    const bool field_end = std::any_of(ranges.begin(), ranges.end(), [end](const Range& r) {
      return r.text ? r.begin < end && end <= r.end : end == r.end;
    });
    if (!field_end) fail("file grew past the fields", name + sizes);
  }

  // Where two byte strings first differ, for a failure's detail.
  static std::string Difference(const std::string& actual, const std::string& expected) {
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return std::to_string(actual.size()) + " bytes, the model " + std::to_string(expected.size()) +
           ", first difference at byte " + std::to_string(at);
  }

  // The model's steps: a keystroke that wrote is one; Undo and Redo must give back exactly what
  // the model kept, and the labels of the shown screens show the file afterwards.
  void check_steps(const Event& event, const Snapshot& before, const Snapshot& after, int beeps,
                   const std::string& bytes_before) {
    if (before.open_path != after.open_path) {
      steps_.clear();
      done_ = 0;
    }
    const std::string& bytes = after.open_path.empty() ? bytes_before : files_[after.open_path];
    if (!stepping_) {
      if (!wrote_ || after.open_path.empty()) return;
      if (wrote_ != before.focused) return fail("a box wrote without the focus", wrote_->name());
      steps_.resize(done_);
      steps_.push_back({bytes_before, bytes, wrote_, before.box_text, wrote_->text(),
                        before.box_cursor, wrote_->cursor_pos()});
      done_ = steps_.size();
      return;
    }
    const bool undo = event.key == Key::Undo;
    const char* what = undo ? "undo" : "redo";
    if (wrote_) return fail(std::string(what) + " ran a Change handler", wrote_->name());
    if (undo ? done_ == 0 : done_ == steps_.size()) {
      if (outside_.beeps() != beeps + 1)
        return fail(std::string("nothing to ") + what + " and no beep", "");
      if (bytes != bytes_before)
        return fail(std::string("nothing to ") + what + " but the file changed",
                    Difference(bytes, bytes_before));
      return;
    }
    const ModelStep& step = undo ? steps_[done_ - 1] : steps_[done_];
    const std::string& expected = undo ? step.bytes_before : step.bytes_after;
    if (bytes != expected)
      return fail(std::string(what) + " did not give back the file", Difference(bytes, expected));
    const std::string& text = undo ? step.text_before : step.text_after;
    const std::size_t cursor = undo ? step.cursor_before : step.cursor_after;
    if (step.box->text() != text || step.box->cursor_pos() != cursor)
      return fail(std::string(what) + " did not give back the box",
                  step.box->form().name() + "." + step.box->name() + " holds " +
                      Quoted(step.box->text()) + " at " + std::to_string(step.box->cursor_pos()) +
                      ", the model " + Quoted(text) + " at " + std::to_string(cursor));
    undone_box_ = step.box;
    if (undo) {
      --done_;
      ++undos_;
    } else {
      ++done_;
      ++redos_;
    }
    for (std::size_t i = 0; i < std::size(kValueRows); ++i) {
      if (form(kValueRows[i].form).shown())
        labels_[i] = {true, air::WordToText(Decode(kValueRows[i].spot, bytes)), after.open_path,
                      false};
    }
  }

  void check_screens(const Snapshot& before, const Snapshot& after) {
    const std::string path = after.open_path;
    const std::string bytes = path.empty() ? std::string() : files_[path];

    // A form that reads the file at its showing did so when it came up, and a choice's screen
    // came up in front and read the file even when it was shown already.
    for (forms::Form* f : after.stack) {
      const FormId id = IdOf(*f);
      const bool appeared =
          std::find(before.stack.begin(), before.stack.end(), f) == before.stack.end();
      if (appeared && ReadsAtShowing(id) && !read_this_event_.count(id))
        return fail("shown without reading the file", f->name());
    }
    for (const SiteRecord& site : started_) {
      if (site.event != forms::Event::Click || site.control < 0) continue;
      const std::string& name =
          site.form->controls()[static_cast<std::size_t>(site.control)]->name();
      for (const Choice& choice : kChoices) {
        if (choice.from != IdOf(*site.form) || name != choice.control) continue;
        if (app().active() != &form(choice.shows))
          return fail("a choice did not bring its screen to the front",
                      site.form->name() + "." + name);
        if (ReadsAtShowing(choice.shows) && !read_this_event_.count(choice.shows))
          return fail("a choice showed its screen without reading the file",
                      site.form->name() + "." + name);
      }
    }

    for (std::size_t i = 0; i < std::size(kValueRows); ++i) {
      const ValueRowSpec& row = kValueRows[i];
      forms::Form& f = value_boxes_[i]->form();
      const std::string& text = value_boxes_[i]->text();
      if (text != before.value_texts[i]) {
        if (!air::TryTextToWord(text).ok())
          return fail("value box does not convert", f.name() + "." + row.box + " " + Quoted(text));
        if (!changed_rows_.count(i) && value_boxes_[i] != undone_box_)
          return fail("box changed without its Change", f.name() + "." + row.box);
      }
      if (!f.shown()) continue;
      const LabelState& state = labels_[i];
      const std::string& caption = value_labels_[i]->caption;
      if (!state.set) return fail("label shown but never set", f.name() + "." + row.label);
      if (caption != state.expected)
        return fail("label does not show its value", f.name() + "." + row.label + " shows " +
                                                         Quoted(caption) + ", the model " +
                                                         Quoted(state.expected));
      if (!state.tainted && !path.empty() && state.origin == path) {
        const std::string in_file = air::WordToText(Decode(row.spot, bytes));
        if (in_file != caption)
          return fail("label and file disagree", f.name() + "." + row.label + " shows " +
                                                     Quoted(caption) + ", the file holds " +
                                                     Quoted(in_file));
      }
    }

    for (std::size_t i = 0; i < std::size(kTextBoxes); ++i) {
      const TextBoxSpec& box = kTextBoxes[i];
      forms::Form& f = text_boxes_[i]->form();
      const std::string& text = text_boxes_[i]->text();
      if (text.size() > static_cast<std::size_t>(box.spot.width))
        return fail("text longer than its field",
                    f.name() + "." + box.box + " holds " + std::to_string(text.size()) + " bytes");
      // The name screen's boxes have no other writer; an editor is in step while in front.
      const bool must_match = box.form == FormId::text ? f.shown() : app().active() == &f;
      if (must_match && !path.empty() && !InStep(box.spot, text, bytes))
        return fail("text box and file disagree", f.name() + "." + box.box + " holds " +
                                                      Quoted(text) + ", the file " +
                                                      Quoted(Raw(box.spot, bytes)));
      if (must_match && path.empty())
        return fail("text box shown with no file open", f.name() + "." + box.box);
    }
  }

  // ----- the events of a generated sequence -----

  // EXIT ends a sequence, so most events that would press it are drawn again.
  Event next_event() {
    Event event = draw_event();
    for (int tries = 0; tries < 8 && would_exit(event) && Chance(rng_, 0.9); ++tries) {
      pending_.clear();
      event = draw_event();
    }
    return event;
  }

  static bool IsExitButton(const forms::Control* control) {
    return control && control->kind() == forms::ControlKind::Button &&
           testing::TrimBlanks(static_cast<const forms::Button*>(control)->caption) == "EXIT";
  }

  bool would_exit(const Event& event) {
    forms::Form* active = app().active();
    if (event.type == Event::Type::Press || event.type == Event::Type::DoubleClick) {
      forms::Form* f = top_form_at(event.row, event.col);
      if (!f) return false;
      const int r = event.row - f->row - 1, c = event.col - f->col - 1;
      const auto& controls = f->controls();
      for (auto it = controls.rbegin(); it != controls.rend(); ++it)
        if ((*it)->contains(r, c)) return IsExitButton(it->get());
      return false;
    }
    const bool presses =
        event.key == Key::Enter || (event.type == Event::Type::Character && event.ch == U' ');
    return presses && active && IsExitButton(active->focused());
  }

  Event draw_event() {
    if (!pending_.empty()) {
      const Event event = pending_.front();
      pending_.erase(pending_.begin());
      return event;
    }
    forms::Form* active = app().active();
    if (active && active == &form(target_)) {
      // Arrived: stay a while, then head for another form.
      if (--dwell_ <= 0) {
        target_ = static_cast<FormId>(Uniform(rng_, 0, screens::kFormCount - 1));
        // Longer on the screens that edit the file.
        dwell_ = ReadsAtShowing(target_) ? Uniform(rng_, 10, 40) : Uniform(rng_, 3, 15);
      }
    } else if (Chance(rng_, steer_chance_)) {
      if (std::optional<Event> event = steer()) return *event;
    }
    return random_event();
  }

  Event random_event() {
    forms::Form* active = app().active();
    const forms::Control* focused = active ? active->focused() : nullptr;
    if (focused && focused->kind() == forms::ControlKind::TextBox && focused->enabled) {
      // In a box mostly typing and editing, as a user does there.
      static constexpr Key kEditing[] = {Key::Backspace, Key::Backspace, Key::Delete, Key::Left,
                                         Key::Right,     Key::Home,      Key::End,    Key::Up,
                                         Key::Down,      Key::Insert,    Key::Enter,  Key::PageDown,
                                         Key::Undo,      Key::Undo,      Key::Redo};
      const int pick = Uniform(rng_, 0, 99);
      if (pick < 55) return CharEvent(random_character());
      if (pick < 78)
        return key(kEditing[Uniform(rng_, 0, static_cast<int>(std::size(kEditing)) - 1)]);
      if (pick < 86) return KeyEvent(Chance(rng_, 0.7) ? Key::Tab : Key::BackTab);
    }
    const int pick = Uniform(rng_, 0, 99);
    if (pick < 38 && active) {
      std::vector<const forms::Control*> visible;
      for (const auto& control : active->controls())
        if (control->visible) visible.push_back(control.get());
      if (!visible.empty()) {
        const forms::Control& c = *visible[static_cast<std::size_t>(
            Uniform(rng_, 0, static_cast<int>(visible.size()) - 1))];
        return press(active->row + 1 + c.row + Uniform(rng_, 0, c.height - 1),
                     active->col + 1 + c.col + Uniform(rng_, 0, c.width - 1));
      }
    }
    if (pick < 42) {
      // Where a form beneath the active one shows: a press there brings it to the front.
      const auto& stack = app().stack();
      if (stack.size() >= 2) {
        forms::Form* f =
            stack[static_cast<std::size_t>(Uniform(rng_, 0, static_cast<int>(stack.size()) - 2))];
        for (int tries = 0; tries < 40; ++tries) {
          const int row = f->row + Uniform(rng_, 0, f->height - 1);
          const int col = f->col + Uniform(rng_, 0, f->width - 1);
          if (top_form_at(row, col) == f) return press(row, col);
        }
      }
    }
    if (pick < 46)
      return press(Uniform(rng_, 0, forms::kScreenRows - 1),
                   Uniform(rng_, 0, forms::kScreenCols - 1));
    if (pick < 75) return CharEvent(random_character());
    static constexpr Key kKeys[] = {
        Key::Enter,     Key::Enter,     Key::Tab,    Key::Tab,      Key::Tab,    Key::BackTab,
        Key::Backspace, Key::Backspace, Key::Delete, Key::Insert,   Key::Left,   Key::Right,
        Key::Up,        Key::Down,      Key::Home,   Key::End,      Key::PageUp, Key::PageDown,
        Key::Escape,    Key::Undo,      Key::Redo,   Key::ClearBox, Key::Help};
    return key(kKeys[Uniform(rng_, 0, static_cast<int>(std::size(kKeys)) - 1)]);
  }

  // A key; an undo is now and then the first of a run of undos and redos, as a user goes back
  // and forth over the last steps.
  Event key(Key which) {
    if (which == Key::Undo && Chance(rng_, 0.5)) {
      const int back = Uniform(rng_, 0, 3);
      for (int i = 0; i < back; ++i) pending_.push_back(KeyEvent(Key::Undo));
      for (int i = Uniform(rng_, 1, back + 2); i > 0; --i) pending_.push_back(KeyEvent(Key::Redo));
    }
    return KeyEvent(which);
  }

  char32_t random_character() {
    static constexpr std::u32string_view kNumberish = U"0123456789+-.eEdD&hHoO%!#@ ,$";
    static constexpr std::u32string_view kOther =
        U"abzAXZ\"' éÄ░☺♪\u20AC\u4E2D\U0001F600\u0085\u00A0\u200B";
    const int pick = Uniform(rng_, 0, 9);
    if (pick < 5) return U'0' + static_cast<char32_t>(Uniform(rng_, 0, 9));
    if (pick < 8)
      return kNumberish[static_cast<std::size_t>(
          Uniform(rng_, 0, static_cast<int>(kNumberish.size()) - 1))];
    return kOther[static_cast<std::size_t>(Uniform(rng_, 0, static_cast<int>(kOther.size()) - 1))];
  }

  // A press, now and then followed by a second one at once, or a double-click.
  Event press(int row, int col) {
    if (Chance(rng_, 0.05)) return DoubleClickEvent(row, col);
    if (Chance(rng_, 0.15)) pending_.push_back(PressEvent(row, col, true));
    return PressEvent(row, col);
  }

  forms::Form* top_form_at(int row, int col) {
    const auto& stack = app().stack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
      if ((*it)->contains(row, col)) return *it;
    return nullptr;
  }

  // A press on the middle of a control of the active form, if nothing covers it.
  std::optional<Event> press_control(forms::Form& f, std::string_view name) {
    const auto [row, col] = testing::ControlMiddle(f, name);
    if (top_form_at(row, col) != &f || !f.control(name).visible) return std::nullopt;
    return PressEvent(row, col);
  }

  std::optional<Event> double_press_entry(forms::Form& f, const forms::ListBase& list, int entry) {
    if (entry < 0 || entry >= list.count() || list.count() > list.height - 2) return std::nullopt;
    const auto [row, col] = testing::ListEntryCell(f, list, entry);
    if (top_form_at(row, col) != &f) return std::nullopt;
    if (Chance(rng_, 0.3)) return DoubleClickEvent(row, col);
    pending_.push_back(PressEvent(row, col, true));
    return PressEvent(row, col);
  }

  // One step on the way to the target form, from where the walk stands now.
  std::optional<Event> steer() {
    forms::Form* active = app().active();
    if (!active) return std::nullopt;
    const FormId here = IdOf(*active);
    const std::vector<FormId> path = PathTo(target_);
    const auto at = std::find(path.begin(), path.end(), here);
    if (at == path.end() || at + 1 == path.end()) {
      if (const char* back = BackButton(here)) return press_control(*active, back);
      // The legend has no buttons: a press on the colour form beneath it.
      for (forms::Form* f : app().stack()) {
        if (f == active) continue;
        for (int r = f->row; r < f->row + f->height; ++r)
          if (top_form_at(r, f->col + 1) == f) return PressEvent(r, f->col + 1);
      }
      return std::nullopt;
    }
    const FormId next = *(at + 1);
    if (next == FormId::Chpar) {
      forms::Form& start = form(FormId::Testform);
      const forms::FileList& files = program_->screens.start_lists().files;
      if (files.count() > 0)
        return double_press_entry(start, files, Uniform(rng_, 0, files.count() - 1));
      const forms::DirList& dirs = program_->screens.start_lists().dirs;
      for (int i = 0; i < dirs.count(); ++i)
        if (dirs.entry_path(i) == root_) return double_press_entry(start, dirs, i);
      return std::nullopt;
    }
    for (const Choice& choice : kChoices) {
      if (choice.from == here &&
          (choice.shows == next || (next == FormId::Clrs && here == FormId::Cols)))
        return press_control(*active, choice.control);
    }
    return std::nullopt;
  }

  TempDir dir_;
  std::string root_;
  testing::CurrentDirectory cwd_;
  std::vector<std::string> aircraft_;
  std::chrono::milliseconds now_{1000000};
  testing::OutsideForms outside_;
  std::unique_ptr<app::Program> program_;
  Rng rng_;

  struct SiteRecord {
    const forms::Form* form;
    int control;
    forms::Event event;
  };
  std::vector<SiteRecord> started_;
  std::set<FormId> read_this_event_;
  std::set<std::size_t> changed_rows_;
  const forms::TextBox* wrote_ = nullptr;       // the box whose Change ran this event
  const forms::TextBox* undone_box_ = nullptr;  // the box an undo or redo put back
  bool stepping_ = false;                       // the event is Undo or Redo
  std::vector<ModelStep> steps_;
  std::size_t done_ = 0;
  long undos_ = 0;
  long redos_ = 0;
  std::array<LabelState, std::size(kValueRows)> labels_{};
  const std::array<std::vector<Range>, 3> union_{CatalogueRanges(0), CatalogueRanges(6),
                                                 CatalogueRanges(12)};

  Snapshot before_;
  std::map<std::string, std::string> files_;  // every aircraft file as last read
  std::vector<forms::TextBox*> value_boxes_;  // by row of kValueRows
  std::vector<forms::Label*> value_labels_;
  std::vector<forms::TextBox*> text_boxes_;  // by row of kTextBoxes
  std::vector<Event> events_;
  std::vector<Event> pending_;
  std::set<FormId> shown_forms_;
  std::set<std::string> opened_;
  Failure failure_;
  bool ended_ = false;
  // VELDANOR_PROPERTY_TRACE=1 prints the shown forms and the focus after every event.
  const bool trace_ = std::getenv("VELDANOR_PROPERTY_TRACE") != nullptr;
  long writes_ = 0;
  long growths_ = 0;

  double steer_chance_ = 0;
  FormId target_ = FormId::Testform;
  int dwell_ = 10;
};

// ---------------------------------------------------------------------------------------------
// Running sequences

long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  return std::strtol(text, nullptr, 10);
}

// The seeds of a run: `sequences` of them from VELDANOR_PROPERTY_BASE_SEED on, or the one of
// VELDANOR_PROPERTY_SEED.
std::vector<std::uint64_t> SeedsToWalk(long sequences) {
  const auto base = static_cast<std::uint64_t>(EnvNumber("VELDANOR_PROPERTY_BASE_SEED", 1));
  const long replay = EnvNumber("VELDANOR_PROPERTY_SEED", -1);
  if (replay >= 0) return {static_cast<std::uint64_t>(replay)};
  std::vector<std::uint64_t> seeds;
  for (long i = 0; i < sequences; ++i) seeds.push_back(base + static_cast<std::uint64_t>(i));
  return seeds;
}

// Removes events while the same kind of failure remains, so that the report shows a short case.
std::vector<Event> Shorten(std::uint64_t seed, std::vector<Event> events, const std::string& kind) {
  const std::vector<FileSpec> files = RandomDirectory(seed);
  int runs = 0;
  for (std::size_t chunk = std::max<std::size_t>(events.size() / 2, 1); chunk >= 1 && runs < 400;) {
    bool removed = false;
    for (std::size_t at = 0; at + chunk <= events.size() && runs < 400;) {
      std::vector<Event> candidate = events;
      candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(at),
                      candidate.begin() + static_cast<std::ptrdiff_t>(at + chunk));
      Walk walk(seed, files);
      ++runs;
      if (walk.run_script(candidate).kind == kind) {
        events = std::move(candidate);
        removed = true;
      } else {
        at += chunk;
      }
    }
    if (!removed) {
      if (chunk == 1) break;
      chunk /= 2;
    }
  }
  return events;
}

std::string Describe(const std::vector<Event>& events) {
  std::string text;
  for (std::size_t i = 0; i < events.size(); ++i)
    text += "  " + std::to_string(i + 1) + ". " + events[i].describe() + "\n";
  return text;
}

std::string DescribeFiles(const std::vector<FileSpec>& files) {
  std::string text;
  for (const FileSpec& file : files) {
    if (!IsAircraftName(file.name)) continue;
    text += "  " + file.name + ": " + std::to_string(file.bytes.size()) + " bytes, LayoutCode " +
            std::to_string(WordAt(file.bytes, 4)) + "\n";
  }
  return text;
}

// ---------------------------------------------------------------------------------------------
// The checks see what they are there for: each case plants one fault in the program and runs a
// short script that meets it.

struct PlantedFault {
  const char* name;
  std::size_t length;  // of A.AIR, with LayoutCode 3
  Walk::Sabotage sabotage;
  std::vector<Event> script;
  const char* caught_as;
};

forms::TextBox& EngsText1(app::Program& p) {
  return p.screens.form(FormId::Engs).text_box("Text1");
}
forms::Label& EngsLabel9(app::Program& p) { return p.screens.form(FormId::Engs).label("Label9"); }

// Engs' first box with its Change made to do something else.
Walk::Sabotage OnEngineCountChange(std::function<void(app::Program&, std::int16_t)> change) {
  return [change](app::Program& p) {
    EngsText1(p).on_change = [&p, change] { change(p, air::TextToWord(EngsText1(p).text())); };
  };
}

// From the start screen: A.AIR opened, the engines screen shown, its first box in focus.
const std::vector<Event> kOpenEngines{KeyEvent(Key::Down), KeyEvent(Key::Enter), CharEvent(U' ')};

std::vector<Event> Then(std::vector<Event> first, std::initializer_list<Event> more) {
  first.insert(first.end(), more);
  return first;
}

// Passes the file's writes on to the program's steps, but not the file's closing.
struct ForgetfulLog final : air::FieldWriteLog {
  app::UndoHistory* history = nullptr;
  void record(air::FieldWrite write) override { history->record(std::move(write)); }
  void file_closed() noexcept override {}
};

// The program's port, but an undo that only moves the steps back, taking nothing back.
struct ForgetfulUndo final : forms::ProgramPort {
  app::Program* program = nullptr;
  void beep() override { program->beep(); }
  void draw_now() override { program->draw_now(); }
  void show_outside(const std::vector<std::string>& lines) override {
    program->show_outside(lines);
  }
  void run_keystroke(const forms::KeyEvent& event, const std::function<void()>& deliver) override {
    if (event.key == Key::Undo && program->history.to_undo() != nullptr)
      return program->history.undone();
    program->run_keystroke(event, deliver);
  }
};

std::vector<PlantedFault> PlantedFaults() {
  return {
      {"a write outside the fields", 3000, OnEngineCountChange([](app::Program& p, std::int16_t v) {
         p.file.write_word(offsets::kEngineCount.offset, v);
         p.file.write_word(10, v);
         EngsLabel9(p).caption = air::WordToText(v);
       }),
       Then(kOpenEngines, {CharEvent(U'7')}), "byte outside every field changed"},
      {"a write that grows the file past the field", offsets::kEngineCount.offset + 2,
       OnEngineCountChange([](app::Program& p, std::int16_t v) {
         p.file.write_word(offsets::kEngineCount.offset + 2, v);
         EngsLabel9(p).caption = air::WordToText(v);
       }),
       Then(kOpenEngines, {CharEvent(U'7')}), "file grew past the fields"},
      {"a label left as it was", 3000, OnEngineCountChange([](app::Program& p, std::int16_t v) {
         p.file.write_word(offsets::kEngineCount.offset, v);
       }),
       Then(kOpenEngines, {CharEvent(U'7')}), "label does not show its value"},
      {"a write to another field's word", 3000,
       OnEngineCountChange([](app::Program& p, std::int16_t v) {
         p.file.write_word(offsets::kOverspeedWarning.offset, v);
         EngsLabel9(p).caption = air::WordToText(v);
       }),
       Then(kOpenEngines, {CharEvent(U'7')}), "label and file disagree"},
      {"a screen shown again without reading", 3000,
       [](app::Program& p) { p.screens.form(FormId::Engs).on_show_again = nullptr; },
       // RETURN, then the same choice again.
       Then(kOpenEngines,
            {KeyEvent(Key::Tab), KeyEvent(Key::Tab), KeyEvent(Key::Enter), CharEvent(U' ')}),
       "shown without reading the file"},
      {"an editor shown again without reading", 3000,
       [](app::Program& p) {
         p.screens.form(FormId::dc50).on_show_again = nullptr;
         p.screens.form(FormId::dc50).on_activate = nullptr;
       },
       Then({KeyEvent(Key::Down), KeyEvent(Key::Enter)},
            {// "Text" on the menu, then "FS5.0 DC-9": dc50 over the name screen; an edit.
             KeyEvent(Key::BackTab), KeyEvent(Key::BackTab), KeyEvent(Key::BackTab),
             CharEvent(U' '), KeyEvent(Key::BackTab), KeyEvent(Key::BackTab),
             KeyEvent(Key::BackTab), KeyEvent(Key::BackTab), KeyEvent(Key::BackTab),
             CharEvent(U' '), KeyEvent(Key::Insert), CharEvent(U'x'),
             // The name screen, "FS5.0 Learjet" over it, an edit of the same bytes there.
             PressEvent(1, 1), KeyEvent(Key::BackTab), CharEvent(U' '), CharEvent(U'y'),
             // The name screen, and "FS5.0 DC-9" again.
             PressEvent(1, 1), KeyEvent(Key::Tab), CharEvent(U' ')}),
       "a choice showed its screen without reading the file"},
      {"a shortened name that leaves its old last byte", 3000,
       [](app::Program& p) {
         forms::TextBox& box = p.screens.form(FormId::text).text_box("Text1");
         box.on_change = [&p, &box] { p.file.write_text(offsets::kPlaneName.offset, box.text()); };
       },
       Then({KeyEvent(Key::Down), KeyEvent(Key::Enter)},
            {KeyEvent(Key::BackTab), KeyEvent(Key::BackTab), KeyEvent(Key::BackTab),
             CharEvent(U' '), KeyEvent(Key::End), KeyEvent(Key::Backspace)}),
       "text box and file disagree"},
      {"a value box that takes any text", 3000,
       [](app::Program& p) { EngsText1(p).check = nullptr; },
       Then(kOpenEngines,
            {CharEvent(U'4'), CharEvent(U'0'), CharEvent(U'0'), CharEvent(U'0'), CharEvent(U'0')}),
       "ended with status 255"},
      {"a name box that takes more than its field", 3000,
       [](app::Program& p) {
         forms::TextBox& box = p.screens.form(FormId::text).text_box("Text2");
         box.max_length = forms::TextBox::kMaxLength;
         box.on_change = [&p, &box] {
           p.file.write_text(offsets::kReferenceFile.offset,
                             box.text().substr(0, offsets::kReferenceFile.width));
         };
       },
       Then({KeyEvent(Key::Down), KeyEvent(Key::Enter)},
            {KeyEvent(Key::BackTab), KeyEvent(Key::BackTab), KeyEvent(Key::BackTab),
             CharEvent(U' '), KeyEvent(Key::Tab), CharEvent(U'z')}),
       "text longer than its field"},
      {"an undo that takes nothing back", 3000,
       [](app::Program& p) {
         static ForgetfulUndo port;
         port.program = &p;
         p.app.connect(port);
       },
       Then(kOpenEngines, {CharEvent(U'7'), KeyEvent(Key::Undo)}),
       "undo did not give back the file"},
      {"steps that outlive their file", 3000,
       [](app::Program& p) {
         static ForgetfulLog log;
         log.history = &p.history;
         p.file.set_write_log(&log);
       },
       // RETURN, FILES, the same file again, then Undo.
       Then(kOpenEngines, {CharEvent(U'7'), KeyEvent(Key::Tab), KeyEvent(Key::Tab),
                           KeyEvent(Key::Enter), KeyEvent(Key::BackTab), KeyEvent(Key::BackTab),
                           KeyEvent(Key::Enter), KeyEvent(Key::Enter), KeyEvent(Key::Undo)}),
       "nothing to undo and no beep"},
      {"an end without EXIT", 3000,
       OnEngineCountChange([](app::Program&, std::int16_t) { app::EndProgram(); }),
       Then(kOpenEngines, {CharEvent(U'1')}), "ended with status 0 without EXIT"},
      {"a write into a file that is not open", 3000,
       OnEngineCountChange([](app::Program& p, std::int16_t v) {
         p.file.write_word(offsets::kEngineCount.offset, v);
         EngsLabel9(p).caption = air::WordToText(v);
         testing::WriteFile("b.air", "changed behind the program's back");
       }),
       Then(kOpenEngines, {CharEvent(U'1')}), "a file that is not open changed"},
  };
}

TEST(PropertyChecks, EachPlantedFaultIsCaught) {
  for (const PlantedFault& fault : PlantedFaults()) {
    SCOPED_TRACE(fault.name);
    std::string aircraft = testing::RandomBytes(fault.length, 7);
    testing::PutWord(aircraft, 4, 3);
    const std::vector<FileSpec> files{{"A.AIR", aircraft}, {"b.air", testing::RandomBytes(500, 8)}};
    {
      // The same script without the fault passes every check.
      Walk sound(1, files);
      const Failure failure = sound.run_script(fault.script);
      EXPECT_FALSE(failure.failed()) << failure.kind << ": " << failure.detail;
    }
    Walk walk(1, files, fault.sabotage);
    const Failure failure = walk.run_script(fault.script);
    EXPECT_EQ(failure.kind, fault.caught_as) << failure.detail;
  }
}

TEST(PropertyChecks, OwnFieldTableAndTheCatalogueCoverTheSameBytes) {
  for (const int shift : {0, 6, 12}) {
    std::set<std::int64_t> own, catalogue;
    for (const ValueRowSpec& row : kValueRows)
      for (const Range& r : RangesOf(row.spot, shift))
        for (std::int64_t b = r.begin; b < r.end; ++b) own.insert(b);
    for (const TextBoxSpec& box : kTextBoxes)
      for (const Range& r : RangesOf(box.spot, shift))
        for (std::int64_t b = r.begin; b < r.end; ++b) own.insert(b);
    for (const Range& r : CatalogueRanges(shift))
      for (std::int64_t b = r.begin; b < r.end; ++b) catalogue.insert(b);
    EXPECT_EQ(own, catalogue) << "LayoutShift " << shift;
  }
}

TEST(PropertyWalk, EveryEventKeepsFilesAndScreensInStep) {
  const int events = static_cast<int>(EnvNumber("VELDANOR_PROPERTY_EVENTS", 60));
  const std::vector<std::uint64_t> seeds =
      SeedsToWalk(EnvNumber("VELDANOR_PROPERTY_SEQUENCES", 2000));

  Coverage coverage;
  const auto start = std::chrono::steady_clock::now();
  for (const std::uint64_t seed : seeds) {
    const std::vector<FileSpec> files = RandomDirectory(seed);
    std::vector<Event> run;
    Failure failure;
    {
      Walk walk(seed, files);
      failure = walk.run_generated(events);
      run = walk.events();
      ++coverage.sequences;
      coverage.events += static_cast<long>(run.size());
      coverage.exits += walk.ended() && !failure.failed();
      coverage.writes += walk.writes();
      coverage.growths += walk.growths();
      coverage.two_files += walk.files_opened() >= 2;
      coverage.undos += walk.undos();
      coverage.redos += walk.redos();
      for (const FormId id : walk.shown_forms())
        ++coverage.sequences_showing[static_cast<std::size_t>(id)];
    }
    if (failure.failed()) {
      const std::vector<Event> shortest = Shorten(seed, run, failure.kind);
      ADD_FAILURE() << failure.kind << ": " << failure.detail << "\nseed " << seed
                    << " (replay: VELDANOR_PROPERTY_SEED=" << seed
                    << " VELDANOR_PROPERTY_EVENTS=" << events
                    << " screens_tests --gtest_filter=PropertyWalk.*)\nfiles:\n"
                    << DescribeFiles(files) << "events:\n"
                    << Describe(run) << "the same failure after only these events:\n"
                    << Describe(shortest) << coverage.summary();
      return;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << coverage.summary() << "\n" << seconds << " s\n";
  RecordProperty("sequences", static_cast<int>(coverage.sequences));
  RecordProperty("events", static_cast<int>(coverage.events));
  RecordProperty("unvisited_forms", static_cast<int>(coverage.unvisited()));
}

// ---------------------------------------------------------------------------------------------
// Walks whose events reach the program as a terminal sends them: the key strings of one of
// several terminfo entries, mouse reports of either encoding, characters in UTF-8 or pasted,
// the terminal's replies to other programs' questions mixed in, and everything split across
// reads anywhere, some of it held back until later events. The real key decoder reads the
// bytes; what it decodes drives the walk, whose checks still hold after every event, and it
// must be exactly the events sent, in order.

// The entries, all of ncurses' base set; a key an entry lacks is sent as xterm sends it.
constexpr const char* kRawTerminals[] = {"xterm",         "rxvt",  "linux",  "screen", "vt220",
                                         "tmux-256color", "Eterm", "wsvt25", "cygwin"};

struct KeyStrings {
  std::string terminal;
  std::map<Key, std::string> keys;
};

KeyStrings KeyStringsOf(const char* terminal) {
  static const std::pair<Key, std::pair<const char*, const char*>> kCapabilities[] = {
      {Key::Up, {"kcuu1", "\033[A"}},      {Key::Down, {"kcud1", "\033[B"}},
      {Key::Left, {"kcub1", "\033[D"}},    {Key::Right, {"kcuf1", "\033[C"}},
      {Key::Home, {"khome", "\033[H"}},    {Key::End, {"kend", "\033[F"}},
      {Key::Insert, {"kich1", "\033[2~"}}, {Key::Delete, {"kdch1", "\033[3~"}},
      {Key::PageUp, {"kpp", "\033[5~"}},   {Key::PageDown, {"knp", "\033[6~"}},
      {Key::BackTab, {"kcbt", "\033[Z"}},  {Key::Backspace, {"kbs", "\x7F"}},
      {Key::Help, {"kf1", "\033OP"}},
  };
  std::vector<std::string> names;
  for (const auto& entry : kCapabilities) names.emplace_back(entry.second.first);
  const std::map<std::string, std::string> found = testing::TerminfoStrings(terminal, names);
  KeyStrings strings{terminal, {}};
  for (const auto& [key, capability] : kCapabilities) {
    const auto it = found.find(capability.first);
    strings.keys[key] = it != found.end() ? it->second : capability.second;
  }
  return strings;
}

// Replies that other programs' questions bring, and keys no control uses.
constexpr std::string_view kReplies[] = {
    "\033]11;rgb:1234/5678/9abc\033\\",
    "\033]10;rgb:ff/ff/ff\a",
    "\033P1+r544e=787465726d\033\\",
    "\033P>|xterm(390)\033\\",
    "\033[12;40R",
    "\033[?62;22c",
    "\033[>41;390;0c",
    "\033[I\033[O",
    "\033[15~",
    "\033_Gi=1;OK\033\\",
    "\xC2\x9D"
    "4;1;rgb:0/0/0\xC2\x9C",
    "\033[?1036;1$y",
};

class RawTerminal {
 public:
  explicit RawTerminal(std::uint64_t seed)
      : rng_(Mix(seed ^ 0x5EED7E77u)),
        strings_(KeyStringsOf(kRawTerminals[static_cast<std::size_t>(
            Uniform(rng_, 0, static_cast<int>(std::size(kRawTerminals)) - 1))])),
        decoder_(terminal::KeyDecoder::Encoding::Utf8) {}

  const std::string& terminal() const { return strings_.terminal; }

  // The walk's Terminal: sends the event's bytes and hands back what the decoder made of
  // everything sent so far.
  Failure operator()(const Event* event, std::vector<Event>& arrived) {
    if (event == nullptr) {
      feed(pending_.size());
      decoder_.escape_delay_passed();
      if (Failure f = take(arrived); f.failed()) return f;
      if (!expected_.empty())
        return {"decoder",
                "never arrived: " + expected_.front().describe() + " (" + terminal() + ")"};
      return {};
    }
    for (const Event& sent : AsTerminalEvents(*event)) {
      if (Chance(rng_, 0.12))
        pending_ += kReplies[static_cast<std::size_t>(
            Uniform(rng_, 0, static_cast<int>(std::size(kReplies)) - 1))];
      pending_ += bytes_of(sent);
      expected_.push_back(sent);
      // The Escape key is an ESC and then nothing within the delay.
      if (sent.type == Event::Type::Key && sent.key == Key::Escape) {
        feed(pending_.size());
        decoder_.escape_delay_passed();
      }
    }
    // Now and then the end of what was sent arrives only with a later read.
    const std::size_t now =
        Chance(rng_, 0.3)
            ? static_cast<std::size_t>(Uniform(rng_, 0, static_cast<int>(pending_.size())))
            : pending_.size();
    feed(now);
    return take(arrived);
  }

 private:
  // What a terminal can send for an event: a double-click is two presses, and a C1 control
  // is no character that anyone types.
  static std::vector<Event> AsTerminalEvents(const Event& event) {
    switch (event.type) {
      case Event::Type::DoubleClick:
        return {PressEvent(event.row, event.col), PressEvent(event.row, event.col, true)};
      case Event::Type::Character:
        if (text::IsControl(event.ch)) return {};
        return {event};
      default:
        return {event};
    }
  }

  std::string bytes_of(const Event& event) {
    switch (event.type) {
      case Event::Type::Key:
        return key_bytes(event.key);
      case Event::Type::Character: {
        const std::string text = text::Utf8(event.ch);
        if (Chance(rng_, 0.15)) return "\033[200~" + text + "\033[201~";
        return text;
      }
      case Event::Type::Press:
      case Event::Type::DoubleClick:
        break;
    }
    // A press and its release, in the SGR encoding or, now and then, the old one.
    if (Chance(rng_, 0.25) && event.row < 223 && event.col < 223) {
      return testing::OldMouseReport(0, event.row, event.col) +
             testing::OldMouseReport(3, event.row, event.col);
    }
    const std::string place = std::to_string(event.col + 1) + ";" + std::to_string(event.row + 1);
    return "\033[<0;" + place + "M\033[<0;" + place + "m";
  }

  std::string key_bytes(Key key) {
    switch (key) {
      case Key::Enter:
        // CR, or CR LF sent at once, or a pasted line break.
        return Chance(rng_, 0.3) ? (Chance(rng_, 0.5) ? "\r\n" : "\033[200~\r\n\033[201~") : "\r";
      case Key::Tab:
        return "\t";
      case Key::Escape:
        return "\033";
      case Key::Undo: {
        static constexpr const char* kUndo[] = {"\x1A", "\x1F", "\033\x7F", "\033\x08"};
        return kUndo[Uniform(rng_, 0, 3)];
      }
      case Key::Redo:
        return "\x19";
      case Key::ClearBox:
        return "\x15";
      default:
        return strings_.keys.at(key);
    }
  }

  // The first `count` bytes of what is pending, in reads of random length.
  void feed(std::size_t count) {
    std::string_view bytes = std::string_view(pending_).substr(0, count);
    while (!bytes.empty()) {
      const std::size_t read =
          std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(Uniform(rng_, 1, 12)));
      decoder_.feed(bytes.substr(0, read));
      bytes.remove_prefix(read);
    }
    pending_.erase(0, count);
  }

  // What the program would act on, as the terminal backend passes it on: keys, and left
  // presses on the grid; each must be the next event sent.
  Failure take(std::vector<Event>& arrived) {
    while (const auto input = decoder_.next()) {
      std::optional<Event> event;
      if (input->kind == terminal::TerminalInput::Kind::Key) {
        event =
            input->key.key == Key::Character ? CharEvent(input->key.ch) : KeyEvent(input->key.key);
      } else if (input->kind == terminal::TerminalInput::Kind::Mouse && input->mouse.left_press()) {
        event = PressEvent(input->mouse.row, input->mouse.col);
      }
      if (!event) continue;
      if (expected_.empty())
        return {"decoder", "nobody sent " + event->describe() + " (" + terminal() + ")"};
      const Event& sent = expected_.front();
      if (event->type != sent.type || event->key != sent.key || event->ch != sent.ch ||
          event->row != sent.row || event->col != sent.col) {
        return {"decoder", "sent " + sent.describe() + ", decoded " + event->describe() + " (" +
                               terminal() + ")"};
      }
      event->at_once = sent.at_once;
      arrived.push_back(*event);
      expected_.pop_front();
    }
    return {};
  }

  Rng rng_;
  KeyStrings strings_;
  terminal::KeyDecoder decoder_;
  std::string pending_;
  std::deque<Event> expected_;
};

TEST(PropertyWalk, RawTerminalBytesKeepFilesAndScreensInStep) {
  const long sequences = EnvNumber("VELDANOR_PROPERTY_SEQUENCES", 2000) / 4;
  const int events = static_cast<int>(EnvNumber("VELDANOR_PROPERTY_EVENTS", 60));
  const bool replay = EnvNumber("VELDANOR_PROPERTY_SEED", -1) >= 0;
  const std::vector<std::uint64_t> seeds = SeedsToWalk(sequences);
  std::set<std::string> terminals;
  long delivered = 0;
  for (const std::uint64_t seed : seeds) {
    const std::vector<FileSpec> files = RandomDirectory(seed);
    RawTerminal terminal(seed);
    terminals.insert(terminal.terminal());
    Walk walk(seed, files);
    const Failure failure = walk.run_through(events, std::ref(terminal));
    delivered += static_cast<long>(walk.events().size());
    if (failure.failed()) {
      ADD_FAILURE() << failure.kind << ": " << failure.detail << "\nseed " << seed << " on "
                    << terminal.terminal() << " (replay: VELDANOR_PROPERTY_SEED=" << seed
                    << " VELDANOR_PROPERTY_EVENTS=" << events
                    << " screens_tests --gtest_filter=PropertyWalk.Raw*)\nfiles:\n"
                    << DescribeFiles(files) << "events as decoded:\n"
                    << Describe(walk.events());
      return;
    }
  }
  // Every entry had its walks, and the events reached the program.
  if (!replay && sequences >= 100) {
    EXPECT_EQ(terminals.size(), std::size(kRawTerminals));
    EXPECT_GT(delivered, sequences * events / 2);
  }
}

// ---------------------------------------------------------------------------------------------
// A second writer: another program changes the open file between the editor's events (a range
// of a field the editor wrote, any range, bytes added at the end, the file cut short, the whole
// file written anew in place). Its own walk and model, checked after every Undo and Redo: one
// that finds the field as the step (or its undo) left it does the step's own bytes and
// nothing else, cutting the file back only when it still has the length the step left; one
// that finds the field changed is refused with a beep and the reason and changes nothing.

namespace outside_writer {

// The forms whose boxes the walk types into; dc50 and le50 share their bytes.
constexpr FormId kForms[] = {FormId::Engs, FormId::Fuel, FormId::Acpr, FormId::Manu,
                             FormId::thst, FormId::Hpwr, FormId::D9,   FormId::text,
                             FormId::le50, FormId::dc50, FormId::so50};

// The field a box writes: its bytes from the first to the last, by the tests' own table.
struct Extent {
  std::int64_t begin = 0;
  std::int64_t end = 0;
};

std::optional<Extent> ExtentOf(const forms::TextBox& box, int shift) {
  const auto id = IdOf(box.form());
  const auto of = [shift](const Spot& spot) {
    const std::vector<Range> ranges = RangesOf(spot, shift);
    return Extent{ranges.front().begin, ranges.back().end};
  };
  for (const ValueRowSpec& row : kValueRows)
    if (row.form == id && box.name() == row.box) return of(row.spot);
  for (const TextBoxSpec& text : kTextBoxes)
    if (text.form == id && box.name() == text.box) return of(text.spot);
  return std::nullopt;
}

struct Step {
  std::string before;  // the whole file, just before the keystroke and just after it
  std::string after;
  Extent extent;
  const forms::TextBox* box;
  std::string text_before, text_after;
  std::size_t cursor_before, cursor_after;
};

class OutsideWalk {
 public:
  explicit OutsideWalk(std::uint64_t seed)
      : rng_(Mix(seed ^ 0x5EC0ADull)), session_(RandomAircraft(rng_)) {
    forms::HandlerRunner inner = session_.app().handler_runner;
    session_.app().handler_runner = [this, inner](const forms::HandlerSite& site,
                                                  const std::function<void()>& handler) {
      inner(site, handler);
      if (site.event == forms::Event::Change && site.control >= 0 &&
          site.form.controls()[static_cast<std::size_t>(site.control)]->kind() ==
              forms::ControlKind::TextBox)
        wrote_ = static_cast<const forms::TextBox*>(
            site.form.controls()[static_cast<std::size_t>(site.control)].get());
    };
    show(kForms[Uniform(rng_, 0, static_cast<int>(std::size(kForms)) - 1)]);
  }

  // Runs the events; empty when every check held, else what failed and the events so far.
  std::string run(int count) {
    try {
      for (int i = 0; i < count && failure_.empty(); ++i) one_event();
    } catch (const app::ProgramExit& exit) {
      fail("the program ended: " + (exit.status == 0 ? "EXIT" : app::FailureReport(exit)));
    }
    if (failure_.empty()) return {};
    return failure_ + "\nevents:\n" + log_;
  }
  long refusals() const { return refusals_; }
  long taken_back() const { return taken_back_; }

 private:
  std::string bytes() const { return session_.bytes(); }

  void note(const std::string& what) { log_ += "  " + what + "\n"; }
  void fail(const std::string& what) {
    if (failure_.empty()) failure_ = what;
  }

  forms::TextBox* focused_box() {
    forms::Form* form = session_.active();
    forms::Control* control = form != nullptr ? form->focused() : nullptr;
    if (control == nullptr || control->kind() != forms::ControlKind::TextBox) return nullptr;
    return static_cast<forms::TextBox*>(control);
  }

  void show(FormId id) {
    session_.show(id);
    for (int i = 0; i < 6 && focused_box() == nullptr; ++i) session_.press(Key::Tab);
    note("show " + session_.active()->name());
  }

  void one_event() {
    const int pick = Uniform(rng_, 0, 99);
    if (pick < 18) return outside_write();
    if (pick < 34) return step_key(Key::Undo);
    if (pick < 44) return step_key(Key::Redo);
    if (pick < 48) return show(kForms[Uniform(rng_, 0, static_cast<int>(std::size(kForms)) - 1)]);
    if (pick < 54) {
      // To the next box: the walk types into boxes only, and presses no button.
      keystroke(forms::Press(Key::Tab), "Tab");
      for (int i = 0; i < 6 && focused_box() == nullptr; ++i) session_.press(Key::Tab);
      return;
    }
    if (pick < 64) return keystroke(forms::Press(Key::Backspace), "Backspace");
    if (pick < 67) return keystroke(forms::Press(Key::Insert), "Insert");
    static constexpr std::u32string_view kTyped = U"0123456789012345-&Hx AZ";
    const char32_t ch =
        kTyped[static_cast<std::size_t>(Uniform(rng_, 0, static_cast<int>(kTyped.size()) - 1))];
    keystroke(forms::Type(ch), "type " + std::string(1, static_cast<char>(ch)));
  }

  // A key that is no undo or redo: what it writes is a step of the model's.
  void keystroke(const forms::KeyEvent& key, const std::string& what) {
    note(what);
    forms::TextBox* box = focused_box();
    const std::string before = bytes();
    const std::string text = box != nullptr ? box->text() : "";
    const std::size_t cursor = box != nullptr ? box->cursor_pos() : 0;
    wrote_ = nullptr;
    session_.app().key(key);
    if (wrote_ == nullptr) return;
    if (wrote_ != box) return fail("a box wrote without the focus: " + wrote_->name());
    const std::optional<Extent> extent = ExtentOf(*box, ShiftOf(before));
    if (!extent) return fail("no field for " + box->form().name() + "." + box->name());
    steps_.resize(done_);
    steps_.push_back({before, bytes(), *extent, box, text, box->text(), cursor, box->cursor_pos()});
    done_ = steps_.size();
  }

  // Another program's write, between two events, into the same file (never a new one).
  void outside_write() {
    std::string now = bytes();
    const int kind = Uniform(rng_, 0, 5);
    const auto random_bytes = [this](std::size_t n) {
      std::string out(n, '\0');
      for (char& c : out) c = static_cast<char>(Uniform(rng_, 0, 255));
      return out;
    };
    std::string what;
    if (kind <= 1 && !steps_.empty()) {
      // Over part of the field of a step near the end of the history.
      const Step& step = steps_[static_cast<std::size_t>(
          Uniform(rng_, std::max(0, static_cast<int>(steps_.size()) - 3),
                  static_cast<int>(steps_.size()) - 1))];
      const auto at = static_cast<std::size_t>(Uniform(rng_, static_cast<int>(step.extent.begin),
                                                       static_cast<int>(step.extent.end) - 1));
      const std::size_t n = static_cast<std::size_t>(Uniform(rng_, 1, 3));
      if (now.size() < at + n) now.resize(at + n, '\0');
      now.replace(at, n, random_bytes(n));
      what = "over the field at " + std::to_string(at);
    } else if (kind == 2 && !now.empty()) {
      const auto at =
          static_cast<std::size_t>(Uniform(rng_, 6, std::max(6, static_cast<int>(now.size()) - 1)));
      if (at < now.size()) now[at] = static_cast<char>(now[at] ^ 0x5A);
      what = "a byte at " + std::to_string(at);
    } else if (kind == 3) {
      now += random_bytes(static_cast<std::size_t>(Uniform(rng_, 1, 400)));
      what = "bytes added";
    } else if (kind == 4) {
      now.resize(static_cast<std::size_t>(Uniform(rng_, 6, static_cast<int>(now.size()) + 6)),
                 '\0');
      what = "cut or grown";
    } else {
      now = RandomAircraft(rng_);
      what = "written anew";
    }
    // Bytes 4 and 5, the layout word, stay: a step keeps the offset it was written at anyway.
    const std::string old = bytes();
    for (std::size_t i = 4; i < 6; ++i)
      if (i < now.size()) now[i] = i < old.size() ? old[i] : '\0';
    testing::WriteFile(session_.file_path(), now);  // in place: the same file
    note("outside: " + what + ", " + std::to_string(now.size()) + " bytes");
  }

  void step_key(Key key) {
    const bool undo = key == Key::Undo;
    const char* what = undo ? "undo" : "redo";
    note(what);
    const std::string now = bytes();
    const int beeps = session_.beeps();
    wrote_ = nullptr;
    session_.press(key);
    const std::string after = bytes();
    if (wrote_ != nullptr) return fail(std::string(what) + " ran a Change handler");
    if (undo ? done_ == 0 : done_ == steps_.size()) {
      if (session_.beeps() != beeps + 1)
        return fail(std::string("nothing to ") + what + ", no beep");
      if (after != now) return fail(std::string("nothing to ") + what + " but the file changed");
      return;
    }
    const Step& step = undo ? steps_[done_ - 1] : steps_[done_];
    // What the program compares: the field as far as the step's new bytes reached.
    const auto begin = static_cast<std::size_t>(step.extent.begin);
    const std::size_t written_end =
        std::min(static_cast<std::size_t>(step.extent.end), step.after.size());
    const std::size_t old_end =
        std::min(static_cast<std::size_t>(step.extent.end), step.before.size());
    const auto part = [](const std::string& bytes, std::size_t from, std::size_t to) {
      if (from >= bytes.size() || to <= from) return std::string();
      return bytes.substr(from, std::min(to, bytes.size()) - from);
    };
    const std::string new_bytes = part(step.after, begin, written_end);
    const std::string old_bytes = part(step.before, begin, old_end);
    const bool as_left =
        undo ? now.size() >= written_end && part(now, begin, written_end) == new_bytes
             : part(now, begin, written_end) == old_bytes;
    if (!as_left) {
      ++refusals_;
      const std::string reason = std::string("changed outside the editor: not ") + what + "ne";
      if (session_.beeps() != beeps + 1) return fail(std::string(what) + " refused without a beep");
      if (session_.app().message() != reason)
        return fail(std::string(what) + " refused with \"" + session_.app().message() + "\"");
      if (after != now)
        return fail(std::string(what) + " refused but wrote: the other program's bytes are lost");
      return;
    }
    std::string expected = now;
    std::string message_tail;
    if (undo) {
      if (!old_bytes.empty()) expected.replace(begin, old_bytes.size(), old_bytes);
      if (step.after.size() > step.before.size()) {
        if (now.size() == step.after.size()) {
          expected.resize(step.before.size());
        } else {
          message_tail = " (the file's length changed outside the editor: kept)";
        }
      }
    } else {
      if (expected.size() < written_end) expected.resize(written_end, '\0');
      if (!new_bytes.empty()) expected.replace(begin, new_bytes.size(), new_bytes);
    }
    if (after != expected)
      return fail(std::string(what) +
                  " wrote other bytes than the step's: " + std::to_string(after.size()) +
                  " bytes, the model " + std::to_string(expected.size()));
    const std::string& message = session_.app().message();
    const std::string prefix = undo ? "undone: " : "redone: ";
    if (!message.starts_with(prefix) || !message.ends_with(message_tail) ||
        (message_tail.empty() && message.ends_with(")")))
      return fail(std::string(what) + " said \"" + message + "\"");
    const std::string& text = undo ? step.text_before : step.text_after;
    const std::size_t cursor = undo ? step.cursor_before : step.cursor_after;
    // A shown text box then reads the field again: where the other program's bytes make it
    // differ from the box, the box shows the file.
    if (const std::optional<std::string> field = shown_field(*step.box, after);
        field && !InStep(*spot_of(*step.box), text, after)) {
      if (step.box->text() != *field)
        return fail(std::string(what) + " left the box " + Quoted(step.box->text()) +
                    ", not the file's " + Quoted(*field));
    } else if (step.box->text() != text || step.box->cursor_pos() != cursor) {
      return fail(std::string(what) + " did not give back the box " + Quoted(step.box->text()));
    }
    ++taken_back_;
    if (undo) {
      --done_;
    } else {
      ++done_;
    }
  }

  static const Spot* spot_of(const forms::TextBox& box) {
    for (const TextBoxSpec& text : kTextBoxes)
      if (text.form == IdOf(box.form()) && box.name() == text.box) return &text.spot;
    return nullptr;
  }
  // The bytes of a text box's field in the file, when the box is one and its form is shown.
  static std::optional<std::string> shown_field(const forms::TextBox& box,
                                                const std::string& file) {
    const Spot* spot = spot_of(box);
    if (spot == nullptr || !box.form().shown()) return std::nullopt;
    return Raw(*spot, file);
  }

  Rng rng_;
  testing::Session session_;
  std::vector<Step> steps_;
  std::size_t done_ = 0;
  const forms::TextBox* wrote_ = nullptr;
  std::string log_;
  std::string failure_;
  long refusals_ = 0;
  long taken_back_ = 0;
};

TEST(PropertyWalk, UndoAndRedoNeverWriteOverAnotherProgramsChange) {
  const long sequences = EnvNumber("VELDANOR_PROPERTY_SEQUENCES", 200);
  const int events = static_cast<int>(EnvNumber("VELDANOR_PROPERTY_EVENTS", 60));
  const auto base = static_cast<std::uint64_t>(EnvNumber("VELDANOR_PROPERTY_BASE_SEED", 1));
  const long replay = EnvNumber("VELDANOR_PROPERTY_SEED", -1);
  long refusals = 0, taken_back = 0;
  for (long i = 0; i < (replay >= 0 ? 1 : sequences); ++i) {
    const std::uint64_t seed =
        replay >= 0 ? static_cast<std::uint64_t>(replay) : base + static_cast<std::uint64_t>(i);
    OutsideWalk walk(seed);
    const std::string failure = walk.run(events);
    refusals += walk.refusals();
    taken_back += walk.taken_back();
    if (!failure.empty()) {
      ADD_FAILURE() << failure << "seed " << seed << " (replay: VELDANOR_PROPERTY_SEED=" << seed
                    << " screens_tests --gtest_filter=PropertyWalk.UndoAndRedo*)";
      return;
    }
  }
  // A walk that never met both kinds would prove little.
  EXPECT_GT(refusals, 0);
  EXPECT_GT(taken_back, 0);
  std::cout << taken_back << " steps undone or redone, " << refusals
            << " refused after another program's change\n";
}

}  // namespace outside_writer

}  // namespace
}  // namespace veldanor
