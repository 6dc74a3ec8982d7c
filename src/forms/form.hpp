#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "forms/controls.hpp"

namespace veldanor::forms {

class Application;

struct FormSpec {
  std::string_view name;    // the form's own name: "Testform", "Engs", "thst"...
  std::string_view module;  // at most eight characters: "TESTFORM", "ENGS"...
  std::string_view caption;
  int row;
  int col;
  int height;  // frame included
  int width;
  Colours colours;
};

class Form {
 public:
  Form(const FormSpec& spec, std::span<const ControlSpec> controls);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& name() const { return name_; }
  const std::string& module() const { return module_; }
  std::string caption;
  int row, col, height, width;
  Colours colours;

  std::function<void()> on_load;  // once, at the first showing
  // At every later showing, before the form is drawn again (screens that read the file anew).
  std::function<void()> on_show_again;
  // Whenever the form becomes the active form: shown, uncovered by a Hide, or clicked.
  std::function<void()> on_activate;
  // When what the form shows may have changed beneath it (a step undone or done again): reads
  // it again, writing nothing.
  std::function<void()> on_reread;

  // Controls by name; a name the table does not hold is a programming error and throws.
  Control& control(std::string_view name);
  Label& label(std::string_view name);
  TextBox& text_box(std::string_view name);
  CheckBox& check_box(std::string_view name);
  Button& button(std::string_view name);
  DirList& dir_list(std::string_view name);
  FileList& file_list(std::string_view name);
  const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

  Control* focused() const { return focused_; }
  void focus(Control& control);
  // Tab order: the visible, enabled tab stops by TabIndex, wrapping; +1 forward, -1 back.
  void move_focus(int direction);

  bool loaded() const { return loaded_; }
  bool shown() const;
  Application* app() const { return app_; }
  int order() const { return order_; }  // place in the application's fixed order

  bool contains(int screen_row, int screen_col) const;
  void draw(Screen& screen, bool active) const;
  void key(const KeyEvent& event);
  void mouse(int screen_row, int screen_col, bool double_click);
  void wheel(int screen_row, int screen_col, int notches);
  // The topmost visible control at a screen cell; none on the frame or between controls.
  Control* control_at(int screen_row, int screen_col) const;

  // Runs a handler of this form (control -1 for the form itself) through the application.
  void run_handler(int control, Event event, const std::function<void()>& handler);

 private:
  friend class Application;
  template <typename T>
  T& typed(std::string_view name, ControlKind kind);
  void focus_first();

  std::string name_;
  std::string module_;
  std::vector<std::unique_ptr<Control>> controls_;
  Control* focused_ = nullptr;
  bool loaded_ = false;
  Application* app_ = nullptr;
  int order_ = -1;
};

}  // namespace veldanor::forms
