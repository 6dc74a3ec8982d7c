#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/events.hpp"
#include "forms/form.hpp"
#include "forms/screen.hpp"

namespace veldanor::forms {

struct HandlerSite {
  const Form& form;
  int control;  // place in the form's table; -1 for the form's own Load
  Event event;
};

// Runs one handler. The program's runner turns a failure inside it into the failure report
// that names the form's module; the default simply calls it.
using HandlerRunner =
    std::function<void(const HandlerSite& site, const std::function<void()>& handler)>;

// What the toolkit asks of the program around it; the program implements it, and headless
// tests a double. Without one, a beep and a draw do nothing and a key is simply delivered.
class ProgramPort {
 public:
  virtual void beep() = 0;
  // Puts the forms as they stand on the terminal now.
  virtual void draw_now() = 0;
  // Shows lines of plain text outside the forms and waits for a key; the forms come back
  // afterwards.
  virtual void show_outside(const std::vector<std::string>& lines) = 0;
  // Runs around the delivery of one key: the program keeps its undo steps there and takes the
  // undo keys itself.
  virtual void run_keystroke(const KeyEvent& event, const std::function<void()>& deliver) = 0;

 protected:
  ~ProgramPort() = default;
};

// The forms of one run, the order in which they are stacked, and the dispatch of events to
// the active form. Knows nothing of the terminal.
class Application {
 public:
  explicit Application(Clock clock = SteadyClock());

  // Forms in the program's fixed order; the application does not own them.
  void add(Form& form);
  const std::vector<Form*>& forms() const { return forms_; }

  // Loads the form at its first showing (running its Load), then makes it visible, topmost
  // and active. Showing a shown form only brings it to the front.
  void show(Form& form);
  void hide(Form& form);
  bool shown(const Form& form) const;
  Form* active() const;
  const std::vector<Form*>& stack() const { return stack_; }  // shown forms, bottom first

  // Events: keys go to the active form; a mouse press goes to the topmost form under it.
  void key(const KeyEvent& event);
  void mouse_press(int row, int col);
  // A double-click that the terminal reported as one event.
  void mouse_double_click(int row, int col);
  // The wheel turned over a cell, by notches (positive: towards the user, down the list); the
  // control under it scrolls, with no change of focus or of the form in front.
  void mouse_wheel(int row, int col, int notches);

  void compose(Screen& screen) const;

  // One insert/overtype mode for every text box; insert at start.
  bool insert_mode() const { return insert_mode_; }
  void set_insert_mode(bool insert) { insert_mode_ = insert; }

  // The program it serves; it must outlive the application's use of it.
  void connect(ProgramPort& port) { port_ = &port; }
  ProgramPort* port() const { return port_; }

  void beep();

  // A keystroke or an action refused: a beep, and why in plain words for the status line
  // ("the name holds at most 30 characters").
  void refuse(std::string reason);
  // A message for the status line that needs no beep ("undone: Dry Weight 9000 -> 2560").
  void tell(std::string message);
  // What F1 shows: it stays until the next key, which takes it away (F1 only that).
  std::string key_summary;
  // The latest refusal or message while it lasts, kMessageTime after it came; empty then.
  std::string message() const;
  // How much longer the message shows, so that whoever waits for the next key can wake to
  // take it away; nullopt when none shows.
  std::optional<std::chrono::milliseconds> message_time_left() const;

  // Puts the forms as they stand on the terminal, also in the middle of a handler, for a step
  // after which the program may end before the event loop draws again.
  void refresh();

  HandlerRunner handler_runner;
  void run_handler(const HandlerSite& site, const std::function<void()>& handler);

  // Shows lines of plain text outside the forms and waits for a key.
  void show_outside(const std::vector<std::string>& lines);

 private:
  void deliver_mouse(int row, int col, bool double_click);

  Clock clock_;
  ProgramPort* port_ = nullptr;
  std::vector<Form*> forms_;
  std::vector<Form*> stack_;
  bool insert_mode_ = true;
  std::string message_;
  std::chrono::milliseconds message_since_{0};
  bool summary_shown_ = false;
  // Last press, for double-clicks made here from position and time.
  bool has_last_press_ = false;
  int last_row_ = 0, last_col_ = 0;
  std::chrono::milliseconds last_time_{0};
};

}  // namespace veldanor::forms
