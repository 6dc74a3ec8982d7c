// Every field name of the command line against the file format, written out by hand: set and
// get agree, set writes exactly the field's bytes, typing into the screen writes the same, and
// show --json and fields describe the same bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "cli/cli_support.hpp"
#include "forms/controls.hpp"
#include "screens/session_support.hpp"
#include "support/files.hpp"

namespace veldanor::testing {
namespace {

// A text for each width of text field: the argument given to set, the bytes it stands for,
// what get shows of them, and the same text as typed into the field's box.
struct TextValue {
  // Written as the command line takes it: \xNN stands for one raw byte, so \x5Cx41 gives the
  // backslash and then the plain letters x41, not the letter A.
  std::string argument;
  // Code page 437 and not yet padded; Expected adds the zero bytes up to the field's width.
  std::string bytes;
  std::string shown;
  // The box takes no \xNN escapes here, so bytes 01 and 7F are typed as the characters that code
  // page 437 draws for them, U+263A and U+2302.
  std::string typed;
};
// The widths 30, 12 and 256 have an entry; another width makes at() throw std::out_of_range, so a
// text field of a new width needs a text here first. The map is built once and kept, which lets
// callers hold the reference.
const TextValue& TextFor(std::size_t width) {
  static const std::map<std::size_t, TextValue> kTexts = {
      {30,
       {"Caf\u00e9 \\x01 C:\\SIM", "Caf\x82 \x01 C:\\SIM", "Caf\u00e9 \\x01 C:\\SIM",
        "Caf\u00e9 \u263a C:\\SIM"}},
      {12, {"MY\u00bd.AIR", "MY\xab.AIR", "MY\u00bd.AIR", "MY\u00bd.AIR"}},
      {256,
       {"Fast; 25\u00b0 \u2265 3 \\x5Cx41 \\x7F", "Fast; 25\xf8 \xf2 3 \\x41 \x7f",
        "Fast; 25\u00b0 \u2265 3 \\x5Cx41 \\x7F", "Fast; 25\u00b0 \u2265 3 \\x41 \u2302"}},
  };
  return kTexts.at(width);
}

// A number typed at each layout, so that every field is seen with a few kinds of value.
std::string NumberFor(const Layout& layout) {
  // The three values cover an ordinary number, a negative one and the largest that a signed 16-bit
  // word holds. None has a plus sign or leading zeros, so the same text serves as the argument of
  // set and as the output expected from get.
  return layout.code == 3 ? "1234" : layout.code == 4 ? "-77" : "32767";
}

std::string Argument(const FieldCase& c, const Layout& layout) {
  return c.field.kind == offsets::Kind::Text ? TextFor(c.field.width).argument : NumberFor(layout);
}

std::string Shown(const FieldCase& c, const Layout& layout) {
  return c.field.kind == offsets::Kind::Text ? TextFor(c.field.width).shown : NumberFor(layout);
}

// The file as the assignment must leave it: only the field's own bytes changed.
std::string Expected(std::string bytes, const FieldCase& c, const Layout& layout) {
  // The offset depends on the layout's shift, so the same field may lie at different places in two
  // files.
  const std::size_t at = c.field.at(layout.shift);
  if (c.field.kind == offsets::Kind::Text) {
    std::string field = TextFor(c.field.width).bytes;
    // The rest of the field must become zero bytes. Without the padding, replace would put a
    // shorter text in place of the whole field and move all that follows: MY½.AIR is 7 bytes, and
    // 5 zeros bring it to 12.
    field.resize(c.field.width, '\0');
    bytes.replace(at, c.field.width, field);
    return bytes;
  }
  const int typed = std::stoi(NumberFor(layout));
  // A colour is stored 4096 lower than it is typed: 1234 becomes -2862, -77 becomes -4173 and
  // 32767 becomes 28671. All three still fit a signed 16-bit word, so the cast loses nothing.
  const auto stored =
      static_cast<std::int16_t>(c.field.kind == offsets::Kind::Colour ? typed - 4096 : typed);
  PutWord(bytes, at, stored);
  // A pair keeps its number in two places, and set has to write both; leaving the second as it was
  // would fail the comparison of the whole file.
  if (c.field.kind == offsets::Kind::Pair) PutWord(bytes, c.field.second_at(layout.shift), stored);
  return bytes;
}

// The number given to RandomBytes tells layouts and offsets apart while the codes stay below 8:
// offset 100 with code 3 gives 803, and offset 101 gives 811. The layout code goes in after the
// random bytes, which would otherwise overwrite it.
std::string FixtureFor(const FieldCase& c, const Layout& layout) {
  return WithLayoutCode(
      RandomBytes(4096, static_cast<std::uint32_t>(c.field.offset * 8 + layout.code)), layout.code);
}

class FieldTest : public ::testing::TestWithParam<std::tuple<FieldCase, Layout>> {
 protected:
  // Runs set for the case on a file of random bytes, which it returns as they were.
  std::string SetOnFixture() {
    const auto& [c, layout] = GetParam();
    const std::string original = FixtureFor(c, layout);
    WriteFile(path, original);
    const CommandRun set = RunHere({"set", path, std::string(c.name) + "=" + Argument(c, layout)});
    // EXPECT and not ASSERT, because a function that returns a value cannot use the ASSERT macros.
    // After a failed set the test goes on and reports the differing bytes as well.
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.out, "");
    return original;
  }
  TempDir dir;
  // Initialised from dir, so it must stay declared after it: members are built in the order of
  // their declaration.
  std::string path = dir.file("PLANE.AIR");
};

TEST_P(FieldTest, SetChangesExactlyTheFieldsBytesAndGetShowsTheValue) {
  const auto& [c, layout] = GetParam();
  const std::string original = SetOnFixture();
  // The whole file is compared, so a stray write outside the field fails the test too.
  EXPECT_EQ(ReadFile(path), Expected(original, c, layout));

  const CommandRun get = RunHere({"get", path, c.name});
  EXPECT_EQ(get.status, 0) << get.err;
  EXPECT_EQ(get.out, Shown(c, layout) + "\n");
}

TEST_P(FieldTest, SetWritesTheSameBytesAsTypingIntoTheFieldsBox) {
  const auto& [c, layout] = GetParam();
  // From here the file on disk holds what set wrote, while the session below starts from the
  // untouched bytes.
  const std::string original = SetOnFixture();

  Session session(original);
  session.show(c.form);
  forms::TextBox& box = session.form(c.form).text_box(c.box);
  session.click(c.form, c.box);
  // The keystrokes go to whichever control has the focus, so there is no point in going on if the
  // click did not give it to this box.
  ASSERT_EQ(session.form(c.form).focused(), &box);
  // A text box holds the field's bytes: they go first, one keystroke at a time.
  box.set_cursor_pos(0);
  // Delete removes what follows the cursor, hence the cursor at 0. The limit of 300 is above the
  // widest text of 256 bytes, so it does not cut a normal run short, yet the loop ends if the key
  // stops deleting; the assertion after it then reports the leftover text.
  for (int guard = 0; !box.text().empty() && guard < 300; ++guard) {
    session.press(forms::Key::Delete);
  }
  ASSERT_EQ(box.text(), "");
  session.type(c.field.kind == offsets::Kind::Text ? TextFor(c.field.width).typed
                                                   : NumberFor(layout));

  EXPECT_EQ(session.bytes(), ReadFile(path));
}

// GoogleTest accepts only letters, digits and underscores in these names and wants each one
// unique. The layout code at the end keeps apart the runs of one field on different layouts.
std::string FieldTestName(const ::testing::TestParamInfo<FieldTest::ParamType>& param) {
  return TestName(std::get<0>(param.param)) + "_LayoutCode" +
         std::to_string(std::get<1>(param.param).code);
}

// Combine pairs each field with each layout, so one more field adds as many runs of both tests as
// there are layouts.
INSTANTIATE_TEST_SUITE_P(EveryField, FieldTest,
                         ::testing::Combine(::testing::ValuesIn(FieldCases()),
                                            ::testing::ValuesIn(kLayouts)),
                         FieldTestName);

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char ch : bytes) {
    // The cast matters where char is signed: byte 82 would be -126, and shifting it right by 4
    // gives -8, an index before the digits. As an unsigned char it gives 8 and 2, so "82".
    hex += kDigits[static_cast<unsigned char>(ch) >> 4];
    hex += kDigits[static_cast<unsigned char>(ch) & 0xF];
  }
  return hex;
}

class ShowJsonTest : public ::testing::TestWithParam<Layout> {};

TEST_P(ShowJsonTest, EveryFieldHasItsBytesAndTheValueThatGetShows) {
  const Layout layout = GetParam();
  TempDir dir;
  const std::string path = dir.file("PLANE.AIR");
  const std::string bytes =
      WithLayoutCode(RandomBytes(4096, static_cast<std::uint32_t>(77 + layout.shift)), layout.code);
  WriteFile(path, bytes);

  const CommandRun show = RunHere({"show", path, "--json"});
  // Stops here on failure, since parse throws on output that is not JSON.
  ASSERT_EQ(show.status, 0) << show.err;
  const nlohmann::json parsed = nlohmann::json::parse(show.out);
  EXPECT_EQ(parsed.at("file"), path);
  EXPECT_EQ(parsed.at("layout_code"), layout.code);

  std::map<std::string, nlohmann::json> by_name;
  for (const nlohmann::json& field : parsed.at("fields")) {
    // emplace refuses a name that is already there, which is how a field listed twice shows up.
    EXPECT_TRUE(by_name.emplace(field.at("name").get<std::string>(), field).second)
        << field.at("name") << " twice";
  }
  // Equal counts, together with each expected name being found below, leave no room for an
  // unexpected field.
  ASSERT_EQ(by_name.size(), FieldCases().size());
  for (const FieldCase& c : FieldCases()) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(by_name.contains(c.name));
    const nlohmann::json& field = by_name.at(c.name);
    const std::size_t offset = c.field.at(layout.shift);
    // show gives the place in this very file with the shift already added, unlike the fields
    // command, which prints the unshifted offset and the mark +shift.
    EXPECT_EQ(field.at("offset"), offset);
    EXPECT_EQ(field.at("bytes"), Hex(bytes.substr(offset, c.field.width)));

    const CommandRun get = RunHere({"get", path, c.name});
    ASSERT_EQ(get.status, 0) << get.err;
    const nlohmann::json& value = field.at("value");
    // Text comes as a JSON string and the other kinds as JSON integers; both must read as get
    // prints them, but for the newline that get adds.
    if (c.field.kind == offsets::Kind::Text) {
      ASSERT_TRUE(value.is_string());
      EXPECT_EQ(value.get<std::string>() + "\n", get.out);
    } else {
      ASSERT_TRUE(value.is_number_integer());
      EXPECT_EQ(std::to_string(value.get<int>()) + "\n", get.out);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, ShowJsonTest, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& param) {
                           return "LayoutCode" + std::to_string(param.param.code);
                         });

// The person's listing: a line per field with the same bytes that the file format gives it,
// and shared bytes listing each stock plane that has them.
TEST(Fields, ListsEveryNameWithItsWidthEncodingOffsetAndPlanes) {
  const CommandRun fields = RunHere({"fields"});
  ASSERT_EQ(fields.status, 0) << fields.err;
  std::istringstream lines(fields.out);
  std::string header;
  std::getline(lines, header);
  EXPECT_TRUE(header.starts_with("NAME ")) << header;

  std::map<std::string, std::vector<std::string>> columns;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<std::string> row;
    // The size is tested before the read on purpose: the other way round, a sixth word would be
    // taken and lost, and "Dry Weight (lbs)" would come out as "Weight (lbs)".
    for (std::string word; row.size() < 5 && words >> word;) row.push_back(word);
    std::string meaning;
    // The meaning contains blanks, so it is the rest of the line after the padding. A line without
    // one leaves it empty and still makes six entries; the last check of this test catches that.
    std::getline(words >> std::ws, meaning);
    row.push_back(meaning);
    ASSERT_EQ(row.size(), 6u) << line;
    EXPECT_TRUE(columns.emplace(row[0], row).second) << row[0] << " twice";
  }
  ASSERT_EQ(columns.size(), FieldCases().size());

  const std::map<offsets::Kind, std::string> kEncodings = {{offsets::Kind::Word, "word"},
                                                           {offsets::Kind::Pair, "word-pair"},
                                                           {offsets::Kind::Colour, "colour"},
                                                           {offsets::Kind::Text, "text"}};
  for (const FieldCase& c : FieldCases()) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(columns.contains(c.name));
    const std::vector<std::string>& row = columns.at(c.name);
    EXPECT_EQ(row[1], std::to_string(c.field.width));
    EXPECT_EQ(row[2], kEncodings.at(c.field.kind));
    // The offset before any shift, as no file is given: a field that moves with the layout is
    // marked +shift instead.
    EXPECT_EQ(row[3], std::to_string(c.field.offset) + (c.field.shifts ? "+shift" : ""));
    const std::string name = c.name;
    const std::size_t colon = name.find(':');
    if (colon == std::string::npos) {
      EXPECT_EQ(row[4], "all");
    } else {
      // Commas around both sides make only whole names match, wherever they stand in the list:
      // ",fs5.0-dc-9," is found in ",fs5.0-learjet,fs5.0-dc-9,".
      EXPECT_NE(("," + row[4] + ",").find("," + name.substr(colon + 1) + ","), std::string::npos);
    }
  }
  const std::map<std::string, std::string> kShared = {
      {"engine-thrust:fs5.0-dc-9", "fs5.0-learjet,fs5.0-dc-9"},
      {"description:fs5.0-learjet", "fs5.0-learjet,fs5.0-dc-9"},
      {"colour-engines:fs5.0a-dc-9", "fs5.0-dc-9,fs5.0a-dc-9"},
      {"colour-canopy-fus-bottom:fs5.0-sailplane", "fs5.0-sailplane,fs5.0a-sailplane"},
      {"colour-wing-struts:fs5.0a-cessna", "fs5.0a-cessna"},
      {"engine-thrust:fs5.0a-dc-9", "fs5.0a-dc-9"},
  };
  for (const auto& [name, planes] : kShared) EXPECT_EQ(columns.at(name)[4], planes) << name;
  // The meaning as the screen labels the field, with the unit the screen names.
  const std::map<std::string, std::string> kMeanings = {
      {"engine-count", "Number of Engines"},
      {"dry-weight", "Dry Weight (lbs)"},
      {"wing-area", "Wing Area (sq ft)"},
      {"crash-resistance", "Crash Resistance (x100 ft/min)"},
      {"main-tank-capacity", "Main Tanks (Each of 2) (gallons)"},
      {"plane-name", "Plane Name"},
      {"engine-thrust:fs5.0a-learjet", "Thrust, FS5.0a Learjet"},
      {"engine-horsepower:fs5.0-camel", "Horsepower, FS5.0 Camel"},
      {"colour-fuselage-top:fs5.0-cessna", "Colour of Fuselage Top, FS5.0 Cessna"},
      {"description:fs5.0a-dc-9", "Plane Description, FS5.0a DC-9"},
  };
  for (const auto& [name, meaning] : kMeanings) EXPECT_EQ(columns.at(name)[5], meaning) << name;
  for (const auto& [name, row] : columns) EXPECT_FALSE(row[5].empty()) << name;
}

TEST(Fields, JsonListsTheSameFields) {
  const CommandRun fields = RunHere({"fields", "--json"});
  ASSERT_EQ(fields.status, 0) << fields.err;
  const nlohmann::json parsed = nlohmann::json::parse(fields.out);
  std::set<std::string> names;
  for (const nlohmann::json& field : parsed) {
    names.insert(field.at("name").get<std::string>());
    // A name with a colon belongs to certain planes and stays at its offset in each layout; the
    // names without one are the fields that shift.
    EXPECT_EQ(field.at("shifts").get<bool>(),
              field.at("name").get<std::string>().find(':') == std::string::npos);
    EXPECT_FALSE(field.at("planes").empty());
  }
  std::set<std::string> expected;
  for (const FieldCase& c : FieldCases()) expected.insert(c.name);
  EXPECT_EQ(names, expected);

  // The meaning and the unit apart, as the table joins them.
  const std::string table = RunHere({"fields"}).out;
  for (const nlohmann::json& field : parsed) {
    const std::string name = field.at("name").get<std::string>();
    std::string meaning = field.at("meaning").get<std::string>();
    if (!field.at("unit").is_null()) meaning += " (" + field.at("unit").get<std::string>() + ")";
    // The newline ties the match to the start of a line and the blank to the end of the name. The
    // header comes first in the table, so the first field has a newline before it as well.
    const std::size_t row = table.find("\n" + name + " ");
    ASSERT_NE(row, std::string::npos) << name;
    // Cuts out the line without its newlines: with row at 100 and the next newline at 160, it
    // takes 59 characters from 101 on.
    const std::string line = table.substr(row + 1, table.find('\n', row + 1) - row - 1);
    // The two blanks before the meaning show that it fills the whole last column; "Weight" alone
    // would not pass for "Dry Weight".
    EXPECT_TRUE(line.ends_with("  " + meaning)) << line;
  }
  const auto dry_weight = std::find_if(parsed.begin(), parsed.end(), [](const nlohmann::json& f) {
    return f.at("name") == "dry-weight";
  });
  ASSERT_NE(dry_weight, parsed.end());
  EXPECT_EQ(dry_weight->at("meaning"), "Dry Weight");
  EXPECT_EQ(dry_weight->at("unit"), "lbs");
}

// The manual page lists each field's meaning as fields gives it.
TEST(Fields, TheManualPageListsTheSameMeanings) {
  const std::string manual = ReadFile(VELDANOR_MANUAL_PAGE);
  const nlohmann::json parsed = nlohmann::json::parse(RunHere({"fields", "--json"}).out);
  for (const nlohmann::json& field : parsed) {
    const std::string name = field.at("name").get<std::string>();
    if (name.find(':') != std::string::npos) continue;  // listed by kind, for every plane
    std::string meaning = field.at("meaning").get<std::string>();
    if (!field.at("unit").is_null()) meaning += " (" + field.at("unit").get<std::string>() + ")";
    // The page must have the name alone on a .B line and the meaning, with its unit, alone on the
    // next: ".B dry-weight" and then "Dry Weight (lbs)".
    EXPECT_NE(manual.find(".B " + name + "\n" + meaning + "\n"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace veldanor::testing
