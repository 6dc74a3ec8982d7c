#pragma once

#include <string>
#include <vector>

#include "forms/control.hpp"

namespace veldanor::forms {

// One entry of a list: what it shows, how far in, and what choosing it opens.
struct ListEntry {
  std::u32string label;  // safe to draw
  int indent = 0;
  std::string target;  // raw bytes: a directory's path, a file's name
};

// The entries of a list control, with the highlighted one and the scroll position.
class ListBase : public Control {
 public:
  ListBase(const ControlSpec& spec, Form& form, int index);
  int count() const { return static_cast<int>(entries_.size()); }
  int highlighted() const { return highlight_; }  // -1: none
  void highlight(int entry);
  void draw(Screen& screen, int top, int left, bool focused) const override;

 protected:
  // Moves the highlight for the list keys; true when the key was a list key.
  bool move_key(const KeyEvent& event);
  int visible_rows() const { return height - 2; }
  int entry_at(int row) const;  // entry under a row relative to the control, or -1
  // The entry at a place in the list; nullptr for a place outside it.
  const ListEntry* find(int index) const;
  std::vector<ListEntry> entries_;
  int highlight_ = -1;
  int top_entry_ = 0;
};

}  // namespace veldanor::forms
