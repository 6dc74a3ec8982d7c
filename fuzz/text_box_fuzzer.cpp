// A form with a multi-line and a single-line text box fed an initial text and then keys,
// mouse presses and turns of the wheel decoded from the input. Every editing key, and End, is
// checked against a model of what it must do; after every event the texts stay within their limits,
// the cursors stay inside their texts and off the middle of a CR LF pair, and the composed screen
// holds no control character.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/application.hpp"
#include "forms/form.hpp"
#include "forms/screen.hpp"
#include "fuzz_check.hpp"
#include "text/cp437.hpp"

namespace forms = veldanor::forms;
namespace text = veldanor::text;
using forms::Key;
using forms::TextBox;

namespace {

constexpr forms::FormSpec kFormSpec{"Edit", "EDIT", "Edit", 2, 4, 18, 44, {7, 0}};
constexpr forms::ControlSpec kControls[] = {
    {forms::ControlKind::TextBox, "Text1", 0, 0, 10, 30, {7, 0}, "", 0, forms::kMultiLine},
    {forms::ControlKind::TextBox, "Text2", 12, 0, 3, 20, {3, 0}, "", 1},
};

constexpr Key kKeys[] = {Key::Enter,    Key::Tab,    Key::BackTab, Key::Escape, Key::Backspace,
                         Key::Delete,   Key::Insert, Key::Left,    Key::Right,  Key::Up,
                         Key::Down,     Key::Home,   Key::End,     Key::PageUp, Key::PageDown,
                         Key::ClearBox, Key::Help};

// Characters a user may type: printable ASCII most often, the code page's own glyphs (those of
// 0x0A and 0x0D put LF and CR into the text), and characters it has no byte for.
char32_t TypedCharacter(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 6)) {
    case 0:
    case 1:
      return in.ConsumeIntegralInRange<char32_t>(0x20, 0x7E);
    case 2:
      return text::Cp437Glyph(in.ConsumeIntegral<std::uint8_t>());
    case 3: {
      // What makes and breaks lines: CR, LF and the blank that a row wraps after.
      const char32_t kLineGlyphs[] = {text::Cp437Glyph(0x0D), text::Cp437Glyph(0x0A), U' '};
      return kLineGlyphs[in.ConsumeIntegralInRange<std::size_t>(0, 2)];
    }
    case 4:
      return in.ConsumeIntegralInRange<char32_t>(0, 0x20);  // controls: no byte
    case 5: {
      constexpr char32_t kOthers[] = {U'€', U'ü',   U'Ω',   U'😀',   0x7F,     0x85,      0x9B,
                                      0xAD, 0x200E, 0xD800, 0xFEFF, 0x110000, 0xFFFFFFFF};
      return kOthers[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kOthers) - 1)];
    }
    default:
      return in.ConsumeIntegral<char32_t>();
  }
}

// The model's own reading of "one character": CR LF counts as one.
std::size_t CharAt(const std::string& text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  return text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
}

std::size_t CharBefore(const std::string& text, std::size_t pos) {
  return pos >= 2 && text[pos - 2] == '\r' && text[pos - 1] == '\n' ? 2 : 1;
}

bool InsideCrLf(const std::string& text, std::size_t pos) {
  return pos > 0 && pos < text.size() && text[pos - 1] == '\r' && text[pos] == '\n';
}

// Where the NUL bytes that end a text begin.
std::size_t PaddingStart(const std::string& text) {
  const std::size_t last = text.find_last_not_of('\0');
  return last == std::string::npos ? 0 : last + 1;
}

struct Box {
  TextBox* control;
  int changes = 0;
  // The wheel may have scrolled the cursor out of sight since it last moved: it is then not
  // drawn, until a key or a press moves it and brings its row back.
  bool scrolled = false;
  std::string seen_text;
  std::size_t seen_cursor = 0;
};

struct Harness {
  forms::Application app;
  forms::Form form{kFormSpec, kControls};
  Box boxes[2];
  std::size_t limit;
  // Heard through the application's port, as the terminal would.
  struct Port final : forms::ProgramPort {
    int beeps = 0;
    void beep() override { ++beeps; }
    void draw_now() override {}
    void show_outside(const std::vector<std::string>&) override {}
    void run_keystroke(const forms::KeyEvent&, const std::function<void()>& deliver) override {
      deliver();
    }
  } port;
  std::unique_ptr<forms::Screen> screen = std::make_unique<forms::Screen>();

  explicit Harness(std::size_t max_length) : limit(max_length) {
    app.connect(port);
    app.add(form);
    boxes[0].control = &form.text_box("Text1");
    boxes[1].control = &form.text_box("Text2");
    for (Box& box : boxes) {
      box.control->on_change = [&box] { ++box.changes; };
      box.control->max_length = limit;
    }
  }

  Box* focused_box() {
    for (Box& box : boxes)
      if (form.focused() == box.control) return &box;
    return nullptr;
  }

  FUZZ_HARNESS void check_state() {
    for (const Box& box : boxes) {
      const std::string& text = box.control->text();
      const std::size_t cursor = box.control->cursor_pos();
      FUZZ_CHECK(text.size() <= TextBox::kMaxLength);
      FUZZ_CHECK(text.size() <= limit, "%zu bytes, limit %zu", text.size(), limit);
      FUZZ_CHECK(cursor <= text.size(), "cursor %zu in %zu bytes", cursor, text.size());
      FUZZ_CHECK(!InsideCrLf(text, cursor), "cursor %zu between CR and LF", cursor);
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
    // The terminal cursor stands inside the box that has the focus, unless the wheel took its
    // row out of sight.
    for (Box& box : boxes) {
      if (box.control->cursor_pos() != box.seen_cursor || box.control->text() != box.seen_text)
        box.scrolled = false;
      box.seen_cursor = box.control->cursor_pos();
      box.seen_text = box.control->text();
    }
    if (Box* box = focused_box()) {
      const TextBox& t = *box->control;
      const int frame = t.height >= 3 ? 1 : 0;
      const int top = form.row + 1 + t.row + frame, left = form.col + 1 + t.col + frame;
      const forms::Cursor& cursor = screen->cursor;
      FUZZ_CHECK(box->scrolled || cursor.shape != forms::CursorShape::Hidden);
      if (cursor.shape != forms::CursorShape::Hidden) {
        FUZZ_CHECK(cursor.row >= top && cursor.row < top + t.height - 2 * frame &&
                       cursor.col >= left && cursor.col < left + t.width - 2 * frame,
                   "cursor at %d,%d outside the box", cursor.row, cursor.col);
      }
    }
  }

  // The wheel scrolls, and edits nothing.
  FUZZ_HARNESS void wheel(int row, int col, int notches) {
    const std::string texts[2] = {boxes[0].control->text(), boxes[1].control->text()};
    const std::size_t cursors[2] = {boxes[0].control->cursor_pos(), boxes[1].control->cursor_pos()};
    const int changes[2] = {boxes[0].changes, boxes[1].changes};
    const forms::Control* focus = form.focused();
    app.mouse_wheel(row, col, notches);
    for (int i = 0; i < 2; ++i) {
      FUZZ_CHECK(boxes[i].control->text() == texts[i], "the wheel changed a text");
      FUZZ_CHECK(boxes[i].control->cursor_pos() == cursors[i], "the wheel moved a cursor");
      FUZZ_CHECK(boxes[i].changes == changes[i]);
      boxes[i].scrolled = true;
    }
    FUZZ_CHECK(form.focused() == focus, "the wheel moved the focus");
  }

  // One key, checked against what it must do to the focused box.
  FUZZ_HARNESS void key(const forms::KeyEvent& event) {
    Box* box = focused_box();
    if (!box) {
      app.key(event);
      return;
    }
    TextBox& t = *box->control;
    const std::string before = t.text();
    const std::size_t at = t.cursor_pos();
    const bool insert = app.insert_mode();
    const int changes = box->changes;
    const int beeps_before = port.beeps;

    // What the key makes of the text, if it edits it; refused when it would not fit.
    std::optional<std::string> edited;
    std::size_t new_cursor = at;
    bool refused = false;
    switch (event.key) {
      case Key::Character:
      case Key::Enter: {
        std::string bytes;
        if (event.key == Key::Enter) {
          if (t.multi_line) bytes = "\r\n";
        } else if (auto byte = text::Cp437Byte(event.ch)) {
          bytes.assign(1, static_cast<char>(*byte));
        }
        if (bytes.empty()) {
          refused = true;
          break;
        }
        edited = before;
        // Enter never overtypes: a new line keeps the character under the cursor.
        const bool over = !insert && event.key == Key::Character;
        edited->replace(at, over ? CharAt(before, at) : 0, bytes);
        new_cursor = at + bytes.size();
        break;
      }
      case Key::Backspace:
        if (at > 0) {
          const std::size_t n = CharBefore(before, at);
          edited = before;
          edited->erase(at - n, n);
          new_cursor = at - n;
        }
        break;
      case Key::Delete:
        if (at < before.size()) {
          edited = before;
          edited->erase(at, CharAt(before, at));
        }
        break;
      case Key::ClearBox:
        if (!before.empty()) {
          edited = std::string();
          new_cursor = 0;
        }
        break;
      default:
        break;
    }
    // Past the limit, the NUL bytes that end the text after the cursor give way.
    if (edited && edited->size() > limit && std::max(PaddingStart(*edited), new_cursor) <= limit)
      edited->resize(limit);
    if (edited && edited->size() > limit) {
      refused = true;
      edited.reset();
    }

    app.key(event);

    if (edited) {
      FUZZ_CHECK(t.text() == *edited, "key %d at %zu of %zu bytes", static_cast<int>(event.key), at,
                 before.size());
      FUZZ_CHECK(box->changes == changes + 1);
      std::size_t expected_cursor = std::min(new_cursor, edited->size());
      if (InsideCrLf(*edited, expected_cursor)) --expected_cursor;
      FUZZ_CHECK(t.cursor_pos() == expected_cursor, "cursor %zu, expected %zu", t.cursor_pos(),
                 expected_cursor);
      if (event.key == Key::Character && !insert) {
        // Overtype puts one byte where one character was: CR LF goes as a whole, and at the
        // end the text grows by one.
        FUZZ_CHECK(t.text().size() + CharAt(before, at) == before.size() + 1);
        FUZZ_CHECK(t.text().size() <= before.size() + 1);
      }
    } else {
      FUZZ_CHECK(t.text() == before, "key %d changed the text", static_cast<int>(event.key));
      FUZZ_CHECK(box->changes == changes);
      if (refused) FUZZ_CHECK(port.beeps == beeps_before + 1);
    }
    if (event.key == Key::Insert) FUZZ_CHECK(app.insert_mode() == !insert);
    // End stops before the padding, and on a single line goes right up to it.
    if (event.key == Key::End) {
      const std::size_t padding = PaddingStart(before);
      FUZZ_CHECK(t.cursor_pos() <= padding, "End at %zu, padding from %zu", t.cursor_pos(),
                 padding);
      if (!t.multi_line) FUZZ_CHECK(t.cursor_pos() == padding);
    }
  }
};

std::string TextFrom(FuzzedDataProvider& in, std::size_t limit) {
  // The length first, so that a text never swallows the bytes of the keys after it.
  std::string text = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, 255));
  // Often a text of short lines and words, dense in CR, LF and CR LF.
  if (in.ConsumeBool()) {
    static constexpr char kLines[] = {'a', 'b', ' ', '\r', '\n', '\r', '\n', '.'};
    for (char& c : text) c = kLines[static_cast<unsigned char>(c) % 8];
  }
  // Now and then a long text, to reach the length limits with few keys: right at the
  // toolkit's own limit or a few thousand bytes. Not often, as every key lays a long text out
  // again.
  if (!text.empty() && in.ConsumeIntegralInRange(0, 15) == 0) {
    const std::size_t length =
        in.ConsumeBool() ? TextBox::kMaxLength - in.ConsumeIntegralInRange<std::size_t>(0, 3)
                         : in.ConsumeIntegralInRange<std::size_t>(0, 4096);
    std::string longer;
    while (longer.size() < length) longer += text;
    longer.resize(length);
    text = std::move(longer);
  }
  // Often a field read from a file: the text padded with NUL bytes up to the limit.
  if (in.ConsumeIntegralInRange(0, 3) == 0) {
    text.resize(std::min(limit, text.size() + in.ConsumeIntegralInRange<std::size_t>(0, 300)),
                '\0');
  }
  if (text.size() > limit) text.resize(limit);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // Half the runs get a small limit of the screen's, so that refusals are common; the others
  // only the toolkit's own.
  const std::size_t limit =
      in.ConsumeBool() ? in.ConsumeIntegralInRange<std::size_t>(0, 300) : TextBox::kMaxLength;
  Harness h(limit);
  // The boxes' shapes vary too: a multi-line box with or without a frame, down to one column.
  TextBox& multi = *h.boxes[0].control;
  multi.height = in.ConsumeIntegralInRange(1, 12);
  multi.width = in.ConsumeIntegralInRange(multi.height >= 3 ? 3 : 1, 40);
  TextBox& single = *h.boxes[1].control;
  single.height = in.ConsumeBool() ? 3 : 1;
  single.width = in.ConsumeIntegralInRange(single.height >= 3 ? 3 : 1, 40);

  h.app.show(h.form);
  h.app.set_insert_mode(in.ConsumeBool());
  multi.set_text_quietly(TextFrom(in, limit));
  single.set_text_quietly(TextFrom(in, limit));
  h.check_state();

  while (in.remaining_bytes() > 0) {
    const int action = in.ConsumeIntegralInRange(0, 15);
    if (action < 7) {
      h.key(forms::Type(TypedCharacter(in)));
    } else if (action < 13) {
      h.key(forms::Press(kKeys[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kKeys) - 1)]));
    } else if (action < 15) {
      const int row = in.ConsumeIntegralInRange(-2, 26);
      const int col = in.ConsumeIntegralInRange(-2, 81);
      switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0:
          h.app.mouse_press(row, col);
          break;
        case 1:
          h.app.mouse_double_click(row, col);
          break;
        default:
          h.wheel(row, col, in.ConsumeIntegralInRange(-3, 3));
          break;
      }
    } else {
      // A handler putting a text read from the file into a box.
      Box& box = h.boxes[in.ConsumeIntegralInRange(0, 1)];
      const std::string text = TextFrom(in, limit);
      const bool differs = text != box.control->text();
      const int changes = box.changes;
      box.control->set_text(text);
      FUZZ_CHECK(box.control->text() == text);
      FUZZ_CHECK(box.changes == changes + (differs ? 1 : 0));
    }
    h.check_state();
  }
  return 0;
}
