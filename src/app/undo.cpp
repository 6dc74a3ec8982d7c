/*
 * Runs each key as one undo step and walks back and forth through the steps. RunKey brackets a
 * key's delivery so that the history can gather its writes. Undo and Redo take a step from the
 * history, compare all its writes with the file, and only then change the bytes, the text box and
 * the history's position, in that order. Both do this inside Apply, which has the shown forms read
 * the file again.
 */
#include "app/undo.hpp"

#include <string>
#include <vector>

#include "app/program.hpp"

namespace veldanor::app {

namespace {

// Writing over bytes that another program wrote since the step would lose its change.
constexpr std::string_view kChangedOutside = "changed outside the editor: not ";

forms::TextBox* FocusedBox(const forms::Application& app) {
  forms::Form* form = app.active();
  forms::Control* control = form != nullptr ? form->focused() : nullptr;
  if (control == nullptr || control->kind() != forms::ControlKind::TextBox) return nullptr;
  return static_cast<forms::TextBox*>(control);
}

void PutBack(forms::TextBox* box, const BoxState& state) {
  // A step made outside a text box has no box to restore.
  if (box == nullptr) return;
  box->set_text_quietly(state.text);
  box->set_cursor_pos(state.cursor);
}

void Apply(Program& program, const std::function<void()>& change) {
  const auto run = [&] {
    change();
    // The forms are read again after a refused change too, so they then show what the file really
    // holds.
    const std::vector<forms::Form*> shown = program.app.stack();
    for (forms::Form* form : shown) {
      if (form->on_reread) form->on_reread();
    }
  };
  if (forms::Form* active = program.app.active()) {
    // Control -1 stands for the form itself, so a failure here is reported as its KeyPress.
    program.app.run_handler(forms::HandlerSite{*active, -1, forms::Event::KeyPress}, run);
  } else {
    run();
  }
}

}  // namespace

void RunKey(Program& program, const forms::KeyEvent& event, const std::function<void()>& deliver) {
  // Undo and Redo return before begin_keystroke, so they open no step of their own.
  if (event.key == forms::Key::Undo) return Undo(program);
  if (event.key == forms::Key::Redo) return Redo(program);
  program.history.begin_keystroke(FocusedBox(program.app));
  try {
    deliver();
  } catch (...) {
    // A handler may leave by an exception, EXIT included; the keystroke is closed before it
    // travels on.
    program.history.end_keystroke();
    throw;
  }
  program.history.end_keystroke();
}

void Undo(Program& program) {
  if (forms::Refusal gone = program.screens.file_gone()) return program.app.refuse(*gone);
  const UndoStep* step = program.history.to_undo();
  if (step == nullptr) return program.app.refuse("nothing to undo");
  std::string message = "undone: " + step->description(true);
  bool refused = false;
  Apply(program, [&] {
    // Every write is checked before any is taken back, so that a refusal changes nothing.
    for (const air::FieldWrite& write : step->writes) {
      if (!air::HoldsWhatWasWritten(program.file, write)) {
        // The return leaves only the lambda, so the flag carries the refusal out to Undo.
        refused = true;
        return;
      }
    }
    bool length_left = false;
    // Last write first, so that each is taken back from the file as it stood right after that
    // write. The |= evaluates its right side every time, so a length that was kept does not stop
    // the remaining writes.
    for (auto write = step->writes.rbegin(); write != step->writes.rend(); ++write)
      length_left |= !air::TakeBack(program.file, *write);
    if (length_left) message += " (the file's length changed outside the editor: kept)";
    PutBack(step->box, step->before);
    program.history.undone();
  });
  if (refused) return program.app.refuse(std::string(kChangedOutside) + "undone");
  program.app.tell(message);
}

void Redo(Program& program) {
  if (forms::Refusal gone = program.screens.file_gone()) return program.app.refuse(*gone);
  const UndoStep* step = program.history.to_redo();
  if (step == nullptr) return program.app.refuse("nothing to redo");
  const std::string redone = "redone: " + step->description();
  bool refused = false;
  Apply(program, [&] {
    for (const air::FieldWrite& write : step->writes) {
      if (!air::HoldsWhatWasTakenBack(program.file, write)) {
        refused = true;
        return;
      }
    }
    // In the order they were first made, the reverse of Undo.
    for (const air::FieldWrite& write : step->writes) air::DoAgain(program.file, write);
    PutBack(step->box, step->after);
    program.history.redone();
  });
  if (refused) return program.app.refuse(std::string(kChangedOutside) + "redone");
  program.app.tell(redone);
}

}  // namespace veldanor::app
