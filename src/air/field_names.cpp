#include "air/field_names.hpp"

#include <algorithm>
#include <cctype>

namespace veldanor::air {

namespace {

char Lower(char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); }

// "MainTankCapacity" -> "main-tank-capacity"; only the catalogue name's first word counts,
// the rest ("EngineThrust FS5.0a Learjet") names the plane, which goes after the colon.
std::string Hyphenated(std::string_view catalogue_name) {
  const std::string_view word = catalogue_name.substr(0, catalogue_name.find(' '));
  std::string name;
  for (const char ch : word) {
    if (std::isupper(static_cast<unsigned char>(ch)) && !name.empty()) name += '-';
    name += Lower(ch);
  }
  return name;
}

// "Fus Bot/Stbs/Nose Gr" -> "fus-bot-stbs-nose-gr", "Tail Triang." -> "tail-triang": letters
// and digits stay, every run of anything else is one hyphen between them.
std::string Slug(std::string_view words) {
  std::string slug;
  bool gap = false;
  for (const char ch : words) {
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      if (gap && !slug.empty()) slug += '-';
      slug += Lower(ch);
      gap = false;
    } else {
      gap = true;
    }
  }
  return slug;
}

// The names that share both their meaning and their bytes list each other's planes: the
// FS5.0 Learjet's thrust is the FS5.0 DC-9's, and one DC-9 colour serves both versions.
void ShareStockPlanes(std::vector<NamedField>& fields) {
  const std::vector<NamedField> own = fields;  // one plane each
  for (NamedField& field : fields) {
    if (field.planes.empty()) continue;
    const std::string meaning = field.name.substr(0, field.name.find(':') + 1);
    field.planes.clear();
    for (const NamedField& other : own) {
      if (!other.planes.empty() && other.field.offset == field.field.offset &&
          other.name.starts_with(meaning)) {
        field.planes.push_back(other.planes.front());
      }
    }
  }
}

std::vector<NamedField> MakeNamedFields() {
  std::vector<NamedField> fields;
  const auto plane_independent = [&fields](std::span<const Field> catalogue) {
    for (const Field& field : catalogue) {
      if (IsVariant(field.kind)) fields.push_back({Hyphenated(field.name), field, {}});
    }
  };
  const auto by_plane = [&fields](std::string_view meaning, BasePlane plane, const Field& field) {
    fields.push_back({std::string(meaning) + ":" + PlaneName(plane), field, {plane}});
  };
  plane_independent(AllWordFields());
  plane_independent(AllTextFields());
  for (const PlaneField& thrust : kEngineThrusts) {
    by_plane(Hyphenated(thrust.field.name), thrust.plane, thrust.field);
  }
  for (const PlaneField& power : kEngineHorsepowers) {
    by_plane(Hyphenated(power.field.name), power.plane, power.field);
  }
  for (const PaintColour& paint : kPaintColours) {
    for (const ColourFormPlane& served : kColourFormPlanes) {
      if (served.form == paint.form) {
        by_plane("colour-" + Slug(paint.surface), served.plane, paint.field);
      }
    }
  }
  for (const PlaneDescription& description : kPlaneDescriptions) {
    by_plane("description", description.plane, description.field);
  }
  ShareStockPlanes(fields);
  return fields;
}

}  // namespace

std::span<const NamedField> NamedFields() {
  static const std::vector<NamedField> fields = MakeNamedFields();
  return fields;
}

const NamedField* FindField(std::string_view name) {
  const auto fields = NamedFields();
  const auto found = std::find_if(fields.begin(), fields.end(),
                                  [name](const NamedField& field) { return field.name == name; });
  return found == fields.end() ? nullptr : &*found;
}

std::vector<const NamedField*> NamesOf(const Field& field) {
  std::vector<const NamedField*> names;
  for (const NamedField& named : NamedFields()) {
    if (named.field.name == field.name) names.push_back(&named);
  }
  return names;
}

std::string PlaneName(BasePlane plane) {
  const auto found = std::find_if(kStockPlanes.begin(), kStockPlanes.end(),
                                  [plane](const StockPlane& s) { return s.plane == plane; });
  std::string name;
  for (const char ch : found->label) name += ch == ' ' ? '-' : Lower(ch);
  return name;
}

}  // namespace veldanor::air
