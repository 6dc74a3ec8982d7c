/*
 * Turns values into a field's stored bytes and writes a list of such fields so that a failure part
 * way is undone. WordFieldBytes and TextFieldBytes produce whole extents, the only length
 * WriteAllOrNothing accepts. That function first builds a plan holding each field's place and old
 * bytes, and only then writes. If a write or the flush fails, PutBack goes through the same plan,
 * and the result carries both the failure and what became of the old values. WriteFields turns
 * that result into a message and an exit status.
 */
#include "cli/field_writes.hpp"

#include <algorithm>
#include <csignal>
#include <optional>
#include <stdexcept>

#include "air/failure.hpp"
#include "cli/values.hpp"
#include "files/error_text.hpp"
#include "files/signals_held.hpp"

namespace veldanor::cli {

namespace {

// A nonzero error is a system error number and gets the system's words; with zero, the failure's
// own message is all there is.
std::string Reason(const air::Failure& failure) {
  return failure.error != 0 ? files::ErrorText(failure.error) : failure.message;
}

// Low byte first: 0x1234 is stored as 34 12. The caller must have made room for both bytes, as
// nothing is appended.
void PutWordAt(std::string& bytes, std::size_t at, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  bytes[at] = static_cast<char>(bits & 0xFF);
  bytes[at + 1] = static_cast<char>(bits >> 8);
}

// A field of the list where the file has it, and what it held before the first write.
struct Planned {
  // Points into the caller's list, which must therefore outlive the plan.
  const FieldBytes* write;
  // The place in this file, with the layout shift already added where the field needs it.
  std::int64_t offset;
  std::string before;
};

// The fields' names, each once, as "a", "a and b", "a, b and c".
struct NameList {
  std::string text;
  std::size_t count = 0;
};
NameList Names(const std::vector<const FieldBytes*>& fields) {
  std::vector<std::string_view> names;
  for (const FieldBytes* field : fields) {
    // Keeps the order of first appearance, so a field written twice is named once in the message.
    if (std::find(names.begin(), names.end(), field->name) == names.end())
      names.push_back(field->name);
  }
  NameList list{{}, names.size()};
  for (std::size_t i = 0; i < names.size(); ++i) {
    // With three names, the second is preceded by a comma and the last by "and".
    if (i > 0) list.text += i + 1 == names.size() ? " and " : ", ";
    list.text += names[i];
  }
  return list;
}

// Puts back what the first `written` fields replaced, last first, and flushes. Empty when the
// file is as it was; else why not, naming the fields that still hold new bytes.
std::string PutBack(air::AirFile& file, const std::vector<Planned>& plan, std::size_t written) {
  std::optional<air::Failure> write_trouble;
  // Goes on after a failure, so that one field that cannot be restored does not keep the others
  // from it. Overlapping fields are no problem: every old value was read before the first write.
  for (std::size_t i = written; i-- > 0;) {
    try {
      file.write_text(plan[i].offset, plan[i].before);
    } catch (const air::Failure& failure) {
      if (!write_trouble) write_trouble = failure;
    }
  }
  std::optional<air::Failure> flush_trouble;
  try {
    file.flush();
  } catch (const air::Failure& failure) {
    flush_trouble = failure;
  }
  if (!write_trouble && !flush_trouble) return {};
  // What the file holds now decides, not which call failed: a write refused as a whole changed
  // nothing, and a field written twice is put back by either of its writes.
  std::vector<const FieldBytes*> changed;
  for (std::size_t i = 0; i < written; ++i) {
    // Stays false when the read fails or comes back short, so a field that cannot be confirmed
    // counts as changed.
    bool same = false;
    try {
      same =
          file.read_text(plan[i].offset, static_cast<int>(plan[i].before.size())) == plan[i].before;
    } catch (const air::Failure&) {
    }
    if (!same) changed.push_back(plan[i].write);
  }
  // At least one of the two failures is set here, since the function has already returned when
  // there was neither.
  if (!changed.empty()) {
    const NameList names = Names(changed);
    return "putting back failed too (" + Reason(write_trouble ? *write_trouble : *flush_trouble) +
           "), so " + names.text + (names.count == 1 ? " holds its new value" : " hold new values");
  }
  if (flush_trouble)
    return "the old values were put back, but the flush failed too (" + Reason(*flush_trouble) +
           ")";
  // A write failed, yet every field reads back as before and the flush worked, so the file is as
  // it was.
  return {};
}

}  // namespace

std::string WordFieldBytes(const air::Field& field, std::int16_t shown) {
  if (air::IsText(field.kind))
    throw std::invalid_argument("not a word field: " + std::string(field.name));
  std::string bytes(static_cast<std::size_t>(air::Extent(field)), '\0');
  const std::int16_t stored =
      field.kind == air::FieldKind::ColourWord ? air::ColourToStored(shown) : shown;
  PutWordAt(bytes, 0, stored);
  // The second word's index is its distance from the first, because the bytes start at the field's
  // own offset.
  if (field.kind == air::FieldKind::VariantPair)
    PutWordAt(bytes, static_cast<std::size_t>(field.second_offset - field.offset), stored);
  return bytes;
}

std::string TextFieldBytes(const air::Field& field, std::string_view text) {
  if (!air::IsText(field.kind) || text.size() > static_cast<std::size_t>(field.width))
    throw std::invalid_argument("no text of " + std::string(field.name) + ": " +
                                std::to_string(text.size()) + " bytes");
  std::string bytes(text);
  // Pads a short text with NULs; one that fills the width exactly has no NUL after it.
  bytes.resize(static_cast<std::size_t>(field.width), '\0');
  return bytes;
}

FieldWritesResult WriteAllOrNothing(air::AirFile& file, const std::vector<FieldBytes>& writes) {
  using Outcome = FieldWritesResult::Outcome;
  FieldWritesResult result;
  std::vector<Planned> plan;
  // Names the field in the message of a failed read; still null while the layout and the size are
  // read, when no field is to blame.
  const FieldBytes* reading = nullptr;
  try {
    // Taken once, before anything is written, so that every offset rests on the same layout.
    const int shift = file.layout_shift();
    const std::int64_t length = file.size();
    for (const FieldBytes& write : writes) {
      const int extent = air::Extent(write.field);
      // Fewer bytes would leave part of the old value in place, and more would run into whatever
      // follows the field.
      if (write.bytes.size() != static_cast<std::size_t>(extent))
        throw std::invalid_argument("wrong number of bytes for " + write.name);
      const std::int64_t offset =
          write.field.offset + (air::IsVariant(write.field.kind) ? shift : 0);
      reading = &write;
      std::string before = file.read_text(offset, extent);
      // A two-byte field at offset 32 in a file of 33 bytes reads back one byte and is refused
      // with "ends at byte 33".
      if (before.size() < static_cast<std::size_t>(extent)) {
        // Also a file cut shorter since its length was read.
        const std::int64_t end =
            offset + extent > length ? length : offset + static_cast<std::int64_t>(before.size());
        file.close();
        return {Outcome::Untouched,
                "the file ends at byte " + std::to_string(end) + ", before " + write.name};
      }
      plan.push_back({&write, offset, std::move(before)});
    }
  } catch (const air::Failure& failure) {
    file.close();
    return {
        Outcome::Untouched,
        (reading != nullptr ? "reading " + reading->name + ": " : std::string()) + Reason(failure)};
  }

  // With the signal ignored, a write past the limit returns an error that can be undone, instead
  // of ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  {
    const files::SignalsHeld held;
    std::size_t written = 0;
    std::string step = "flushing";
    try {
      for (const Planned& planned : plan) {
        step = "writing " + planned.write->name;
        ++written;  // a failed write may still have changed part of the field
        file.write_text(planned.offset, planned.write->bytes);
      }
      step = "flushing";
      file.flush();
    } catch (const air::Failure& failure) {
      // Runs while signals are still held. The count includes the write that failed: if the third
      // fails, three fields are put back.
      const std::string put_back = PutBack(file, plan, written);
      result = {Outcome::Failed,
                step + ": " + Reason(failure) + "; " +
                    (put_back.empty() ? "the file was put back as it was" : put_back)};
    }
  }
  try {
    file.close_checked();
  } catch (const air::Failure& failure) {
    // A close that fails after an earlier failure does not replace that first reason.
    if (result.outcome == Outcome::Written)
      result = {Outcome::Failed, "closing: " + Reason(failure)};
  }
  return result;
}

int WriteFields(air::AirFile& file, const std::string& file_name,
                const std::vector<FieldBytes>& writes, const Output& io) {
  const FieldWritesResult result = WriteAllOrNothing(file, writes);
  if (result.outcome == FieldWritesResult::Outcome::Written) return kSuccess;
  io.err << "veldanor: " << PrintableName(file_name) << ": " << result.reason << "\n";
  return result.outcome == FieldWritesResult::Outcome::Untouched ? kTrouble : kFailed;
}

}  // namespace veldanor::cli
