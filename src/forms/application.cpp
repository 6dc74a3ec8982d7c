/*
 * Keeps the shown forms in a stack whose last element is the active one, and routes input by it:
 * keys go to the active form, while presses and wheel turns search from the top down for a form
 * under the cell. Showing, hiding or pressing a form can change the stack, and a form that thereby
 * comes to the front gets its Activate handler. A single message slot serves refusals, notices and
 * the key summary, and its age is worked out from the clock whenever it is asked for.
 */
#include "forms/application.hpp"

#include <algorithm>

namespace veldanor::forms {

Application::Application(Clock clock) : clock_(std::move(clock)) {}

// Only the pointer is kept, so the form must stay at its address while the application uses it.
// Its order is its index in the list, 0 for the first one added.
void Application::add(Form& form) {
  form.app_ = this;
  form.order_ = static_cast<int>(forms_.size());
  forms_.push_back(&form);
}

bool Application::shown(const Form& form) const {
  return std::find(stack_.begin(), stack_.end(), &form) != stack_.end();
}

Form* Application::active() const { return stack_.empty() ? nullptr : stack_.back(); }

void Application::show(Form& form) {
  Form* before = active();
  if (!form.loaded_) {
    // Set before the handler runs, so a Load handler that shows this same form again doesn't start
    // a second Load.
    form.loaded_ = true;
    form.focus_first();
    if (form.on_load) form.run_handler(-1, Event::Load, form.on_load);
  } else if (form.on_show_again) {
    form.run_handler(-1, Event::Load, form.on_show_again);
  }
  // Taking the form out before pushing it keeps it in the stack once at most. This comes after
  // Load, during which a form shown for the first time isn't yet in the stack.
  stack_.erase(std::remove(stack_.begin(), stack_.end(), &form), stack_.end());
  stack_.push_back(&form);
  if (before != &form && form.on_activate) form.run_handler(-1, Event::Activate, form.on_activate);
}

void Application::hide(Form& form) {
  Form* before = active();
  stack_.erase(std::remove(stack_.begin(), stack_.end(), &form), stack_.end());
  Form* now = active();
  // Hiding a form that lies beneath the active one leaves the front unchanged, so nothing is
  // activated.
  if (now && now != before && now->on_activate)
    now->run_handler(-1, Event::Activate, now->on_activate);
}

void Application::key(const KeyEvent& event) {
  if (summary_shown_) {
    // Any key puts the summary away; one other than Help then carries on and is delivered as
    // usual.
    summary_shown_ = false;
    message_.clear();
    if (event.key == Key::Help) return;
  } else if (event.key == Key::Help) {
    if (key_summary.empty()) return;
    tell(key_summary);
    // Must follow tell(), which clears this flag.
    summary_shown_ = true;
    return;
  }
  // Holds `event` by reference, so it may be called only while this function runs. Insert toggles
  // the shared mode here and never reaches a form.
  const auto deliver = [this, &event] {
    if (event.key == Key::Insert) {
      insert_mode_ = !insert_mode_;
      return;
    }
    if (Form* form = active()) form->key(event);
  };
  if (port_) {
    port_->run_keystroke(event, deliver);
  } else {
    deliver();
  }
}

void Application::mouse_press(int row, int col) {
  auto now = clock_();
  // Three quick presses on one cell count as single, double, single, because the second clears
  // has_last_press_.
  bool double_click = has_last_press_ && row == last_row_ && col == last_col_ &&
                      now - last_time_ <= kDoubleClickInterval;
  // A double-click ends a pair; the next press starts a new one.
  has_last_press_ = !double_click;
  last_row_ = row;
  last_col_ = col;
  last_time_ = now;
  deliver_mouse(row, col, double_click);
}

void Application::mouse_double_click(int row, int col) {
  // Otherwise a press before this event could pair with one after it.
  has_last_press_ = false;
  deliver_mouse(row, col, true);
}

void Application::mouse_wheel(int row, int col, int notches) {
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
    if (!(*it)->contains(row, col)) continue;
    (*it)->wheel(row, col, notches);
    return;
  }
}

void Application::deliver_mouse(int row, int col, bool double_click) {
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
    Form* form = *it;
    if (!form->contains(row, col)) continue;
    if (form != active()) {
      // Changing the stack invalidates `it`, so the code goes on with `form` and returns without
      // another turn of the loop.
      stack_.erase(std::remove(stack_.begin(), stack_.end(), form), stack_.end());
      stack_.push_back(form);
      if (form->on_activate) form->run_handler(-1, Event::Activate, form->on_activate);
    }
    form->mouse(row, col, double_click);
    return;
  }
}

void Application::compose(Screen& screen) const {
  screen.clear();
  // The analyser takes a null active() to mean a null form in the stack, which holds none.
  // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage)
  for (Form* form : stack_) form->draw(screen, form == active());
  screen.cursor = Cursor{};
  screen.keep_form = Area{};
  screen.keep_focus.reset();
  if (Form* form = active()) {
    screen.keep_form = Area{form->row, form->col, form->height, form->width};
    if (Control* control = form->focused(); control && control->visible) {
      // Control positions count from one cell inside the form's corner: a form at row 2 with a
      // control at row 3 puts it on screen row 6.
      screen.keep_focus = Area{form->row + 1 + control->row, form->col + 1 + control->col,
                               control->height, control->width};
      Cursor cursor;
      if (control->cursor(form->row + 1, form->col + 1, cursor)) screen.cursor = cursor;
    }
  }
}

void Application::beep() {
  if (port_) port_->beep();
}

void Application::refuse(std::string reason) {
  beep();
  tell(std::move(reason));
}

void Application::tell(std::string message) {
  summary_shown_ = false;
  message_ = std::move(message);
  message_since_ = clock_();
}

std::string Application::message() const { return message_time_left() ? message_ : ""; }

std::optional<std::chrono::milliseconds> Application::message_time_left() const {
  if (message_.empty()) return std::nullopt;
  // Time enough for any reading; the next key takes it away.
  if (summary_shown_) return std::chrono::hours(24);
  // An expired message stays stored but is reported as gone, and exactly zero left already counts
  // as expired.
  const std::chrono::milliseconds left = message_since_ + kMessageTime - clock_();
  if (left <= std::chrono::milliseconds::zero()) return std::nullopt;
  return left;
}

void Application::refresh() {
  if (port_) port_->draw_now();
}

void Application::show_outside(const std::vector<std::string>& lines) {
  if (port_) port_->show_outside(lines);
}

void Application::run_handler(const HandlerSite& site, const std::function<void()>& handler) {
  if (handler_runner) {
    handler_runner(site, handler);
  } else {
    handler();
  }
}

}  // namespace veldanor::forms
