/*
 * Prints one row per readable file and one column per chosen field, as aligned text, CSV or JSON.
 * The field list is settled first, so a wrong name ends the command before any output. CSV rows
 * and JSON objects go out as each file is read, while aligned rows wait in AlignedTable until all
 * widths are known. The header and the rows follow the same field list, which keeps the columns
 * matched.
 */
#include <algorithm>

#include "cli/command_support.hpp"
#include "cli/field_names.hpp"
#include "cli/values.hpp"

namespace veldanor::cli {

namespace {

using Json = nlohmann::ordered_json;

// The fields named by --fields, or every field that all planes share.
std::optional<std::vector<const NamedField*>> ChosenFields(const std::string& list,
                                                           const Output& io) {
  std::vector<const NamedField*> chosen;
  if (list.empty()) {
    for (const NamedField& named : NamedFields()) {
      // An empty list of planes marks a field that belongs to all of them.
      if (named.planes.empty()) chosen.push_back(&named);
    }
    return chosen;
  }
  // The bound includes the list's size, so a trailing comma yields an empty last name that is
  // looked up too. For "a,b", start goes from 0 to 2 to 4, which ends the loop.
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string name = list.substr(start, comma - start);
    chosen.push_back(FindField(name));
    if (chosen.back() == nullptr) {
      Complain(io, name, kNoSuchField);
      return std::nullopt;
    }
    start = comma + 1;
  }
  return chosen;
}

// RFC 4180: a value with a comma, a quote or a line break is quoted, its quotes doubled.
std::string CsvValue(const std::string& value) {
  if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
  std::string quoted = "\"";
  // A cell holding a"b comes out as "a""b".
  for (const char ch : value) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return quoted + "\"";
}

void CsvRow(const std::vector<std::string>& cells, const Output& io) {
  std::string line;
  for (const std::string& cell : cells) line += (line.empty() ? "" : ",") + CsvValue(cell);
  io.out << line << "\r\n";
}

// Aligned columns need every row first; the rows are short strings, the files long gone.
class AlignedTable {
 public:
  void add(std::vector<std::string> cells) {
    // Only ever grows, so a shorter row does not lose the widths of later columns.
    widths_.resize(std::max(widths_.size(), cells.size()), 0);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // Measured with Characters and not in bytes, since a name may hold characters of several
      // bytes.
      widths_[i] = std::max(widths_[i], Characters(cells[i]));
    }
    rows_.push_back(std::move(cells));
  }
  void print(const Output& io) const {
    for (const std::vector<std::string>& row : rows_) {
      std::string line;
      for (std::size_t i = 0; i < row.size(); ++i) {
        // Two spaces part the columns: a column 4 wide is padded to 6. The last cell gets no
        // padding, so no line ends in blanks.
        line += i + 1 < row.size() ? PadRight(row[i], widths_[i] + 2) : row[i];
      }
      io.out << line << "\n";
    }
  }

 private:
  std::vector<std::vector<std::string>> rows_;
  std::vector<std::size_t> widths_;
};

}  // namespace

int TableOfFiles(const std::vector<std::string>& paths, TableFormat format,
                 const std::string& field_list, Output io) {
  const std::optional<std::vector<const NamedField*>> fields = ChosenFields(field_list, io);
  if (!fields) return kTrouble;
  std::vector<std::string> header{"file"};
  for (const NamedField* field : *fields) header.push_back(field->name);

  AlignedTable aligned;
  bool first_object = true;
  if (format == TableFormat::Aligned) aligned.add(header);
  if (format == TableFormat::Csv) CsvRow(header, io);
  // The array is opened here and closed after the last file, so it is complete even when some
  // files are skipped.
  if (format == TableFormat::Json) io.out << "[";

  bool all_read = true;
  const bool listed = ForEachFile(paths, io, [&](const std::string& path) {
    const std::optional<air::FileImage> image = ReadImage(path, io);
    if (!image) {
      // Ends the work on this file only; it gets no row, the others still do, and the exit status
      // reports the failure.
      all_read = false;
      return;
    }
    if (format == TableFormat::Json) {
      Json object = {{"file", JsonName(path)}};
      for (const NamedField* field : *fields) {
        // A field chosen twice gives one key here, but two columns in the other formats.
        object[field->name] = JsonValue(field->field, image->extent(field->field));
      }
      io.out << (first_object ? "\n  " : ",\n  ") << object.dump();
      first_object = false;
      return;
    }
    std::vector<std::string> row{PrintableName(path, io.out_terminal)};
    for (const NamedField* field : *fields) {
      row.push_back(ShownValue(field->field, image->extent(field->field)));
    }
    if (format == TableFormat::Csv) {
      CsvRow(row, io);
    } else {
      aligned.add(std::move(row));
    }
  });
  // Without any object the output is [] on one line; otherwise the closing bracket has a line to
  // itself.
  if (format == TableFormat::Json) io.out << (first_object ? "]\n" : "\n]\n");
  if (format == TableFormat::Aligned) aligned.print(io);
  // Rows already printed stay valid; the status only says that something was left out.
  return listed && all_read ? kSuccess : kFailed;
}

}  // namespace veldanor::cli
