#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "air/field_write.hpp"
#include "forms/controls.hpp"

namespace veldanor::app {

// A text box as a step found it or left it.
struct BoxState {
  std::string text;
  std::size_t cursor = 0;
};

// One accepted keystroke that wrote to the file: what its writes replaced (a tank pair's two
// words are one write), and the box it was typed into, before and after.
struct UndoStep {
  std::vector<air::FieldWrite> writes;
  forms::TextBox* box = nullptr;  // none for a write that no keystroke made
  BoxState before;
  BoxState after;

  // "Dry Weight 2560 -> 9000" as the step was made, for a message; taken back, the values
  // the other way round. A text shows in code page 437, quoted, from a little before where its
  // two values part ("...d: faster.Q" -> "...d: faster.").
  std::string description(bool taken_back = false) const;
};

// The steps of the open file, oldest first, and how many of them are done; the rest could be
// done again. The file tells it of every catalogue write and of its closing, which drops every
// step. Holds at most its limit of steps and of bytes, dropping the oldest steps: a long
// session of 256-byte descriptions would otherwise keep about 1.3 KB a keystroke.
class UndoHistory final : public air::FieldWriteLog {
 public:
  static constexpr std::size_t kStepLimit = 100'000;
  static constexpr std::size_t kByteLimit = 32u << 20;
  explicit UndoHistory(std::size_t step_limit = kStepLimit, std::size_t byte_limit = kByteLimit)
      : step_limit_(step_limit), byte_limit_(byte_limit) {}

  // The writes of one keystroke make one step; begin remembers the box as it is then.
  void begin_keystroke(forms::TextBox* box);
  void end_keystroke();

  void record(air::FieldWrite write) override;
  void file_closed() noexcept override;

  // The step that an undo takes back, or a redo does again; none when there is nothing.
  const UndoStep* to_undo() const { return done_ > 0 ? &steps_[done_ - 1] : nullptr; }
  const UndoStep* to_redo() const { return done_ < steps_.size() ? &steps_[done_] : nullptr; }
  void undone() { --done_; }  // after to_undo() was taken back
  void redone() { ++done_; }  // after to_redo() was done again

  std::size_t undo_count() const { return done_; }
  std::size_t redo_count() const { return steps_.size() - done_; }

 private:
  void add(UndoStep step);

  std::deque<UndoStep> steps_;
  std::size_t done_ = 0;
  std::size_t bytes_ = 0;
  std::size_t step_limit_;
  std::size_t byte_limit_;
  std::optional<UndoStep> keystroke_;  // while one runs
};

}  // namespace veldanor::app
