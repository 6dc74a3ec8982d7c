// The open file deleted, renamed away or replaced by another program's save (a new file renamed
// over the name): every edit and every undo is refused with the reason, showing a screen says
// so, and neither the new file nor the old bytes change.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "screens/session_support.hpp"
#include "support/field_offsets.hpp"

namespace veldanor {
namespace {

namespace offsets = testing::offsets;
using forms::Key;
using screens::FormId;
using testing::Session;

constexpr std::string_view kGone = "the file was deleted or replaced outside the editor";

struct GoneCase {
  const char* what;
  // Does to the file's path what the other program did; returns what the path holds after,
  // or "" when nothing.
  std::function<std::string(const Session&)> change;
};

const GoneCase kGoneCases[] = {
    {"Deleted",
     [](const Session& s) {
       EXPECT_EQ(::unlink(s.file_path().c_str()), 0);
       return std::string();
     }},
    {"RenamedAway",
     [](const Session& s) {
       EXPECT_EQ(std::rename(s.file_path().c_str(), s.dir().file("OTHER.AIR").c_str()), 0);
       return std::string();
     }},
    {"ReplacedByARename",
     [](const Session& s) {
       const std::string saved = testing::WithLayoutCode(testing::RandomBytes(3000, 72), 3);
       testing::WriteFile(s.dir().file(".saving"), saved);
       EXPECT_EQ(std::rename(s.dir().file(".saving").c_str(), s.file_path().c_str()), 0);
       return saved;
     }},
};

class FileGone : public ::testing::TestWithParam<GoneCase> {};

TEST_P(FileGone, RefusesEveryEditAndUndoWithTheReason) {
  Session session(testing::WithLayoutCode(testing::RandomBytes(4096, 71), 3));
  session.show(FormId::Engs);
  session.type("34");
  session.press(Key::Undo);  // a step to undo and one to redo
  const std::string now = GetParam().change(session);

  // Each edit, on a value screen, the name screen and a description, is refused.
  const struct {
    FormId form;
    std::function<void()> edit;
  } kEdits[] = {
      {FormId::Engs, [&] { session.type("4"); }},
      {FormId::Engs, [&] { session.press(Key::Backspace); }},
      {FormId::text, [&] { session.type("X"); }},
      {FormId::le50, [&] { session.press(Key::Enter); }},
  };
  for (const auto& edit : kEdits) {
    session.show(edit.form);
    EXPECT_EQ(session.app().message(), kGone) << "on showing the screen";
    forms::Form& form = *session.active();
    const std::string before =
        form.focused() != nullptr && form.focused()->kind() == forms::ControlKind::TextBox
            ? static_cast<forms::TextBox*>(form.focused())->text()
            : "";
    const int beeps = session.beeps();
    session.app().tell("");
    edit.edit();
    EXPECT_EQ(session.beeps(), beeps + 1);
    EXPECT_EQ(session.app().message(), kGone);
    ASSERT_EQ(form.focused()->kind(), forms::ControlKind::TextBox);
    EXPECT_EQ(static_cast<forms::TextBox*>(form.focused())->text(), before) << "the box changed";
  }
  for (const Key key : {Key::Undo, Key::Redo}) {
    const int beeps = session.beeps();
    session.press(key);
    EXPECT_EQ(session.beeps(), beeps + 1);
    EXPECT_EQ(session.app().message(), kGone);
  }
  EXPECT_EQ(session.program().history.undo_count(), 1u);
  EXPECT_EQ(testing::ReadFileIfAny(session.file_path()), now) << "the file at the name changed";
}

INSTANTIATE_TEST_SUITE_P(OutsideTheEditor, FileGone, ::testing::ValuesIn(kGoneCases),
                         [](const auto& param) { return std::string(param.param.what); });

// Rewritten in place, the file is still the one open: edits go on, into the same file.
TEST(FileInPlace, ARewriteInPlaceOrAChangeOfDirectoryIsNoReplacement) {
  Session session(testing::WithLayoutCode(testing::RandomBytes(4096, 73), 3));
  session.show(FormId::Engs);
  testing::WriteFile(session.file_path(),
                     testing::WithLayoutCode(testing::RandomBytes(900, 74), 3));
  ASSERT_EQ(::chdir("/"), 0);  // the run's own directory is put back by the session
  session.type("7");
  EXPECT_NE(session.app().message(), kGone);
  EXPECT_EQ(testing::WordAt(session.bytes(), offsets::kEngineCount.offset), 7);
}

}  // namespace
}  // namespace veldanor
