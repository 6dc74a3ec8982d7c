/*
 * Builds a form's controls from a table and routes drawing, keys and mouse events to them. A key
 * goes to the focused control first, and the form acts only on what that control declines. A mouse
 * event goes to the topmost control under it. Controls are placed from the inside of the frame, so
 * screen positions lose the form's origin and one more. The focus is a plain pointer to a control
 * that controls_ owns, and handlers pass through the application when the form has one.
 */
#include "forms/form.hpp"

#include <algorithm>
#include <stdexcept>

#include "forms/application.hpp"
#include "forms/drawing.hpp"

namespace veldanor::forms {
namespace {

// Each kind must be paired with its own class, because Form::typed and Form::key cast on the
// strength of kind() alone.
std::unique_ptr<Control> MakeControl(const ControlSpec& spec, Form& form, int index) {
  switch (spec.kind) {
    case ControlKind::Label:
      return std::make_unique<Label>(spec, form, index);
    case ControlKind::TextBox:
      return std::make_unique<TextBox>(spec, form, index);
    case ControlKind::CheckBox:
      return std::make_unique<CheckBox>(spec, form, index);
    case ControlKind::Button:
      return std::make_unique<Button>(spec, form, index);
    case ControlKind::DirList:
      return std::make_unique<DirList>(spec, form, index);
    case ControlKind::FileList:
      return std::make_unique<FileList>(spec, form, index);
  }
  throw std::logic_error("unknown control kind");
}

void DrawFormFrame(Screen& screen, const Form& form, bool active) {
  // The active form has a double frame, so it stands out among overlapping forms.
  DrawFrame(screen, form.row, form.col, form.height, form.width, form.colours, active);
  if (form.caption.empty()) return;
  // The blanks keep the caption off the frame's lines, and the room of width - 2 keeps it off the
  // corners when it has to be cut.
  WriteCentred(screen, form.row, form.col + 1, form.width - 2, " " + form.caption + " ",
               form.colours, active);
}

}  // namespace

Form::Form(const FormSpec& spec, std::span<const ControlSpec> controls)
    : caption(spec.caption),
      row(spec.row),
      col(spec.col),
      height(spec.height),
      width(spec.width),
      colours(spec.colours),
      name_(spec.name),
      module_(spec.module) {
  controls_.reserve(controls.size());
  // The size before each addition is the new control's index, so a control's index is its place in
  // controls_, counted from 0.
  for (const ControlSpec& control : controls)
    controls_.push_back(MakeControl(control, *this, static_cast<int>(controls_.size())));
}

Control& Form::control(std::string_view name) {
  // With duplicate names the first in the table is found.
  for (auto& control : controls_)
    if (control->name() == name) return *control;
  throw std::logic_error("form " + name_ + " has no control " + std::string(name));
}

template <typename T>
T& Form::typed(std::string_view name, ControlKind kind) {
  Control& found = control(name);
  if (found.kind() != kind)
    throw std::logic_error(name_ + "." + std::string(name) + " is another kind of control");
  return static_cast<T&>(found);
}

Label& Form::label(std::string_view name) { return typed<Label>(name, ControlKind::Label); }
TextBox& Form::text_box(std::string_view name) {
  return typed<TextBox>(name, ControlKind::TextBox);
}
CheckBox& Form::check_box(std::string_view name) {
  return typed<CheckBox>(name, ControlKind::CheckBox);
}
Button& Form::button(std::string_view name) { return typed<Button>(name, ControlKind::Button); }
DirList& Form::dir_list(std::string_view name) {
  return typed<DirList>(name, ControlKind::DirList);
}
FileList& Form::file_list(std::string_view name) {
  return typed<FileList>(name, ControlKind::FileList);
}

// A control that cannot take the focus leaves it where it was.
void Form::focus(Control& control) {
  if (control.can_take_focus()) focused_ = &control;
}

void Form::move_focus(int direction) {
  std::vector<Control*> stops;
  for (auto& control : controls_)
    if (control->can_take_focus()) stops.push_back(control.get());
  if (stops.empty()) return;
  // The sort is stable, so stops with equal tab_index keep the order of the table.
  std::stable_sort(stops.begin(), stops.end(),
                   [](const Control* a, const Control* b) { return a->tab_index < b->tab_index; });
  auto here = std::find(stops.begin(), stops.end(), focused_);
  // Nothing is focused, or the focused control is no longer a stop: going forward starts at the
  // first stop, going back at the last.
  if (here == stops.end()) {
    focused_ = direction >= 0 ? stops.front() : stops.back();
    return;
  }
  auto n = static_cast<long>(stops.size());
  // Adding n keeps the remainder from being negative. With 3 stops, going back from 0 gives (0 - 1
  // + 3) % 3 = 2, and going forward from 2 gives (2 + 1 + 3) % 3 = 0.
  long next = ((here - stops.begin()) + (direction >= 0 ? 1 : -1) + n) % n;
  focused_ = stops[static_cast<std::size_t>(next)];
}

void Form::focus_first() {
  // With no focus to start from, move_focus takes the first stop.
  focused_ = nullptr;
  move_focus(+1);
}

bool Form::shown() const { return app_ && app_->shown(*this); }

bool Form::contains(int r, int c) const {
  return r >= row && r < row + height && c >= col && c < col + width;
}

void Form::draw(Screen& screen, bool active) const {
  screen.fill(row, col, height, width, colours);
  DrawFormFrame(screen, *this, active);
  // The frame is drawn before the clip is set, since the clip shuts it out. The clip then keeps
  // controls from drawing over the frame, and is lifted at the end so that it does not cut what is
  // drawn next.
  screen.clip(row + 1, col + 1, height - 2, width - 2);
  for (const auto& control : controls_)
    if (control->visible)
      control->draw(screen, row + 1, col + 1, active && control.get() == focused_);
  screen.unclip();
}

void Form::key(const KeyEvent& event) {
  // The focused control may have been hidden or disabled since it got the focus, and must not
  // receive the key then.
  if (focused_ && !focused_->can_take_focus()) focused_ = nullptr;
  if (focused_ && focused_->key(event)) return;
  switch (event.key) {
    case Key::Tab:
      move_focus(+1);
      return;
    case Key::BackTab:
      move_focus(-1);
      return;
    case Key::Escape:
      // Escape clicks the first visible, enabled button marked cancel, in table order, and does
      // nothing when there is none.
      for (auto& control : controls_) {
        if (control->kind() != ControlKind::Button || !control->visible || !control->enabled)
          continue;
        if (auto& button = static_cast<Button&>(*control); button.cancel) return button.click();
      }
      return;
    case Key::Left:
    case Key::Up:
    case Key::Right:
    case Key::Down: {
      // Arrows move the focus only from a button or a check box, or when nothing is focused;
      // elsewhere an arrow that the control declined is dropped.
      bool on_button = !focused_ || focused_->kind() == ControlKind::Button ||
                       focused_->kind() == ControlKind::CheckBox;
      if (on_button) move_focus(event.key == Key::Left || event.key == Key::Up ? -1 : +1);
      return;
    }
    default:
      return;
  }
}

Control* Form::control_at(int screen_row, int screen_col) const {
  int r = screen_row - row - 1, c = screen_col - col - 1;
  // Searched from the back, because later controls are drawn over earlier ones.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    if ((*it)->contains(r, c)) return it->get();
  }
  return nullptr;
}

void Form::mouse(int screen_row, int screen_col, bool double_click) {
  Control* control = control_at(screen_row, screen_col);
  // A disabled control still takes up its cells: the click ends here and does not reach a control
  // beneath it.
  if (!control || !control->enabled) return;
  // The focus moves before the control acts, so its handlers already see it as focused.
  if (control->can_take_focus()) focused_ = control;
  // Converts to the control's own rows and columns. With the form at row 5 and the control at row
  // 2, screen row 9 is the control's row 9 - 5 - 1 - 2 = 1.
  control->mouse(screen_row - row - 1 - control->row, screen_col - col - 1 - control->col,
                 double_click);
}

// Turning the wheel scrolls the control under the pointer without moving the focus.
void Form::wheel(int screen_row, int screen_col, int notches) {
  Control* control = control_at(screen_row, screen_col);
  if (control && control->enabled) control->wheel(notches);
}

void Form::run_handler(int control, Event event, const std::function<void()>& handler) {
  if (app_) {
    app_->run_handler(HandlerSite{*this, control, event}, handler);
  } else {
    handler();
  }
}

}  // namespace veldanor::forms
