#pragma once

#include <functional>
#include <string>

#include "forms/list_base.hpp"

namespace veldanor::forms {

// The levels from the root down to Path, then the subdirectories of Path. A relative Path
// names a directory from the current one, for when its absolute name cannot be known: the
// list is then the way up (".."), the directory itself and its subdirectories, each by a
// path relative to the current directory too. Paths of any length can be shown.
class DirList : public ListBase {
 public:
  DirList(const ControlSpec& spec, Form& form, int index);
  const std::string& path() const { return path_; }
  // Reads the directory and makes it the Path, raising on_change when it differs. False, with
  // nothing changed, when the directory cannot be opened; one that may be entered but not
  // read becomes the Path with its levels and no subdirectories.
  bool set_path(std::string path);
  std::string entry_path(int entry) const;
  std::function<void()> on_change;
  // Asked when Path would change; false refuses the change (the list stays as it was).
  std::function<bool(const std::string& path)> accept;
  bool key(const KeyEvent& event) override;
  void mouse(int row, int col, bool double_click) override;

 private:
  void enter(int entry);
  std::string path_;
};

}  // namespace veldanor::forms
