#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "air/air_file.hpp"
#include "app/backup_beside.hpp"
#include "app/program_exit.hpp"
#include "app/undo_history.hpp"
#include "forms/application.hpp"
#include "forms/display.hpp"
#include "forms/screen.hpp"
#include "screens/screens.hpp"

namespace veldanor::app {

// Everything of one run: the one aircraft file and its undo steps, the forms in their fixed
// order, and the handler runner through which every failure becomes the failure report of the
// form whose handler was running. Headless until main shows it on a terminal. Final, and never
// deleted through the port, whose destructor is protected.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor)
class Program final : public forms::ProgramPort {
 public:
  explicit Program(forms::Clock clock = forms::SteadyClock());
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Shows the start screen, as at start-up.
  void start();

  // Where the forms are shown from now on; nullptr: nowhere. It must outlive its use here.
  void show_on(forms::Display* display) { display_ = display; }

  void beep() override;
  void draw_now() override;
  void show_outside(const std::vector<std::string>& lines) override;
  void run_keystroke(const forms::KeyEvent& event, const std::function<void()>& deliver) override;

  // Declared before the file so that it outlives it: the file tells it of its closing.
  UndoHistory history;
  air::AirFile file;
  forms::Application app;
  screens::Screens screens;
  // What the status line compares the focused field with.
  BackupBeside backup;
  // What the status line last found the file looks made from, on which screen and at which of
  // the file's changes: read again once a frame showed another screen or the file changed.
  struct MadeFrom {
    const forms::Form* form = nullptr;
    std::uint64_t changes = 0;
    std::vector<air::BasePlane> planes;
  };
  std::optional<MadeFrom> made_from;

 private:
  forms::Display* display_ = nullptr;
  forms::Screen frame_;
};

// The code location of a failure report names the handler: the segment is the form's place
// in the fixed order (0 = Testform), the offset's high byte the event (1 Load, 2 Change,
// 3 Click, 4 DblClick, 5 KeyPress, 6 Activate) and its low byte the control's place in the
// form's table plus one (0 for the form itself). "Overflow in module ENGS     at address
// 0002:0203" is the Change of Engs' third control.
ProgramExit FailureExit(const forms::HandlerSite& site, const std::string& message);

}  // namespace veldanor::app
