#include "app/focus_hint.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "air/conversions.hpp"
#include "air/failure.hpp"
#include "air/field_names.hpp"
#include "air/inspection.hpp"
#include "text/cp437.hpp"
#include "text/utf8.hpp"

namespace veldanor::app {

namespace {

using screens::FormId;

// A description would crowd out the rest of the line.
constexpr std::size_t kLongestBackupText = 24;

constexpr FormId kPlanePickers[] = {FormId::thst, FormId::Hpwr, FormId::Cols, FormId::text};

// The field's value as its box or label shows it; a text without its NUL room.
std::string Shown(const air::Field& field, std::string_view bytes) {
  if (air::IsText(field.kind)) return text::Cp437ToUtf8(air::BeforeNulRoom(bytes));
  std::string caption = air::WordToText(air::ValueIn(field, bytes));
  if (caption.starts_with(' ')) caption.erase(0, 1);
  return caption;
}

std::string Shortened(const std::string& shown) {
  const std::u32string characters = text::DecodeUtf8Text(shown);
  if (characters.size() <= kLongestBackupText) return shown;
  return text::Utf8(characters.substr(0, kLongestBackupText - 3)) + "...";
}

// The field's command-line name; of the names of bytes that several planes share, the one of
// the plane the file looks made from.
std::string NameOf(const air::Field& field, const std::vector<air::BasePlane>& planes) {
  const std::vector<const air::NamedField*> names = air::NamesOf(field);
  if (names.empty()) return {};
  const auto mine = std::find_if(names.begin(), names.end(), [&planes](const auto* named) {
    return named->planes.empty() || air::IsOfPlanes(*named, planes);
  });
  return (mine != names.end() ? *mine : names.front())->name;
}

std::string PlaneLabels(const std::vector<air::BasePlane>& planes) {
  std::string labels;
  for (const air::BasePlane plane : planes) {
    for (const air::StockPlane& stock : air::kStockPlanes) {
      if (stock.plane == plane) labels += (labels.empty() ? "" : ", ") + std::string(stock.label);
    }
  }
  return labels;
}

// Read once for each showing of the screen and each change of the file, not at every frame.
const std::vector<air::BasePlane>& LooksMadeFrom(Program& program, const forms::Form& form) {
  std::optional<Program::MadeFrom>& seen = program.made_from;
  const std::uint64_t changes = program.file.changes();
  if (!seen || seen->form != &form || seen->changes != changes) {
    seen =
        Program::MadeFrom{&form, changes, air::LooksMadeFrom(air::FileImage::Read(program.file))};
  }
  return seen->planes;
}

}  // namespace

std::string FocusHint(Program& program) {
  if (!program.file.is_open()) {
    program.backup.forget();
    return {};
  }
  const forms::Form* form = program.app.active();
  // A frame of another screen forgets the plane, so that the screen is read anew once back.
  if (program.made_from && program.made_from->form != form) program.made_from.reset();
  if (form == nullptr) return {};
  const forms::Control* control = form->focused();
  const air::Field* field = control != nullptr ? program.screens.field_of(*control) : nullptr;
  const bool picker = std::any_of(std::begin(kPlanePickers), std::end(kPlanePickers),
                                  [&](FormId id) { return form == &program.screens.form(id); });
  if (field == nullptr && !picker) return {};

  // The file is read only where the answer needs it, so that a frame in most boxes costs no
  // file call at all.
  std::vector<std::string> parts;
  try {
    std::vector<air::BasePlane> planes;
    if (picker || (field != nullptr && air::NamesOf(*field).size() > 1)) {
      planes = LooksMadeFrom(program, *form);
    }
    if (field != nullptr) {
      parts.push_back(NameOf(*field, planes));
      if (const air::FileImage* backup = program.backup.of(program.file)) {
        const std::string was = Shown(*field, backup->extent(*field));
        const std::string now = Shown(
            *field,
            program.file.read_text(air::FieldOffset(program.file, *field), air::Extent(*field)));
        if (was != now) parts.push_back("backup: " + Shortened(was));
      }
    }
    if (picker && !planes.empty()) parts.push_back("looks made from: " + PlaneLabels(planes));
  } catch (const air::Failure&) {
    return {};  // the screens meet the failure themselves
  }
  std::string hint;
  for (const std::string& part : parts) hint += (hint.empty() ? "" : "  ") + part;
  return hint;
}

}  // namespace veldanor::app
