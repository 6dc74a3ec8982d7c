/*
 * Carries out the commands that work on aircraft files: listing the known fields, reading,
 * comparing, setting and copying their values, backing up a directory and making a new plane file.
 * The reading commands open a file, find each field's offset in that file and turn the bytes there
 * into text or JSON. Typed values and JSON documents become an Assignment through Check and
 * whole-extent bytes through Planned, which WriteFields writes, Changes previews or CopyToNewFile
 * takes as patches. Those values are checked before a target is opened, so a refusal leaves the
 * file as it was. Each command returns the status to end with, puts its results on io.out and
 * reports trouble through Complain.
 */
#include "cli/commands.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>

#include "air/air_file.hpp"
#include "air/catalogue.hpp"
#include "air/failure.hpp"
#include "cli/command_support.hpp"
#include "cli/field_names.hpp"
#include "cli/field_writes.hpp"
#include "cli/plane_document.hpp"
#include "cli/values.hpp"
#include "files/backup.hpp"
#include "files/directories.hpp"
#include "files/error_text.hpp"
#include "files/names.hpp"
#include "files/temporary_file.hpp"

namespace veldanor::cli {

namespace {

using Json = nlohmann::ordered_json;

// A variant kind and its fixed counterpart share a word, because ListFields shows that difference
// separately, as "shifts" or "+shift". The switch has no default label, so a compiler that checks
// enum switches can point at a kind added later; until it gets a case it would be listed as
// "text".
std::string Encoding(air::FieldKind kind) {
  switch (kind) {
    case air::FieldKind::VariantWord:
    case air::FieldKind::FixedWord:
      return "word";
    case air::FieldKind::VariantPair:
      return "word-pair";
    case air::FieldKind::ColourWord:
      return "colour";
    case air::FieldKind::VariantText:
    case air::FieldKind::FixedText:
      break;
  }
  return "text";
}

// An empty plane list in the catalogue means that the field applies to every stock plane, so it is
// spelled out here as all their names. The text table of ListFields writes "all" for that case
// instead of calling this.
std::vector<std::string> PlaneNames(const NamedField& field) {
  std::vector<std::string> names;
  if (field.planes.empty()) {
    for (const air::StockPlane& stock : air::kStockPlanes) names.push_back(PlaneName(stock.plane));
  } else {
    for (const air::BasePlane plane : field.planes) names.push_back(PlaneName(plane));
  }
  return names;
}

// Measured over the whole catalogue and not over the fields being shown, so the name column keeps
// its width whichever plane is chosen. Callers add 2 for the gap after the longest name.
std::size_t LongestName() {
  std::size_t longest = 0;
  for (const NamedField& field : NamedFields()) longest = std::max(longest, field.name.size());
  return longest;
}

// One assignment of set, checked: the bytes or the value that typing it would write.
struct Assignment {
  // Not owned. Check returns an Assignment only once this is set, so Planned and the commands use
  // it without a null test.
  const NamedField* field = nullptr;
  // Filled for number fields only; it stays 0 for a text.
  std::int16_t value = 0;
  // Filled for text fields only: the encoded text as typed, at most the field's width and possibly
  // shorter. Planned extends it to the whole field.
  std::string bytes;
};

// Checks an assignment as the field's box would take it; says why not when it would refuse.
std::optional<Assignment> Check(const std::string& argument, const Output& io) {
  // Only the first '=' separates, so a text may hold more of them: "plane-name=A=B" sets
  // plane-name to "A=B".
  const std::size_t equals = argument.find('=');
  if (equals == std::string::npos) {
    Complain(io, argument, "not NAME=VALUE");
    return std::nullopt;
  }
  const std::string name = argument.substr(0, equals);
  // A view into the argument, so it must not outlive it. With nothing after the '=' the start
  // equals the argument's size, which substr accepts, and the value is empty.
  const std::string_view value = std::string_view(argument).substr(equals + 1);
  Assignment assignment;
  assignment.field = FindField(name);
  if (assignment.field == nullptr) {
    Complain(io, name, kNoSuchField);
    return std::nullopt;
  }
  const air::Field& field = assignment.field->field;
  // The field's kind decides which half of the Assignment is filled. A number is finished here;
  // the length check further down concerns texts alone.
  if (!air::IsText(field.kind)) {
    const StrictNumber number = ReadStrictNumber(value);
    if (!number.ok()) {
      Complain(io, argument, number.error);
      return std::nullopt;
    }
    assignment.value = number.value;
    return assignment;
  }
  TextBytes text = EncodeText(value);
  if (!text.error.empty()) {
    Complain(io, argument, text.error);
    return std::nullopt;
  }
  // The length is compared after encoding, because the field's width counts bytes of the file. A
  // text that fills the field exactly is taken: with a width of 8, 8 bytes pass and 9 are refused.
  if (text.bytes.size() > static_cast<std::size_t>(field.width)) {
    Complain(io, argument,
             std::to_string(text.bytes.size()) + " bytes, the field holds " +
                 std::to_string(field.width));
    return std::nullopt;
  }
  assignment.bytes = std::move(text.bytes);
  return assignment;
}

// The bytes that typing the assignment into its box writes, over the field's whole extent.
FieldBytes Planned(const Assignment& assignment) {
  // The kind has to be tested just as Check tested it, since only one of `bytes` and `value` was
  // filled there.
  const air::Field& field = assignment.field->field;
  return {assignment.field->name, field,
          air::IsText(field.kind) ? TextFieldBytes(field, assignment.bytes)
                                  : WordFieldBytes(field, assignment.value)};
}

// A field's value for a person, a text in quotes so that its blanks show.
std::string Quoted(const air::Field& field, std::string_view bytes) {
  const std::string shown = ShownValue(field, bytes);
  return air::IsText(field.kind) ? "\"" + shown + "\"" : shown;
}

// A field that a file is too short for, in the words of the writing commands.
std::string EndsBefore(std::int64_t length, std::string_view field_name) {
  return "the file ends at byte " + std::to_string(length) + ", before " + std::string(field_name);
}

// What apply --dry-run prints: "NAME OLD -> NEW" for each field whose bytes the writes would
// change, in their order; where two writes overlap, the later one's bytes are what the file
// would hold. A field that ends past the file's end is refused as the writing would refuse it.
struct Preview {
  // Stays empty when no byte would change, and also when there is a refusal.
  std::string listing;
  // Empty when every write fits in the file. Test it before using the listing.
  std::string refusal;
};
// Works in two passes: the first finds where each write goes and refuses one that does not fit,
// the second compares old bytes with final ones. The file is only read, so `before` shows the
// state ahead of all the writes.
Preview Changes(const air::AirFile& file, const std::vector<FieldBytes>& writes) {
  Preview preview;
  // offsets[i] belongs to writes[i]. It has to be complete before the second pass, where each line
  // looks at the places of all the writes.
  std::vector<std::int64_t> offsets;
  const std::int64_t length = file.size();
  for (const FieldBytes& write : writes) {
    offsets.push_back(air::FieldOffset(file, write.field));
    // A field may end exactly at the file's end: in a file of 100 bytes, 2 bytes at offset 98 pass
    // and 3 are refused.
    if (offsets.back() + static_cast<std::int64_t>(write.bytes.size()) > length) {
      preview.refusal = EndsBefore(length, write.name);
      return preview;
    }
  }
  for (std::size_t w = 0; w < writes.size(); ++w) {
    const std::string before = file.read_text(offsets[w], static_cast<int>(writes[w].bytes.size()));
    std::string after = before;
    // Lays all the writes over this one's range in the order they would be made, itself included,
    // so that the last one to touch a byte decides it. Stopping at write w would miss a later
    // write that overlaps it.
    for (std::size_t o = 0; o < writes.size(); ++o) {
      for (std::size_t i = 0; i < after.size(); ++i) {
        // Turns byte i of write w into an index within write o. With w at offset 100 and o holding
        // 2 bytes at 102, i = 2 and 3 give 0 and 1 and are replaced; i = 1 gives -1 and i = 4
        // gives 2, both outside o.
        const std::int64_t at = offsets[w] + static_cast<std::int64_t>(i) - offsets[o];
        if (at >= 0 && at < static_cast<std::int64_t>(writes[o].bytes.size())) {
          after[i] = writes[o].bytes[static_cast<std::size_t>(at)];
        }
      }
    }
    // The comparison is with the final bytes, so a write that is undone by a later overlapping one
    // gets no line either.
    if (after == before) continue;
    preview.listing += writes[w].name + " " + Quoted(writes[w].field, before) + " -> " +
                       Quoted(writes[w].field, after) + "\n";
  }
  return preview;
}

// All of a file or of standard input ("-"); empty with the reason in `error` when it cannot
// be read.
std::string ReadInput(const std::string& name, std::istream& in, std::string& error) {
  // An empty input also gives an empty text, so callers tell a failure by `error`, which must come
  // in empty and is left alone on success.
  std::string text;
  if (name == "-") {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) error = files::ErrorText(EIO);
    return text;
  }
  // A file that is really called "-" can be reached as "./-". O_NOCTTY keeps a terminal device
  // named here from becoming the controlling terminal, and O_CLOEXEC keeps the descriptor out of
  // programs started later.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = files::ErrorText(errno);
    return text;
  }
  char buffer[64 * 1024];
  for (;;) {
    // A read may return less than was asked for, as pipes often do, so only 0 means the end. An
    // interrupted read is tried again; another failure is recorded while errno still belongs to
    // it, and then the loop ends by the same test as at the end of the file.
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = files::ErrorText(errno);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  files::CloseKeepingErrno(fd);
  return text;
}

}  // namespace

// No file is open here, so the offset listed is the catalogue's own. For the kinds marked as
// shifting, the place in a given file comes from FieldOffset, as ShowFiles reports it.
int ListFields(bool json, Output io) {
  if (json) {
    Json fields = Json::array();
    for (const NamedField& named : NamedFields()) {
      // A field without a unit gets a JSON null and not an empty string, so the key is present in
      // every entry.
      fields.push_back({{"name", named.name},
                        {"meaning", named.meaning},
                        {"unit", named.unit.empty() ? Json() : Json(named.unit)},
                        {"width", air::Extent(named.field)},
                        {"encoding", Encoding(named.field.kind)},
                        {"offset", named.field.offset},
                        {"shifts", air::IsVariant(named.field.kind)},
                        {"planes", PlaneNames(named)}});
    }
    io.out << fields.dump(2) << "\n";
    return kSuccess;
  }
  // The text table needs two passes: the width of the PLANES column is known only after each
  // field's list of planes has been joined.
  const std::size_t name_width = LongestName() + 2;
  std::size_t planes_width = 0;
  std::vector<std::string> planes_of;
  for (const NamedField& named : NamedFields()) {
    std::string planes = "all";
    if (!named.planes.empty()) {
      planes.clear();
      for (const std::string& plane : PlaneNames(named)) {
        // The comma goes in front of each name but the first, so the list has none at either end.
        planes += (planes.empty() ? "" : ",") + plane;
      }
    }
    planes_width = std::max(planes_width, planes.size());
    planes_of.push_back(std::move(planes));
  }
  // The spaces after WIDTH, ENCODING and OFFSET make columns of 7, 11 and 11 characters, the same
  // numbers that PadRight is given for the rows. Change both together.
  std::string listing = PadRight("NAME", name_width) + "WIDTH  ENCODING   OFFSET     " +
                        PadRight("PLANES", planes_width + 2) + "MEANING\n";
  // Walks planes_of in step with NamedFields(): both loops go through the fields in the same order
  // and neither skips one.
  std::size_t row = 0;
  for (const NamedField& named : NamedFields()) {
    const air::Field& field = named.field;
    listing +=
        PadRight(named.name, name_width) + PadRight(std::to_string(air::Extent(field)), 7) +
        PadRight(Encoding(field.kind), 11) +
        PadRight(std::to_string(field.offset) + (air::IsVariant(field.kind) ? "+shift" : ""), 11) +
        PadRight(planes_of[row++], planes_width + 2) + named.meaning +
        (named.unit.empty() ? "" : " (" + named.unit + ")") + "\n";
  }
  io.out << listing;
  return kSuccess;
}

namespace {

// What one file gives a listing: JSON or text, whichever the listing is written as. (The
// JSON library's move is noexcept, which the check cannot see through.)
// NOLINTNEXTLINE(bugprone-exception-escape)
struct FileListing {
  // The callbacks fill this even for a text listing, though without the values; ListEach takes
  // only the member that listing.json calls for.
  Json json;
  std::string text;
};

// Reads each file in turn for the listing; with several, each file's text follows a line that
// names it, and the JSON is an array of each file's. A file that cannot be read is reported
// and the others are still read.
int ListEach(const std::vector<std::string>& names, const Listing& listing, const Output& io,
             const std::function<FileListing(const air::AirFile&, const std::string&)>& list) {
  // Once set to kTrouble it stays so: one bad file decides the status even when the others were
  // listed.
  int status = kSuccess;
  Json all = Json::array();
  bool first = true;
  for (const std::string& name : names) {
    air::AirFile file;
    if (!Open(file, name, air::OpenMode::ReadExisting, io)) {
      status = kTrouble;
      continue;
    }
    try {
      // The file's whole listing is built before any of it is printed, so a failure halfway
      // through leaves no partial output for that file.
      FileListing listed = list(file, name);
      if (listing.json) {
        all.push_back(std::move(listed.json));
        continue;
      }
      // The heading depends on how many files were named, not on how many could be read: of two
      // names with one unreadable, the other still gets its heading.
      if (names.size() > 1) {
        io.out << (first ? "" : "\n") << "==> " << PrintableName(name, io.out_terminal) << " <==\n";
      }
      // Cleared only after a file has been read, so a failed first file does not leave a blank
      // line at the top.
      first = false;
      io.out << listed.text;
    } catch (const air::Failure& failure) {
      Complain(io, name, Reason(failure));
      status = kTrouble;
    }
  }
  // One name gives a bare object and several give an array, even if just one of them could be
  // read, so the shape follows from the command line. When no file could be read nothing is
  // printed.
  if (listing.json && !all.empty()) {
    io.out << (names.size() == 1 ? all.front() : all).dump(2) << "\n";
  }
  return status;
}

}  // namespace

int GetValues(const std::vector<std::string>& files, const std::vector<std::string>& names,
              const Listing& listing, Output io) {
  // Names are looked up before any file is opened, and the first unknown one ends the command. The
  // order asked for is kept, and so are repeats: a name given twice makes two lines of text but a
  // single key in the JSON.
  std::vector<const NamedField*> fields;
  for (const std::string& name : names) {
    fields.push_back(FindField(name));
    if (fields.back() == nullptr) {
      // Most likely a second file given without the "--" that ends the files.
      const bool a_file = ::access(name.c_str(), F_OK) == 0;
      Complain(io, name,
               a_file ? "no such field (several files end at '--': get FILE... -- NAME...)"
                      : kNoSuchField);
      return kTrouble;
    }
  }
  // The plane filters only the full list; a field asked for by name is shown whatever the plane.
  // The full list also labels its lines, while named values come bare, one to a line, ready for a
  // script.
  const bool every_field = names.empty();
  if (every_field) {
    for (const NamedField& named : NamedFields()) {
      if (HeldFor(named, listing.plane)) fields.push_back(&named);
    }
  }
  const std::size_t name_width = LongestName() + 2;
  return ListEach(files, listing, io, [&](const air::AirFile& file, const std::string& name) {
    FileListing listed;
    Json values = Json::object();
    for (const NamedField* field : fields) {
      // The offset is worked out anew for each file, since the same field can lie elsewhere in a
      // file with another layout.
      const std::string bytes =
          file.read_text(air::FieldOffset(file, field->field), air::Extent(field->field));
      if (listing.json) {
        values[field->name] = JsonValue(field->field, bytes);
      } else {
        listed.text += (every_field ? PadRight(field->name, name_width) : "") +
                       ShownValue(field->field, bytes) + "\n";
      }
    }
    listed.json = {{"file", JsonName(name)}, {"values", values}};
    return listed;
  });
}

int ShowFiles(const std::vector<std::string>& files, const Listing& listing, Output io) {
  const std::size_t name_width = LongestName() + 2;
  return ListEach(files, listing, io, [&](const air::AirFile& file, const std::string& name) {
    FileListing listed;
    Json fields = Json::array();
    for (const NamedField& named : NamedFields()) {
      if (!HeldFor(named, listing.plane)) continue;
      // Kept in a variable because the JSON reports it too: it is the field's place in this very
      // file, next to the raw bytes that the value was read from.
      const std::int64_t offset = air::FieldOffset(file, named.field);
      const std::string bytes = file.read_text(offset, air::Extent(named.field));
      if (listing.json) {
        fields.push_back({{"name", named.name},
                          {"offset", offset},
                          {"bytes", Hex(bytes)},
                          {"value", JsonValue(named.field, bytes)}});
      } else {
        listed.text += PadRight(named.name, name_width) + ShownValue(named.field, bytes) + "\n";
      }
    }
    listed.json = {
        {"file", JsonName(name)}, {"layout_code", file.layout_code()}, {"fields", fields}};
    return listed;
  });
}
int SetValues(const std::string& file_name, const std::vector<std::string>& arguments, Output io) {
  // Every assignment is checked before the file is touched at all.
  std::vector<Assignment> assignments;
  // Checking goes on after a refusal, so that one run reports every bad argument.
  bool refused = false;
  for (const std::string& argument : arguments) {
    if (std::optional<Assignment> checked = Check(argument, io)) {
      assignments.push_back(std::move(*checked));
    } else {
      refused = true;
    }
  }
  if (refused) return kTrouble;

  std::vector<FieldBytes> writes;
  writes.reserve(assignments.size());
  for (const Assignment& assignment : assignments) writes.push_back(Planned(assignment));
  air::AirFile file;
  if (!Open(file, file_name, air::OpenMode::UpdateExisting, io)) return kTrouble;
  return WriteFields(file, file_name, writes, io);
}

int DiffFiles(const std::string& first_name, const std::string& second_name, const Listing& listing,
              Output io) {
  air::AirFile first;
  air::AirFile second;
  // The second file is not opened when the first fails, so only one of them is reported.
  if (!Open(first, first_name, air::OpenMode::ReadExisting, io) ||
      !Open(second, second_name, air::OpenMode::ReadExisting, io)) {
    return kTrouble;
  }
  // The values are held as they will be shown, quotes included, because the column widths are
  // measured on them.
  struct Difference {
    const NamedField* field;
    std::string first;
    std::string second;
  };
  std::vector<Difference> differences;
  Json listed = Json::array();
  // Names the file being read for the catch below. It has to be set ahead of each FieldOffset, as
  // that call and read_text can both fail.
  const std::string* reading = &first_name;
  try {
    for (const NamedField& named : NamedFields()) {
      if (!HeldFor(named, listing.plane)) continue;
      // Each file at its own layout: the two may have different layout codes.
      reading = &first_name;
      const std::int64_t first_offset = air::FieldOffset(first, named.field);
      const std::string first_bytes = first.read_text(first_offset, air::Extent(named.field));
      reading = &second_name;
      const std::int64_t second_offset = air::FieldOffset(second, named.field);
      const std::string second_bytes = second.read_text(second_offset, air::Extent(named.field));
      // Quoted, so that blanks at a text's end and an empty text can be seen.
      std::string one = Quoted(named.field, first_bytes);
      std::string other = Quoted(named.field, second_bytes);
      // Compares the shown values and not the bytes, so bytes that read the same to a person are
      // no difference, and no line shows two equal values.
      if (one == other) continue;
      if (listing.json) {
        // The inner braces become JSON arrays: the library makes an object of a braced list only
        // when each element is itself a pair that begins with a string.
        listed.push_back(
            {{"name", named.name},
             {"offsets", {first_offset, second_offset}},
             {"values",
              {JsonValue(named.field, first_bytes), JsonValue(named.field, second_bytes)}}});
      }
      // Collected for the JSON form as well, since the returned status depends on this list.
      differences.push_back({&named, std::move(one), std::move(other)});
    }
  } catch (const air::Failure& failure) {
    Complain(io, *reading, Reason(failure));
    return kTrouble;
  }
  // JSON is printed even when nothing differs, with an empty "differences"; the text form then
  // prints nothing.
  if (listing.json) {
    const Json report = {{"files", {JsonName(first_name), JsonName(second_name)}},
                         {"layout_codes", {first.layout_code(), second.layout_code()}},
                         {"differences", listed}};
    io.out << report.dump(2) << "\n";
  } else if (!differences.empty()) {
    // A long text (a description) goes below its name, a line for each file, rather than
    // widening the column for all.
    constexpr std::size_t kWidestColumn = 32;
    // The two quotes count: a text of 30 characters makes 32 and stays in the column, one of 31
    // goes below its name. One long value is enough to move both.
    const auto is_long = [](const Difference& difference) {
      return Characters(difference.first) > kWidestColumn ||
             Characters(difference.second) > kWidestColumn;
    };
    const std::string first_shown = PrintableName(first_name, io.out_terminal);
    const std::string second_shown = PrintableName(second_name, io.out_terminal);
    // The widths start from the headings, so that these fit too. Long differences are left out, as
    // they do not stand in the columns.
    std::size_t name_width = std::string_view("NAME").size();
    std::size_t value_width = Characters(first_shown);
    for (const Difference& difference : differences) {
      if (is_long(difference)) continue;
      name_width = std::max(name_width, difference.field->name.size());
      value_width = std::max(value_width, Characters(difference.first));
    }
    std::string listing_text = PadRight("NAME", name_width + 2) +
                               PadRight(first_shown, value_width + 2) + second_shown + "\n";
    for (const Difference& difference : differences) {
      if (is_long(difference)) {
        listing_text += difference.field->name + "\n  < " + difference.first + "\n  > " +
                        difference.second + "\n";
      } else {
        listing_text += PadRight(difference.field->name, name_width + 2) +
                        PadRight(difference.first, value_width + 2) + difference.second + "\n";
      }
    }
    io.out << listing_text;
  }
  return differences.empty() ? kSuccess : kDifferent;
}

int BackUp(const std::string& directory, Output io) {
  // Called before the copying starts, so that it covers the first copy as well.
  files::RemoveTemporaryFileOnSignals();
  const files::BackupResult result = files::BackUpAirFiles(directory);
  // This is trouble with the directory as a whole and ends the command with kTrouble. A file that
  // could not be copied is reported on its own below, and the status is then kFailed.
  if (!result.directory_error.empty()) {
    Complain(io, directory, result.directory_error);
    return kTrouble;
  }
  // The same words as the screen's report: each file, its copy, and what became of it; the
  // copies made are the result, those that failed are errors.
  std::size_t name_width = 0;
  // Only copied files count for the width, because the others go to the complaints and not into
  // the listing.
  for (const files::BackupOutcome& outcome : result.files) {
    if (outcome.copied) {
      name_width = std::max(name_width, Characters(PrintableName(outcome.name, io.out_terminal)));
    }
  }
  std::string listing;
  for (const files::BackupOutcome& outcome : result.files) {
    if (outcome.copied) {
      listing += PadRight(PrintableName(outcome.name, io.out_terminal), name_width + 2) +
                 PadRight(PrintableName(outcome.copy_name, io.out_terminal), name_width + 2) +
                 "copied\n";
    } else {
      // The copy's name is made printable for the error stream's terminal here and for the
      // output's in the listing, as either one may be redirected alone.
      Complain(io, outcome.name,
               "NOT COPIED to " + PrintableName(outcome.copy_name, io.err_terminal) + ": " +
                   outcome.reason);
    }
  }
  io.out << listing;
  return result.all_copied() ? kSuccess : kFailed;
}

int NewPlane(const std::string& from_name, const std::string& made_name,
             const std::optional<std::string>& plane_name, Output io) {
  // Splits at the last slash: "planes/JET.AIR" gives "planes" and "JET.AIR", and a bare "JET.AIR"
  // gives ".". A slash at the very start needs its own case, since cutting before it would leave
  // an empty directory name.
  const std::size_t slash = made_name.rfind('/');
  const std::string directory = slash == std::string::npos ? "."
                                : slash == 0               ? "/"
                                                           : made_name.substr(0, slash);
  const std::string base = slash == std::string::npos ? made_name : made_name.substr(slash + 1);
  if (!files::IsDosAircraftName(base)) {
    Complain(io, made_name,
             "not a name the simulator takes: 1 to 8 letters, digits or !#$%&'()-@^_`{}~, "
             "then .AIR");
    return kTrouble;
  }
  // The simulator looks for a reference file, which should be the plane's own file name.
  std::string reference = base;
  // The cast matters: toupper is undefined for a negative char other than EOF. Only the reference
  // is put in capitals; the new file keeps the name as typed.
  for (char& ch : reference) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // Written as NAME=VALUE so that Check applies the same rules as for set. When no plane name is
  // given there is no assignment for it, and the copy keeps the source's.
  std::vector<std::string> arguments = {"reference-file=" + reference};
  if (plane_name) arguments.push_back("plane-name=" + *plane_name);
  std::vector<Assignment> assignments;
  for (const std::string& argument : arguments) {
    std::optional<Assignment> checked = Check(argument, io);
    if (!checked) return kTrouble;
    assignments.push_back(std::move(*checked));
  }

  air::AirFile from;
  if (!Open(from, from_name, air::OpenMode::ReadExisting, io)) return kTrouble;
  std::vector<files::Patch> patches;
  try {
    for (const Assignment& assignment : assignments) {
      // Offsets found in the source hold for the new file too, since it begins as a copy of the
      // same bytes.
      files::Patch patch{air::FieldOffset(from, assignment.field->field),
                         Planned(assignment).bytes};
      // Tested before CopyToNewFile is called, so a source that is too short leaves no new file
      // behind.
      if (patch.offset + static_cast<std::int64_t>(patch.bytes.size()) > from.size()) {
        Complain(io, from_name, EndsBefore(from.size(), assignment.field->name));
        return kTrouble;
      }
      patches.push_back(std::move(patch));
    }
  } catch (const air::Failure& failure) {
    Complain(io, from_name, Reason(failure));
    return kTrouble;
  }
  files::RemoveTemporaryFileOnSignals();
  // The copy is made from the descriptor already open, so it comes from the file that was just
  // measured even if its name now leads to another.
  const files::NewFile made = files::CopyToNewFile(from.descriptor(), directory, base, patches);
  if (made.made) return kSuccess;
  Complain(io, made_name, made.reason);
  // A refusal to make the file counts as trouble with the request, and other failures as kFailed.
  return made.refused ? kTrouble : kFailed;
}

int CopyValues(const std::string& from_name, const std::string& to_name,
               const std::vector<std::string>& names, Output io) {
  // An unknown name leaves a null pointer in this list, but the function returns on `refused`
  // before the pointers are used.
  std::vector<const NamedField*> fields;
  bool refused = false;
  for (const std::string& name : names) {
    fields.push_back(FindField(name));
    if (fields.back() == nullptr) {
      Complain(io, name, kNoSuchField);
      refused = true;
    }
  }
  if (refused) return kTrouble;
  if (names.empty()) {
    // A variant keeps its own name and reference file.
    for (const NamedField& named : NamedFields()) {
      // There is no filter by plane here: apart from these two, all the catalogue's fields are
      // copied.
      if (named.name != "plane-name" && named.name != "reference-file") fields.push_back(&named);
    }
  }
  air::AirFile from;
  air::AirFile to;
  // The source is opened first, so the target is not opened for writing when the source cannot be
  // read.
  if (!Open(from, from_name, air::OpenMode::ReadExisting, io) ||
      !Open(to, to_name, air::OpenMode::UpdateExisting, io)) {
    return kTrouble;
  }
  std::vector<FieldBytes> writes;
  try {
    for (const NamedField* field : fields) {
      // Read at FROM's layout here, written at TO's by WriteFields: the two may differ.
      const int extent = air::Extent(field->field);
      std::string bytes = from.read_text(air::FieldOffset(from, field->field), extent);
      // read_text can return fewer bytes than asked for at the file's end. Such a field is
      // refused, as a partial value would otherwise reach the target. All the reading is done
      // before WriteFields, so trouble with the source leaves the target untouched.
      if (bytes.size() < static_cast<std::size_t>(extent)) {
        Complain(io, from_name, EndsBefore(from.size(), field->name));
        return kTrouble;
      }
      writes.push_back({field->name, field->field, std::move(bytes)});
    }
  } catch (const air::Failure& failure) {
    Complain(io, from_name, Reason(failure));
    return kTrouble;
  }
  return WriteFields(to, to_name, writes, io);
}

int ApplyValues(const std::string& file_name, const std::string& json_name, bool dry_run,
                Output io) {
  const std::string source = json_name == "-" ? "standard input" : json_name;
  std::string error;
  const std::string json = ReadInput(json_name, io.in, error);
  if (!error.empty()) {
    Complain(io, source, error);
    return kTrouble;
  }
  const PlaneDocument document = ReadPlaneDocument(json);
  if (!document.ok()) {
    Complain(io, source, document.error);
    return kTrouble;
  }
  // Every value is checked as set checks it before the file is touched at all.
  std::vector<Assignment> assignments;
  bool refused = false;
  for (const DocumentValue& value : document.values) {
    // Looked up ahead of Check because the JSON type must suit the field's kind: a text takes only
    // a string, a number takes a number or a string. So 5 is refused for a text, while "5" goes on
    // to Check for a number. The pair is then joined as NAME=VALUE, which relies on field names
    // holding no '='.
    const NamedField* field = FindField(value.name);
    if (field == nullptr) {
      Complain(io, value.name, kNoSuchField);
      refused = true;
    } else if (value.kind == DocumentValue::Kind::Other ||
               (air::IsText(field->field.kind) && value.kind != DocumentValue::Kind::String)) {
      Complain(io, value.name + "=" + value.value,
               air::IsText(field->field.kind) ? "a text is given as a JSON string"
                                              : "a number is given as a JSON number or string");
      refused = true;
    } else if (std::optional<Assignment> checked = Check(value.name + "=" + value.value, io)) {
      assignments.push_back(std::move(*checked));
    } else {
      refused = true;
    }
  }
  if (refused) return kTrouble;

  air::AirFile file;
  // A dry run opens the file for reading only, so it also works on one that may not be written.
  if (!Open(file, file_name, dry_run ? air::OpenMode::ReadExisting : air::OpenMode::UpdateExisting,
            io)) {
    return kTrouble;
  }
  std::vector<FieldBytes> writes;
  writes.reserve(assignments.size());
  for (const Assignment& assignment : assignments) writes.push_back(Planned(assignment));
  if (!dry_run) return WriteFields(file, file_name, writes, io);
  try {
    // The whole preview is made before any of it is printed, so a refusal or a failed read prints
    // no lines. When nothing would change the output is empty and the status is still kSuccess.
    const Preview preview = Changes(file, writes);
    if (!preview.refusal.empty()) {
      Complain(io, file_name, preview.refusal);
      return kTrouble;
    }
    io.out << preview.listing;
  } catch (const air::Failure& failure) {
    Complain(io, file_name, Reason(failure));
    return kTrouble;
  }
  return kSuccess;
}

}  // namespace veldanor::cli
