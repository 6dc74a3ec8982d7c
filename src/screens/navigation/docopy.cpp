#include <string>
#include <vector>

#include "files/backup.hpp"
#include "forms/screen.hpp"
#include "screens/screens.hpp"
#include "text/cell.hpp"
#include "text/utf8.hpp"

namespace veldanor::screens {

namespace {

using forms::ControlKind;

constexpr forms::FormSpec kForm{"copy", "DOCOPY", "", 4, 48, 17, 23, {7, 0}};

// clang-format off
constexpr forms::ControlSpec kControls[] = {
    {ControlKind::Label,  "Label1",    0,  2, 1, 16, {7, 1}, "Please make sure",   0},
    {ControlKind::Label,  "Label2",    1,  3, 1, 14, {7, 1}, "you are in the",     1},
    {ControlKind::Label,  "Label6",    2,  6, 1,  7, {7, 1}, "correct",            7},
    {ControlKind::Label,  "Label3",    3,  4, 1, 12, {7, 1}, "subdirectory",       2},
    {ControlKind::Label,  "Label4",    4,  5, 1, 11, {7, 1}, "(look left)",        3},
    {ControlKind::Label,  "Label5",    5,  3, 1, 15, {7, 1}, "before copying.",    4},
    {ControlKind::Button, "Command1",  7,  1, 3,  8, {3, 0}, "COPY ",              5},
    {ControlKind::Button, "Command2",  7, 12, 3,  8, {4, 0}, "CANCEL",             6, forms::kCancel},
    {ControlKind::Label,  "Label7",   11,  1, 1, 18, {7, 1}, "Press CANCEL to go", 8},
    {ControlKind::Label,  "Label8",   12,  3, 1, 15, {7, 1}, "back and change",    9},
    {ControlKind::Label,  "Label9",   13,  4, 1, 13, {7, 1}, "subdirectory.",      10},
};
// clang-format on

std::string Displayed(const std::string& raw_name) {
  return text::Utf8(text::SanitizedName(raw_name));
}

// One line per file, so that the user sees which copies failed and why before the notice.
std::vector<std::string> OutcomeLines(const files::BackupResult& result) {
  std::vector<std::string> lines;
  if (!result.directory_error.empty()) {
    lines.push_back("The directory cannot be read: " + result.directory_error);
  }
  for (const files::BackupOutcome& file : result.files) {
    std::string line = Displayed(file.name) + " -> " + Displayed(file.copy_name);
    line += file.copied ? ": copied" : ": NOT COPIED, " + file.reason;
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

std::unique_ptr<forms::Form> MakeCopy(Screens& screens) {
  auto form = std::make_unique<forms::Form>(kForm, kControls);
  // The copy reads only the current directory, never AirFile: the start screen, the only way
  // here, has no file open, and an open file would be copied just the same.
  form->button("Command1").on_click = [&screens] {
    screens.hide(FormId::copy);
    const files::BackupResult result = files::BackUpAirFiles();
    const bool copied = result.all_copied();
    if (!copied) screens.app.show_outside(OutcomeLines(result));
    screens.form(FormId::Made).label("Label1").caption = copied ? "COPIES MADE!" : "COPY FAILED!";
    screens.show(FormId::Made);
  };
  form->button("Command2").on_click = [&screens] {
    screens.hide(FormId::copy);
    screens.hide(FormId::Chcop);
  };
  return form;
}

}  // namespace veldanor::screens
