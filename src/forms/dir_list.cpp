/*
 * Fills a directory list with the levels leading to a path and, after them, its subdirectories,
 * and moves it when the user enters an entry. change_path asks check, then reads the directory,
 * and only then rebuilds the entries, highlights the current level and raises Change. A refusal
 * returns its reason, which enter() turns into a message for the application.
 */
#include "forms/dir_list.hpp"

#include <cerrno>

#include "files/directories.hpp"
#include "files/error_text.hpp"
#include "files/listing.hpp"
#include "forms/application.hpp"
#include "forms/form.hpp"
#include "text/cell.hpp"

namespace veldanor::forms {

DirList::DirList(const ControlSpec& spec, Form& form, int index) : ListBase(spec, form, index) {}

// A Refusal tests true when it holds a reason, so the negation gives true on success.
bool DirList::set_path(std::string path) { return !change_path(std::move(path)); }

Refusal DirList::change_path(std::string path) {
  if (path.empty()) return files::ErrorText(ENOENT);
  if (path != path_ && check) {
    if (Refusal refused = check(path)) return refused;
  }
  const files::Listing subdirs = files::ListSubdirectories(path);
  // A directory that may be entered but not read has nothing to list, but its levels are
  // known from its path, and they are the way back up.
  if (!subdirs.opened && subdirs.error != EACCES) return files::ErrorText(subdirs.error);

  // Nothing from here on refuses, so a refusal leaves the old entries, path and highlight in
  // place.
  entries_.clear();
  auto add = [this](const std::string& label, int indent, std::string entry_path) {
    entries_.push_back(ListEntry{text::SanitizedName(label), indent, std::move(entry_path)});
  };
  if (path.front() == '/') {
    // The levels from the root down to the path itself.
    add("/", 0, "/");
    for (std::size_t pos = 1; pos <= path.size();) {
      std::size_t slash = path.find('/', pos);
      if (slash == std::string::npos) slash = path.size();
      // The count before adding is the depth: for "/usr/lib", "usr" is indented by 1 and "lib" by
      // 2.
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
  // Reading the same path again refreshes the entries without a Change.
  if (changed) raise(Event::Change, on_change);
  return std::nullopt;
}

std::string DirList::entry_path(int index) const {
  const ListEntry* found = find(index);
  return found ? found->target : std::string();
}

std::string CannotEnter(std::string_view path, std::string_view reason) {
  std::string_view name = path;
  while (name.size() > 1 && name.ends_with('/')) name.remove_suffix(1);
  // "/usr/lib/" has lost its last slash by now and is cut to "lib"; a bare "/" has size 1 and
  // stays whole.
  if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos && name.size() > 1)
    name.remove_prefix(slash + 1);
  return "cannot enter '" + std::string(name) + "': " + std::string(reason);
}

void DirList::enter(int entry) {
  if (entry < 0) return;
  const std::string path = entry_path(entry);
  if (Refusal refused = change_path(path)) {
    if (Application* app = form().app()) app->refuse(CannotEnter(path, *refused));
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
  if (entry < 0) return page_at_frame(r);
  highlight(entry);
  if (double_click) enter(entry);
}

}  // namespace veldanor::forms
