// What the status line tells of the focused control, headless: the field's name as the command
// line knows it, the value that the backup copy beside the file holds when it differs, and on
// the screens where a stock plane is picked, the plane that the file looks made from.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "app/status_line.hpp"
#include "screens/session_support.hpp"
#include "support/field_offsets.hpp"

namespace veldanor {
namespace {

using screens::FormId;
using testing::PutWord;
using testing::Session;
using testing::WithLayoutCode;

// Zeros at a layout: no description reads as text, every word is 0.
std::string Zeros(std::int16_t layout_code) {
  return WithLayoutCode(std::string(4096, '\0'), layout_code);
}

std::string With(std::string bytes, std::size_t offset, std::string_view text) {
  bytes.replace(offset, text.size(), text);
  return bytes;
}

std::string WithWord(std::string bytes, std::size_t offset, std::int16_t value) {
  PutWord(bytes, offset, value);
  return bytes;
}

// A plane made from the FS5.0a Learjet: its description at 1971, after a NUL.
const std::string kLearjet = With(Zeros(3), 1971, "Learjet 35A, as it came");

struct HintCase {
  const char* name;
  std::string file;
  std::optional<std::string> backup;  // TEST.OLD beside TEST.AIR
  std::function<void(Session&)> reach;
  std::string hint;  // after the path; empty: the path alone
};

void PrintTo(const HintCase& c, std::ostream* out) { *out << c.name; }

class FocusHints : public ::testing::TestWithParam<HintCase> {};

TEST_P(FocusHints, FollowThePathOnTheStatusLine) {
  const HintCase& c = GetParam();
  Session s(c.file);
  if (c.backup) testing::WriteFile(s.dir().file("TEST.OLD"), *c.backup);
  c.reach(s);
  const std::string path = (std::filesystem::current_path() / "TEST.AIR").string();
  const forms::StatusLine line = app::StatusLineOf(s.program());
  EXPECT_EQ(line.name, c.hint.empty() ? path : path + "  " + c.hint);
  EXPECT_EQ(line.message, "");
}

const auto kOpen = [](std::string_view menu_box) {
  return [box = std::string(menu_box)](Session& s) { s.click(FormId::Chpar, box); };
};
const auto kOpenThenClick = [](std::string_view menu_box, FormId form, std::string_view control) {
  return [box = std::string(menu_box), form, control = std::string(control)](Session& s) {
    s.click(FormId::Chpar, box);
    s.click(form, control);
  };
};

constexpr std::size_t kEngineCount3 = 234;
constexpr std::size_t kEngineCount5 = 234 + 12;
constexpr std::size_t kPlaneName3 = 72;
constexpr std::size_t kPlaneName4 = 72 + 6;

INSTANTIATE_TEST_SUITE_P(
    Controls, FocusHints,
    ::testing::Values(
        HintCase{"a_value_box_names_its_field", Zeros(3), std::nullopt, kOpen("Check1"),
                 "engine-count"},
        HintCase{"another_box_of_the_screen", Zeros(3), std::nullopt,
                 kOpenThenClick("Check1", FormId::Engs, "Text3"), "overspeed-warning"},
        // The backup at layout 5 holds 4 where its own layout puts the field, and at the open
        // file's offset the same 2 as the open file.
        HintCase{"a_backup_at_another_layout_with_another_value",
                 WithWord(Zeros(3), kEngineCount3, 2),
                 WithWord(WithWord(Zeros(5), kEngineCount5, 4), kEngineCount3, 2), kOpen("Check1"),
                 "engine-count  backup: 4"},
        HintCase{"a_backup_with_the_same_value", WithWord(Zeros(3), kEngineCount3, 2),
                 WithWord(Zeros(5), kEngineCount5, 2), kOpen("Check1"), "engine-count"},
        HintCase{"a_text_box_and_its_backup", With(Zeros(3), kPlaneName3, "New Jet"),
                 With(Zeros(4), kPlaneName4, "Old Jet"), kOpen("Check9"),
                 "plane-name  backup: Old Jet"},
        HintCase{"a_long_backup_text_is_cut", Zeros(3),
                 With(Zeros(3), kPlaneName3, "A Name Thirty Bytes Long Here"), kOpen("Check9"),
                 "plane-name  backup: A Name Thirty Bytes L..."},
        HintCase{"a_backup_that_is_no_aircraft_file_is_not_read", Zeros(3), std::string("short"),
                 kOpen("Check1"), "engine-count"},
        // The picking screens, whichever control has the focus.
        HintCase{"thrust_box_and_the_plane", kLearjet, std::nullopt, kOpen("Check3"),
                 "engine-thrust:fs5.0-learjet  looks made from: FS5.0a Learjet"},
        HintCase{"horsepower_and_the_plane", kLearjet, std::nullopt,
                 kOpenThenClick("Check2", FormId::Hpwr, "Text4"),
                 "engine-horsepower:fs5.0a-camel  looks made from: FS5.0a Learjet"},
        HintCase{"colour_chooser_check_box", kLearjet, std::nullopt, kOpen("Check8"),
                 "looks made from: FS5.0a Learjet"},
        // Past the name, the reference and HELP to the first check box; a click would show
        // its description editor instead.
        HintCase{"description_check_boxes", kLearjet, std::nullopt,
                 [](Session& s) {
                   s.click(FormId::Chpar, "Check9");
                   s.press(forms::Key::Tab, 3);
                   ASSERT_EQ(s.screens().form(FormId::text).focused(),
                             &s.screens().form(FormId::text).control("Check1"));
                 },
                 "looks made from: FS5.0a Learjet"},
        HintCase{"the_description_editor_it_shows", kLearjet, std::nullopt,
                 kOpenThenClick("Check9", FormId::text, "Check2"), "description:fs5.0a-learjet"},
        HintCase{"a_picking_screen_when_the_hint_is_unknown", Zeros(3), std::nullopt,
                 kOpen("Check8"), ""},
        HintCase{"no_plane_on_a_screen_that_picks_none", kLearjet, std::nullopt, kOpen("Check1"),
                 "engine-count"}),
    [](const ::testing::TestParamInfo<HintCase>& test) { return test.param.name; });

// A frame costs no file calls for the backup: it is read once while the file is open, and
// anew once the file was closed and opened again.
TEST(FocusHint, TheBackupIsReadOnceForEachFileOpened) {
  Session s(WithWord(Zeros(3), kEngineCount3, 2));
  const std::string backup = s.dir().file("TEST.OLD");
  testing::WriteFile(backup, WithWord(Zeros(3), kEngineCount3, 4));
  const auto hint = [&s] {
    const std::string line = app::StatusLineOf(s.program()).name;
    return line.substr(line.find("  ") + 2);
  };
  s.click(FormId::Chpar, "Check1");
  EXPECT_EQ(hint(), "engine-count  backup: 4");
  testing::WriteFile(backup, WithWord(Zeros(3), kEngineCount3, 6));
  EXPECT_EQ(hint(), "engine-count  backup: 4");

  s.click(FormId::Engs, "Command1");   // RETURN shows the menu
  s.click(FormId::Chpar, "Command1");  // FILES
  ASSERT_FALSE(s.program().file.is_open());
  EXPECT_EQ(app::StatusLineOf(s.program()).name.find("backup"), std::string::npos);
  s.show(FormId::Chpar);
  s.program().file.open("TEST.AIR");
  s.show(FormId::Engs);
  s.click(FormId::Engs, "Text1");  // RETURN kept the focus from before
  EXPECT_EQ(hint(), "engine-count  backup: 6");
}

// A frame on a picking screen costs no file calls either: what the file looks made from is
// read again once the program writes to the file or a frame shows another screen.
TEST(FocusHint, ThePlaneIsReadAgainAfterAWriteOrAnotherScreen) {
  Session s(kLearjet);
  const std::string path = (std::filesystem::current_path() / "TEST.AIR").string();
  const std::string learjet = path + "  looks made from: FS5.0a Learjet";
  const auto line = [&s] { return app::StatusLineOf(s.program()).name; };
  s.click(FormId::Chpar, "Check8");
  EXPECT_EQ(line(), learjet);
  testing::WriteFile(s.dir().file("TEST.AIR"), Zeros(3));  // in place, outside the editor
  EXPECT_EQ(line(), learjet);
  s.program().file.write_word(4, 3);  // the layout code it already holds
  EXPECT_EQ(line(), path);

  testing::WriteFile(s.dir().file("TEST.AIR"), kLearjet);
  EXPECT_EQ(line(), path);
  s.show(FormId::Chpar);
  EXPECT_EQ(line(), path);
  s.show(FormId::Cols);
  EXPECT_EQ(line(), learjet);
}

}  // namespace
}  // namespace veldanor
