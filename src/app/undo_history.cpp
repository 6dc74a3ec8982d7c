#include "app/undo_history.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <utility>

#include "text/cp437.hpp"
#include "text/utf8.hpp"

namespace veldanor::app {

namespace {

// The heap block of a text, if it has one: short texts live inside the string itself.
std::size_t HeapBytes(const std::string& text) {
  constexpr std::size_t kBookkeeping = 16;
  return text.capacity() > std::string().capacity() ? text.capacity() + 1 + kBookkeeping : 0;
}

// About what a step takes in memory: itself, its writes and their texts.
std::size_t Footprint(const UndoStep& step) {
  std::size_t bytes = sizeof(UndoStep) + step.writes.capacity() * sizeof(air::FieldWrite) +
                      HeapBytes(step.before.text) + HeapBytes(step.after.text);
  for (const air::FieldWrite& write : step.writes)
    bytes += HeapBytes(write.before) + HeapBytes(write.after);
  return bytes;
}

// Of each text a message shows this many characters, from this many before the first that
// differs, so that the change itself shows and the whole fits the row after the field's name.
constexpr std::size_t kShownCharacters = 16;
constexpr std::size_t kBeforeTheChange = 10;

// A text field's bytes as glyphs: code page 437, as the screens draw it, and a line break as
// one arrow.
std::u32string Glyphs(std::string_view bytes) {
  std::u32string glyphs;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes.substr(i, 2) == "\r\n") {
      glyphs += U'\u21B5';
      ++i;
      continue;
    }
    glyphs += text::Cp437Glyph(static_cast<std::uint8_t>(bytes[i]));
  }
  return glyphs;
}

// The two values of a text from a little before where they part, quoted, "..." where a part
// is left out.
std::pair<std::string, std::string> AroundTheChange(std::string_view from, std::string_view to) {
  const std::u32string a = Glyphs(from), b = Glyphs(to);
  const std::size_t parts = static_cast<std::size_t>(
      std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
  const std::size_t start =
      std::max(a.size(), b.size()) <= kShownCharacters || parts <= kBeforeTheChange
          ? 0
          : parts - kBeforeTheChange;
  const auto shown = [start](const std::u32string& text) {
    std::string out = start > 0 ? "\"..." : "\"";
    out += text::Utf8(
        std::u32string_view(text).substr(std::min(start, text.size()), kShownCharacters));
    out += start + kShownCharacters < text.size() ? "...\"" : "\"";
    return out;
  };
  return {shown(a), shown(b)};
}

}  // namespace

std::string UndoStep::description(bool taken_back) const {
  std::string text;
  for (const air::FieldWrite& write : writes) {
    if (!text.empty()) text += "; ";
    air::WriteInWords words = air::Describe(write, taken_back);
    if (words.text) std::tie(words.from, words.to) = AroundTheChange(words.from, words.to);
    text += words.field + " " + words.from + " -> " + words.to;
  }
  return text;
}

void UndoHistory::begin_keystroke(forms::TextBox* box) {
  keystroke_.emplace();
  keystroke_->box = box;
  if (box != nullptr) keystroke_->before = {box->text(), box->cursor_pos()};
}

void UndoHistory::end_keystroke() {
  std::optional<UndoStep> step = std::exchange(keystroke_, std::nullopt);
  if (!step || step->writes.empty()) return;  // a refused keystroke, or none that writes
  if (step->box != nullptr) step->after = {step->box->text(), step->box->cursor_pos()};
  add(std::move(*step));
}

void UndoHistory::record(air::FieldWrite write) {
  if (keystroke_) {
    keystroke_->writes.push_back(std::move(write));
    return;
  }
  UndoStep step;
  step.writes.push_back(std::move(write));
  add(std::move(step));
}

void UndoHistory::file_closed() noexcept {
  steps_.clear();
  done_ = 0;
  bytes_ = 0;
  if (keystroke_) keystroke_->writes.clear();
}

void UndoHistory::add(UndoStep step) {
  // A new step after an undo: what was undone can no longer be done again.
  while (steps_.size() > done_) {
    bytes_ -= Footprint(steps_.back());
    steps_.pop_back();
  }
  bytes_ += Footprint(step);
  steps_.push_back(std::move(step));
  while (!steps_.empty() &&
         (steps_.size() > step_limit_ || (bytes_ > byte_limit_ && steps_.size() > 1))) {
    bytes_ -= Footprint(steps_.front());
    steps_.pop_front();
  }
  done_ = steps_.size();
}

}  // namespace veldanor::app
