/*
 * Builds the forms once, each stored at the index of its FormId for show() to look up, and keeps
 * beside them the catalogue fields of the boxes and the check for a vanished file.
 */
#include "screens/screens.hpp"

#include <utility>

namespace veldanor::screens {

Screens::Screens(forms::Application& application, air::AirFile& air_file)
    : app(application), file(air_file) {
  Testform start = MakeTestform(*this);
  start_lists_.emplace(start.lists);
  forms_[0] = std::move(start.form);
  app.add(*forms_[0]);
  using Maker = std::unique_ptr<forms::Form> (*)(Screens&);
  // After the start screen, in the fixed order.
  static constexpr std::array<Maker, kFormCount - 1> kMakers{
      MakeChpar, MakeEngs, MakeFuel,  MakeAcpr, MakeCosu, MakeManu, MakeThst,  MakeHpwr, MakeCols,
      MakeClrs,  MakeD9,   MakeSp,    MakeCa,   MakeCe0,  MakeCea,  MakeLea,   MakeLe0,  MakeCopy,
      MakeChcop, MakeMade, MakeThelp, MakeText, MakeLe5a, MakeSo50, MakeDc50,  MakeDc5a, MakeLe50,
      MakeSa50,  MakeSa5a, MakeSo5a,  MakeAd,   MakeCe5a, MakeCe50, MakeKbdhlp};
  // kMakers has no entry for the start screen, so form i comes from entry i - 1: FormId::D9 is 11
  // and MakeD9 stands at 10. A new form must take the same place in both lists.
  for (int i = 1; i < kFormCount; ++i) {
    forms_[i] = kMakers[i - 1](*this);
    app.add(*forms_[i]);
  }
}

void Screens::declare_field(const forms::Control& box, const air::Field& field) {
  box_fields_.emplace_back(&box, field);
}

// Matches by address; the pointer returned leads into box_fields_, so it holds only until the next
// declare_field.
const air::Field* Screens::field_of(const forms::Control& control) const {
  for (const auto& [box, field] : box_fields_) {
    if (box == &control) return &field;
  }
  return nullptr;
}

void Screens::show(FormId id) {
  app.show(form(id));
  if (forms::Refusal gone = file_gone()) app.tell(std::move(*gone));
}

forms::Refusal Screens::file_gone() const {
  if (!file.is_open() || file.still_at_its_name()) return std::nullopt;
  return "the file was deleted or replaced outside the editor";
}

}  // namespace veldanor::screens
