#include <memory>
#include <string>
#include <utility>

#include "air/failure.hpp"
#include "files/directories.hpp"
#include "files/error_text.hpp"
#include "screens/screens.hpp"

namespace veldanor::screens {

namespace {

using files::ChangeDirectory;
using files::CurrentDirectory;
using files::WhyCannotEnter;
using forms::ControlKind;

constexpr forms::FormSpec kForm{"Testform", "TESTFORM", "VELDANOR 2.2", 4, 8, 17, 63, {3, 0}};

// clang-format off
constexpr forms::ControlSpec kControls[] = {
    {ControlKind::FileList, "File1",     3, 43, 11, 17, {7, 0}, "*.AIR", 0},
    {ControlKind::Button,   "Command4",  8, 19,  3, 10, {3, 0}, "KBD HELP", 1},
    {ControlKind::Button,   "Command2",  8, 30,  3, 12, {3, 0}, "COPY FILES", 2},
    {ControlKind::Button,   "Command1", 11, 26,  3,  8, {4, 0}, "EXIT ", 3},
    {ControlKind::DirList,  "Dir1",      3,  1, 11, 17, {7, 0}, "", 4},
    {ControlKind::Button,   "Command3",  4, 19,  3,  3, {3, 0}, "*", 5},
    {ControlKind::Label,    "Label1",    0,  1,  1, 59, {3, 0}, "   To select the file to modify, double-click on the ", 6},
    {ControlKind::Label,    "Label2",    1,  1,  1, 59, {3, 0}, "  subdirectory (example C:\\FLTSIM5\\SIM) in the left box,", 7},
    {ControlKind::Label,    "Label3",    2,  1,  1, 59, {3, 0}, " then double-click the correct .AIR file in the right box.", 8},
    {ControlKind::Label,    "Label4",    4, 23,  1, 15, {3, 1}, "Cessna=SIM1.AIR", 9},
    {ControlKind::Label,    "Label5",    5, 22,  1, 15, {3, 1}, " Lear=SIM2.AIR", 10},
    {ControlKind::Label,    "Label6",    6, 22,  1, 15, {3, 1}, " Sail=SIM3.AIR", 11},
    {ControlKind::Label,    "Label7",    7, 22,  1, 15, {3, 1}, " Camel=SIM4.AIR", 12},
    {ControlKind::Label,    "Label8",   14,  5,  1, 51, {3, 4}, "For Keyboard Help - TAB to KBD HELP and Press ENTER", 13},
};
// clang-format on

constexpr int kEnterKeyCode = 13;

// Opening needs a highlighted name; with none (an empty list, nothing chosen yet) Enter and
// double-click do nothing rather than open a file without a name.
void OpenHighlighted(Screens& screens, forms::FileList& files) {
  if (files.highlighted() < 0 || files.file_name().empty()) return;
  screens.show(FormId::Chpar);
  // On the terminal before the open, which may end the program with its report.
  screens.app.refresh();
  const std::string name = files.file_name();
  screens.file.open(name);
  if (screens.file.access() == air::Access::ReadOnly) {
    const int why = screens.file.write_refusal();
    screens.app.tell("read-only" + (why != 0 ? " (" + files::ErrorText(why) + ")" : "") +
                     ": an edit ends the program");
  }
}

}  // namespace

Testform MakeTestform(Screens& screens) {
  auto form = std::make_unique<forms::Form>(kForm, kControls);
  auto& dirs = form->dir_list("Dir1");
  auto& files = form->file_list("File1");

  // Both lists start in the directory the program was started in; set before on_change is
  // wired, since this is no directory change of the user's.
  const std::string start = CurrentDirectory();
  dirs.set_path(start);
  files.set_path(start);

  // Asked before the list moves, so that a refusal leaves both lists as they were.
  dirs.check = WhyCannotEnter;
  dirs.on_change = [&screens, &dirs, &files] {
    if (!ChangeDirectory(dirs.path())) {
      // The directory went away between the check and now: go back to the one still
      // current, which the file list still shows.
      const std::string refused = forms::CannotEnter(dirs.path(), files::ErrorText(errno));
      const std::string previous = files.path();
      if (!previous.empty() && previous != dirs.path()) dirs.set_path(previous);
      screens.app.refuse(refused);
      return;
    }
    // A relative path named the directory from the one before: now that it is the current
    // one, both lists are set to it by the name it has from here, which raises this again.
    if (dirs.path().front() != '/' && dirs.path() != ".") {
      if (!dirs.set_path(CurrentDirectory())) dirs.set_path(".");
      return;
    }
    // Back in the directory the file list still shows, after a refused change: the file
    // list keeps its highlight. "." is not one directory: it is wherever the program is.
    if (files.path() != dirs.path() || dirs.path() == ".") files.set_path(dirs.path());
  };

  files.on_dblclick = [&screens, &files] { OpenHighlighted(screens, files); };
  files.on_keypress = [&screens, &files](int key_code) {
    if (key_code == kEnterKeyCode) OpenHighlighted(screens, files);
  };

  form->button("Command1").on_click = [&screens] { screens.end_program(); };
  form->button("Command2").on_click = [&screens] { screens.show(FormId::Chcop); };
  form->button("Command3").on_click = [&screens] { screens.show(FormId::Ad); };
  form->button("Command4").on_click = [&screens] { screens.show(FormId::Kbdhlp); };
  return {std::move(form), {dirs, files}};
}

}  // namespace veldanor::screens
