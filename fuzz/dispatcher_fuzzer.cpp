// Several forms of mixed controls, wired the way the screens wire theirs (buttons and check
// boxes that show and hide forms, labels with click handlers, boxes whose Change converts
// the text and may fail), fed keys, presses, double-clicks and the wheel anywhere, off the
// screen too.
// After every event: the stack holds exactly the forms shown, once each, the active form is
// its top, every focus is a focusable control of its own form or none, and the composed
// screen holds only drawable cells.

#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "air/conversions.hpp"
#include "air/failure.hpp"
#include "forms/application.hpp"
#include "forms/form.hpp"
#include "forms/screen.hpp"
#include "fuzz_check.hpp"
#include "text/cp437.hpp"

namespace forms = veldanor::forms;
namespace text = veldanor::text;
using forms::ControlKind;
using forms::Key;

namespace {

using CK = ControlKind;

// The start screen: never hidden.
constexpr forms::FormSpec kStartSpec{"Start", "START", "START", 4, 8, 17, 63, {3, 0}};
constexpr forms::ControlSpec kStartControls[] = {
    {CK::FileList, "File1", 1, 1, 8, 20, {7, 0}, "*.AIR", 0},
    {CK::DirList, "Dir1", 1, 23, 8, 20, {7, 0}, "", 1},
    {CK::Button, "Command1", 11, 1, 3, 12, {2, 0}, "MENU", 2},
    {CK::Button, "Command2", 11, 14, 3, 12, {4, 0}, "HELP", 3},
    {CK::Button, "Command3", 11, 27, 1, 5, {1, 0}, "*", 4},
    {CK::Label, "Label1", 10, 1, 1, 40, {3, 0}, "Double-click a file to open it", 0},
    {CK::Label, "Label2", 10, 45, 1, 10, {3, 14}, "click me", 0},
};
// A menu over the start screen, exactly in its place.
constexpr forms::FormSpec kMenuSpec{"Menu", "MENU", "MENU", 4, 8, 17, 63, {1, 15}};
constexpr forms::ControlSpec kMenuControls[] = {
    {CK::CheckBox, "Check1", 1, 2, 1, 24, {1, 15}, "Numbers", 0},
    {CK::CheckBox, "Check2", 2, 2, 1, 24, {1, 15}, "Description", 1},
    {CK::CheckBox, "Check3", 3, 2, 1, 24, {1, 15}, "Partly off the screen", 2},
    {CK::Button, "Command1", 12, 2, 3, 10, {7, 0}, "FILES", 3},
    {CK::Button, "Command2", 12, 30, 3, 10, {7, 0}, "HELP", 4},
};
// An editing screen over the menu: boxes that write, labels that show the values.
constexpr forms::FormSpec kEditSpec{"Edit", "EDIT", "Numbers", 6, 12, 12, 50, {7, 0}};
constexpr forms::ControlSpec kEditControls[] = {
    {CK::Label, "Label1", 1, 1, 1, 10, {7, 0}, "Value", 0},
    {CK::TextBox, "Text1", 0, 14, 3, 10, {15, 0}, "", 0},
    {CK::Label, "Label2", 1, 26, 1, 8, {7, 1}, "", 0},
    {CK::TextBox, "Text2", 3, 14, 3, 10, {15, 0}, "12", 1},
    {CK::Label, "Label3", 4, 26, 1, 8, {7, 1}, "", 0},
    {CK::TextBox, "Text3", 6, 14, 3, 10, {15, 0}, "", 2, forms::kDisabled},
    {CK::Button, "Command1", 9, 1, 1, 8, {2, 0}, "RETURN", 3},
    {CK::Button, "Command2", 9, 12, 1, 10, {4, 0}, "DESCRIBE", 4},
};
// A description editor: a multi-line box and DONE.
constexpr forms::FormSpec kDescSpec{"Desc", "DESC", "Description", 10, 30, 12, 44, {3, 0}};
constexpr forms::ControlSpec kDescControls[] = {
    {CK::TextBox, "Text1", 0, 0, 8, 42, {15, 0}, "line one\r\nline two", 0, forms::kMultiLine},
    {CK::Button, "Command1", 8, 16, 1, 8, {7, 0}, "DONE", 1, forms::kCancel},
    {CK::Label, "Label1", 9, 0, 1, 30, {3, 0}, "click here to close", 0},
};
// The keyboard help: the whole screen, closed by a click on its text or its button.
constexpr forms::FormSpec kHelpSpec{"Help", "HELP", "", 0, 0, 25, 80, {0, 7}};
constexpr std::string_view kHelpText =
    "Tab moves between the controls, Enter presses a button, Insert switches between insert and "
    "overtype. Click anywhere on this text to go back.";
constexpr forms::ControlSpec kHelpControls[] = {
    {CK::Label, "Label1", 0, 0, 20, 78, {0, 7}, kHelpText, 0},
    {CK::Button, "Command1", 21, 30, 1, 16, {7, 0}, "BACK TO MENU", 0},
};
// A form that reaches past the right and bottom edges of the screen.
constexpr forms::FormSpec kEdgeSpec{"Edge", "EDGE", "Edge of the screen", 18, 60, 12, 30, {5, 15}};
constexpr forms::ControlSpec kEdgeControls[] = {
    {CK::TextBox, "Text1", 1, 2, 3, 24, {15, 0}, "off the edge", 0},
    {CK::Button, "Command1", 5, 2, 1, 8, {7, 0}, "CLOSE", 1},
    {CK::CheckBox, "Check1", 8, 2, 1, 20, {5, 15}, "below the screen", 2},
};

constexpr Key kKeys[] = {Key::Enter,    Key::Tab,    Key::BackTab, Key::Escape, Key::Backspace,
                         Key::Delete,   Key::Insert, Key::Left,    Key::Right,  Key::Up,
                         Key::Down,     Key::Home,   Key::End,     Key::PageUp, Key::PageDown,
                         Key::ClearBox, Key::Help};

// The program's two ways out unwind to its main; here they end the input.
struct Ended {};

struct Program {
  std::chrono::milliseconds now{0};
  forms::Application app{[this] { return now; }};
  forms::Form start{kStartSpec, kStartControls};
  forms::Form menu{kMenuSpec, kMenuControls};
  forms::Form edit{kEditSpec, kEditControls};
  forms::Form desc{kDescSpec, kDescControls};
  forms::Form help{kHelpSpec, kHelpControls};
  forms::Form edge{kEdgeSpec, kEdgeControls};
  std::set<const forms::Form*> shown;  // what the handlers asked for
  int loads = 0;
  std::unique_ptr<forms::Screen> screen = std::make_unique<forms::Screen>();

  void show(forms::Form& form) {
    app.show(form);
    shown.insert(&form);
    FUZZ_CHECK(app.active() == &form, "%s not in front after Show", form.name().c_str());
  }
  void hide(forms::Form& form) {
    app.hide(form);
    shown.erase(&form);
    FUZZ_CHECK(!app.shown(form));
  }

  Program() {
    for (forms::Form* form : {&start, &menu, &edit, &desc, &help, &edge}) app.add(*form);
    // A failure inside a handler ends the program, as the real runner does.
    app.handler_runner = [](const forms::HandlerSite&, const std::function<void()>& handler) {
      try {
        handler();
      } catch (const veldanor::air::Failure&) {
        throw Ended{};
      }
    };

    forms::FileList& files = start.file_list("File1");
    files.on_dblclick = [this] { show(menu); };
    files.on_keypress = [this](int code) {
      if (code == 13) show(menu);
    };
    start.button("Command1").on_click = [this] { show(menu); };
    start.button("Command2").on_click = [this] { show(help); };
    start.button("Command3").on_click = [] { throw Ended{}; };  // EXIT
    start.label("Label2").on_click = [this] { show(edge); };

    menu.check_box("Check1").on_click = [this] { show(edit); };
    menu.check_box("Check2").on_click = [this] { show(desc); };
    menu.check_box("Check3").on_click = [this] { show(edge); };
    menu.button("Command1").on_click = [this] { hide(menu); };
    menu.button("Command2").on_click = [this] {
      hide(menu);
      show(help);
    };

    // Load fills the boxes, which runs their Change inside the Load.
    edit.on_load = [this] {
      ++loads;
      edit.text_box("Text1").set_text("7");
    };
    edit.on_show_again = [this] { edit.label("Label2").caption = "again"; };
    for (const char* name : {"Text1", "Text2"}) {
      forms::TextBox& box = edit.text_box(name);
      forms::Label& shows = edit.label(box.name() == "Text1" ? "Label2" : "Label3");
      box.on_change = [&box, &shows] {
        shows.caption = veldanor::air::WordToText(veldanor::air::TextToWord(box.text()));
      };
      box.check = [](std::string_view candidate) -> forms::Refusal {
        if (candidate.size() <= 8) return std::nullopt;
        return "too long";
      };
    }
    edit.button("Command1").on_click = [this] { hide(edit); };
    edit.button("Command2").on_click = [this] { show(desc); };

    desc.on_activate = [this] { desc.caption = "Description"; };
    desc.text_box("Text1").check = [](std::string_view candidate) -> forms::Refusal {
      if (candidate.size() <= 256) return std::nullopt;
      return "too long";
    };
    desc.button("Command1").on_click = [this] { hide(desc); };
    desc.label("Label1").on_click = [this] { hide(desc); };

    help.label("Label1").on_click = [this] { hide(help); };
    help.button("Command1").on_click = [this] {
      hide(help);
      show(menu);
    };

    edge.button("Command1").on_click = [this] { hide(edge); };
    edge.check_box("Check1").on_click = [this] {
      hide(edge);
      show(edge);
    };

    show(start);
  }

  FUZZ_HARNESS void check() {
    const std::vector<forms::Form*>& stack = app.stack();
    const std::set<const forms::Form*> on_stack(stack.begin(), stack.end());
    FUZZ_CHECK(on_stack.size() == stack.size(), "a form stands twice on the stack");
    FUZZ_CHECK(on_stack == shown, "%zu forms on the stack, %zu shown", on_stack.size(),
               shown.size());
    FUZZ_CHECK(app.shown(start), "the start screen was hidden");
    FUZZ_CHECK(app.active() == stack.back());
    for (const forms::Form* form : stack) FUZZ_CHECK(form->loaded());
    FUZZ_CHECK(loads <= 1, "Load ran %d times", loads);

    for (const forms::Form* form : app.forms()) {
      const forms::Control* focus = form->focused();
      if (focus == nullptr) continue;
      bool own = false;
      for (const auto& control : form->controls()) own = own || control.get() == focus;
      FUZZ_CHECK(own, "the focus of %s is not one of its controls", form->name().c_str());
      FUZZ_CHECK(focus->can_take_focus(), "%s.%s has the focus", form->name().c_str(),
                 focus->name().c_str());
    }

    app.compose(*screen);
    for (int r = 0; r < forms::kScreenRows; ++r) {
      for (int c = 0; c < forms::kScreenCols; ++c) {
        const char32_t glyph = screen->at(r, c).glyph;
        FUZZ_CHECK(glyph >= 0x20 && !(glyph >= 0x7F && glyph < 0xA0) && glyph <= 0x10FFFF &&
                       !(glyph >= 0xD800 && glyph < 0xE000),
                   "glyph U+%X at row %d, column %d", static_cast<unsigned>(glyph), r, c);
      }
    }
    const forms::Form* active = app.active();
    const bool on_screen = active->row >= 0 && active->col >= 0 &&
                           active->row + active->height <= forms::kScreenRows &&
                           active->col + active->width <= forms::kScreenCols;
    const forms::Cursor& cursor = screen->cursor;
    if (on_screen && cursor.shape != forms::CursorShape::Hidden)
      FUZZ_CHECK(cursor.row >= active->row && cursor.row < active->row + active->height &&
                     cursor.col >= active->col && cursor.col < active->col + active->width,
                 "cursor at %d,%d outside %s", cursor.row, cursor.col, active->name().c_str());
  }
};

forms::KeyEvent KeyFrom(FuzzedDataProvider& in) {
  if (in.ConsumeBool()) return forms::Press(in.PickValueInArray(kKeys));
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return forms::Type(in.PickValueInArray(U"0123456789.-+E%& abc"));
    case 1:
      return forms::Type(in.ConsumeIntegralInRange<char32_t>(0x20, 0x7E));
    case 2:
      return forms::Type(text::Cp437Glyph(in.ConsumeIntegral<std::uint8_t>()));
    default:
      return forms::Type(in.ConsumeIntegral<char32_t>());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Program program;
  program.check();
  try {
    while (in.remaining_bytes() > 0) {
      const int action = in.ConsumeIntegralInRange(0, 9);
      if (action < 5) {
        const forms::KeyEvent event = KeyFrom(in);
        const forms::Form* before = program.app.active();
        program.app.key(event);
        // Tab always lands on something when the form has anything to land on.
        if (event.key == Key::Tab && program.app.active() == before) {
          bool any = false;
          for (const auto& control : before->controls()) any = any || control->can_take_focus();
          FUZZ_CHECK(!any || before->focused() != nullptr, "Tab left %s without focus",
                     before->name().c_str());
        }
      } else {
        // Presses anywhere, some of them off the screen; time moves on by a random step, so
        // that two presses in one place make a double-click or not.
        program.now += std::chrono::milliseconds(in.ConsumeIntegralInRange(0, 1000));
        const int row = in.ConsumeIntegralInRange(-3, 28);
        const int col = in.ConsumeIntegralInRange(-3, 83);
        if (action < 8) {
          program.app.mouse_press(row, col);
        } else if (action < 9) {
          // The wheel only scrolls: no form comes to the front.
          const forms::Form* active = program.app.active();
          program.app.mouse_wheel(row, col, in.ConsumeIntegralInRange(-3, 3));
          FUZZ_CHECK(program.app.active() == active, "the wheel brought a form to the front");
        } else {
          program.app.mouse_double_click(row, col);
        }
      }
      program.check();
    }
  } catch (const Ended&) {
    // EXIT or a failure: the program would end here, so the input ends too.
  }
  return 0;
}
