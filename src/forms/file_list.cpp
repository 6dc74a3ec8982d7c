/*
 * Lists the files of one directory and turns keys and clicks into the form's handlers. Setting the
 * path rebuilds the entries and drops the highlight, which ListBase then moves. A typed letter or
 * a click moves the highlight before its handler is raised, so the handler finds the new file
 * through file_name().
 */
#include "forms/file_list.hpp"

#include "files/listing.hpp"
#include "text/cell.hpp"
#include "text/cp437.hpp"

namespace veldanor::forms {

FileList::FileList(const ControlSpec& spec, Form& form, int index)
    : ListBase(spec, form, index), pattern(spec.caption) {}

void FileList::set_path(std::string path) {
  path_ = std::move(path);
  entries_.clear();
  // Braced initialisers run from left to right, so the label is made from the name before the name
  // is moved into the target.
  for (std::string& name : files::ListFiles(path_, pattern).names)
    entries_.push_back(ListEntry{text::SanitizedName(name), 0, std::move(name)});
  highlight_ = -1;
  top_entry_ = 0;
}

std::string FileList::file_name() const {
  const ListEntry* highlighted = find(highlight_);
  return highlighted ? highlighted->target : std::string();
}

bool FileList::key(const KeyEvent& event) {
  int code = -1;
  if (event.key == Key::Enter) {
    raise(Event::Click, on_click);
    code = 13;
  } else if (event.key == Key::Escape) {
    code = 27;
  } else if (event.key == Key::Backspace) {
    code = 8;
  } else if (event.key == Key::Character) {
    move_key(event);
    // A character outside code page 437 can still move the highlight but raises no KeyPress.
    if (auto byte = text::Cp437Byte(event.ch)) code = *byte;
  } else if (!move_key(event)) {
    return false;
  }
  if (code >= 0 && on_keypress) raise(Event::KeyPress, [this, code] { on_keypress(code); });
  return true;
}

void FileList::mouse(int r, int, bool double_click) {
  int entry = entry_at(r);
  if (entry < 0) return page_at_frame(r);
  highlight(entry);
  raise(Event::Click, on_click);
  if (double_click) raise(Event::DblClick, on_dblclick);
}

}  // namespace veldanor::forms
