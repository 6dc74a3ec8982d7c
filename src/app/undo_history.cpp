#include "app/undo_history.hpp"

#include <utility>

namespace veldanor::app {

std::string UndoStep::description() const {
  std::string text;
  for (const air::FieldWrite& write : writes) {
    if (!text.empty()) text += "; ";
    text += air::Describe(write);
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
  if (keystroke_) keystroke_->writes.clear();
}

void UndoHistory::add(UndoStep step) {
  // A new step after an undo: what was undone can no longer be done again.
  steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(done_), steps_.end());
  steps_.push_back(std::move(step));
  if (steps_.size() > limit_) steps_.pop_front();
  done_ = steps_.size();
}

}  // namespace veldanor::app
