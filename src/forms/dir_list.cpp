#include "forms/dir_list.hpp"

#include <cerrno>

#include "files/directories.hpp"
#include "files/listing.hpp"
#include "forms/application.hpp"
#include "forms/form.hpp"
#include "forms/glyphs.hpp"

namespace veldanor::forms {

DirList::DirList(const ControlSpec& spec, Form& form, int index) : ListBase(spec, form, index) {}

bool DirList::set_path(std::string path) {
  if (path.empty()) return false;
  if (path != path_ && accept && !accept(path)) return false;
  const files::Listing subdirs = files::ListSubdirectories(path);
  // A directory that may be entered but not read has nothing to list, but its levels are
  // known from its path, and they are the way back up.
  if (!subdirs.opened && subdirs.error != EACCES) return false;

  entries_.clear();
  auto add = [this](const std::string& label, int indent, std::string entry_path) {
    entries_.push_back(ListEntry{SanitizedName(label), indent, std::move(entry_path)});
  };
  if (path.front() == '/') {
    // The levels from the root down to the path itself.
    add("/", 0, "/");
    for (std::size_t pos = 1; pos <= path.size();) {
      std::size_t slash = path.find('/', pos);
      if (slash == std::string::npos) slash = path.size();
      if (slash > pos) add(path.substr(pos, slash - pos), count(), path.substr(0, slash));
      pos = slash + 1;
    }
  } else {
    // Nothing above is known by name: the way up, then the directory itself.
    add("..", 0, files::JoinPath(path, ".."));
    add(files::ListedName(path), 1, path);
  }
  const int current = count() - 1;
  for (const auto& name : subdirs.names) add(name, current + 1, files::JoinPath(path, name));
  bool changed = path != path_;
  path_ = std::move(path);
  top_entry_ = 0;
  highlight(current);
  if (changed) raise(Event::Change, on_change);
  return true;
}

std::string DirList::entry_path(int index) const {
  const ListEntry* found = find(index);
  return found ? found->target : std::string();
}

void DirList::enter(int entry) {
  if (entry < 0) return;
  if (!set_path(entry_path(entry))) {
    if (Application* app = form().app()) app->beep();
  }
}

bool DirList::key(const KeyEvent& event) {
  if (event.key == Key::Enter) {
    enter(highlight_);
    return true;
  }
  return move_key(event);
}

void DirList::mouse(int r, int, bool double_click) {
  int entry = entry_at(r);
  if (entry < 0) return;
  highlight(entry);
  if (double_click) enter(entry);
}

}  // namespace veldanor::forms
