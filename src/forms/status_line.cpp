#include "forms/status_line.hpp"

#include <algorithm>

#include "text/cell.hpp"

namespace veldanor::forms {

std::u32string StatusRow(const StatusLine& line, int width) {
  const auto cells = static_cast<std::size_t>(std::max(width, 0));
  const std::u32string mode = line.insert ? U"INS" : U"OVR";
  // A blank at either end and between the text and the mode.
  const std::size_t room = cells > mode.size() + 3 ? cells - mode.size() - 3 : 0;
  std::u32string text = text::SanitizedName(line.message.empty() ? line.name : line.message);
  if (text.size() > room) {
    // The end of a path names the file; a message says first what happened and to what.
    const std::size_t kept = room > 3 ? room - 3 : 0;
    const std::u32string dots = std::u32string(U"...").substr(0, room - kept);
    text =
        line.message.empty() ? dots + text.substr(text.size() - kept) : text.substr(0, kept) + dots;
  }
  std::u32string row = U" " + text;
  row.resize(cells > mode.size() + 1 ? cells - mode.size() - 1 : 0, U' ');
  row += mode + U" ";
  row.resize(cells, U' ');
  return row;
}

}  // namespace veldanor::forms
