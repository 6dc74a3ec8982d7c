/*
 * Ties the file, the forms, the undo history and the display together. The constructor wraps
 * handlers so that a failure of the air layer leaves as a ProgramExit naming the form, and has the
 * file log its writes to the history. Keys go through RunKey, which groups those writes into
 * steps. Without a display the output calls do nothing.
 */
#include "app/program.hpp"

#include "air/failure.hpp"
#include "app/status_line.hpp"
#include "app/undo.hpp"

namespace veldanor::app {

ProgramExit FailureExit(const forms::HandlerSite& site, const std::string& message) {
  ProgramExit exit;
  exit.status = 255;
  exit.message = message;
  exit.module = site.form.module();
  exit.segment = static_cast<std::uint16_t>(site.form.order());
  // The form itself comes as control -1, which gives low byte 0: its KeyPress, event 5, is 0x0500.
  exit.offset =
      static_cast<std::uint16_t>((static_cast<int>(site.event) << 8) | ((site.control + 1) & 0xFF));
  return exit;
}

Program::Program(forms::Clock clock) : app(std::move(clock)), screens(app, file) {
  app.handler_runner = [](const forms::HandlerSite& site, const std::function<void()>& handler) {
    try {
      handler();
    } catch (const air::Failure& failure) {
      // Only air::Failure is turned into a report; the ProgramExit that EndProgram throws passes
      // through as it is.
      throw FailureExit(site, failure.message);
    }
  };
  app.connect(*this);
  screens.end_program = [] { EndProgram(); };
  // Short enough for the message row beside the mode; ^ is Ctrl.
  app.key_summary = "Tab/S-Tab:move Spc/Enter:press Esc:back ^_:undo ^Y:redo ^U:wipe Ins ^C:end";
  file.set_write_log(&history);
}

void Program::start() { screens.show(screens::FormId::Testform); }

void Program::beep() {
  if (display_ != nullptr) display_->beep();
}

void Program::draw_now() {
  if (display_ == nullptr) return;
  app.compose(frame_);
  display_->draw(frame_, StatusLineOf(*this));
}

void Program::show_outside(const std::vector<std::string>& lines) {
  if (display_ != nullptr) display_->show_outside(lines);
}

void Program::run_keystroke(const forms::KeyEvent& event, const std::function<void()>& deliver) {
  RunKey(*this, event, deliver);
}

}  // namespace veldanor::app
