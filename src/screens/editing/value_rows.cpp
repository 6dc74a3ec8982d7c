#include "screens/editing/value_rows.hpp"

#include <memory>
#include <vector>

#include "air/conversions.hpp"

namespace veldanor::screens {

void LoadValueRows(forms::Form& form, Screens& screens, std::span<const ValueRow> rows) {
  for (const ValueRow& row : rows) {
    form.label(row.label).caption = air::WordToText(air::ReadValue(screens.file, row.field));
  }
}

void WireValueRows(forms::Form& form, Screens& screens, std::span<const ValueRow> rows) {
  // The handlers outlive the caller's span, so they keep their own copy of the table.
  auto owned = std::make_shared<const std::vector<ValueRow>>(rows.begin(), rows.end());
  auto load = [&form, &screens, owned] { LoadValueRows(form, screens, *owned); };
  form.on_load = load;
  form.on_show_again = load;
  form.on_reread = load;

  for (const ValueRow& row : *owned) {
    forms::TextBox& box = form.text_box(row.box);
    forms::Label& label = form.label(row.label);
    screens.declare_field(box, row.field);
    // A text that does not convert would end the whole program half-way through typing a
    // number, so the keystroke that makes one is refused instead.
    box.check = [&screens](std::string_view candidate) -> forms::Refusal {
      if (forms::Refusal gone = screens.file_gone()) return gone;
      air::Conversion conversion = air::TryTextToWord(candidate);
      if (conversion.ok()) return std::nullopt;
      return std::move(conversion.reason);
    };
    box.on_change = [&screens, &box, &label, &field = row.field] {
      // Only texts that convert get this far; one that does not still fails through the
      // handler runner rather than writing a made-up value.
      const std::int16_t value = air::TextToWord(box.text());
      air::WriteValue(screens.file, field, value);
      label.caption = air::WordToText(value);
    };
  }
}

}  // namespace veldanor::screens
