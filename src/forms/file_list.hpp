#pragma once

#include <functional>
#include <string>

#include "forms/list_base.hpp"

namespace veldanor::forms {

// Regular, non-hidden files of Path whose names match Pattern ("*.AIR": any letter case),
// sorted by name ignoring case.
class FileList : public ListBase {
 public:
  FileList(const ControlSpec& spec, Form& form, int index);
  const std::string& path() const { return path_; }
  void set_path(std::string path);  // reads the directory again
  std::string pattern;
  std::string file_name() const;  // the highlighted name, raw bytes; empty when none
  std::function<void()> on_click;
  std::function<void()> on_dblclick;
  std::function<void(int key_code)> on_keypress;
  bool key(const KeyEvent& event) override;
  void mouse(int row, int col, bool double_click) override;

 private:
  std::string path_;
};

}  // namespace veldanor::forms
