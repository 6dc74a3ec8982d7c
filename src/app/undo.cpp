#include "app/undo.hpp"

#include <string>
#include <vector>

#include "app/program.hpp"

namespace veldanor::app {

namespace {

forms::TextBox* FocusedBox(const forms::Application& app) {
  forms::Form* form = app.active();
  forms::Control* control = form != nullptr ? form->focused() : nullptr;
  if (control == nullptr || control->kind() != forms::ControlKind::TextBox) return nullptr;
  return static_cast<forms::TextBox*>(control);
}

void PutBack(forms::TextBox* box, const BoxState& state) {
  if (box == nullptr) return;
  box->set_text_quietly(state.text);
  box->set_cursor_pos(state.cursor);
}

void Apply(Program& program, const std::function<void()>& change) {
  const auto run = [&] {
    change();
    const std::vector<forms::Form*> shown = program.app.stack();
    for (forms::Form* form : shown) {
      if (form->on_reread) form->on_reread();
    }
  };
  if (forms::Form* active = program.app.active()) {
    program.app.run_handler(forms::HandlerSite{*active, -1, forms::Event::KeyPress}, run);
  } else {
    run();
  }
}

}  // namespace

void RunKey(Program& program, const forms::KeyEvent& event, const std::function<void()>& deliver) {
  if (event.key == forms::Key::Undo) return Undo(program);
  if (event.key == forms::Key::Redo) return Redo(program);
  program.history.begin_keystroke(FocusedBox(program.app));
  try {
    deliver();
  } catch (...) {
    program.history.end_keystroke();
    throw;
  }
  program.history.end_keystroke();
}

void Undo(Program& program) {
  const UndoStep* step = program.history.to_undo();
  if (step == nullptr) return program.app.refuse("nothing to undo");
  const std::string undone = "undone: " + step->description(true);
  Apply(program, [&] {
    for (auto write = step->writes.rbegin(); write != step->writes.rend(); ++write)
      air::TakeBack(program.file, *write);
    PutBack(step->box, step->before);
    program.history.undone();
  });
  program.app.tell(undone);
}

void Redo(Program& program) {
  const UndoStep* step = program.history.to_redo();
  if (step == nullptr) return program.app.refuse("nothing to redo");
  const std::string redone = "redone: " + step->description();
  Apply(program, [&] {
    for (const air::FieldWrite& write : step->writes) air::DoAgain(program.file, write);
    PutBack(step->box, step->after);
    program.history.redone();
  });
  program.app.tell(redone);
}

}  // namespace veldanor::app
