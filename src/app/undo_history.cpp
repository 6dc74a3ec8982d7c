#include "app/undo_history.hpp"

#include <utility>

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

}  // namespace

std::string UndoStep::description(bool taken_back) const {
  std::string text;
  for (const air::FieldWrite& write : writes) {
    if (!text.empty()) text += "; ";
    text += air::Describe(write, taken_back);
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
