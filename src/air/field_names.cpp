/*
 * Builds the list of names under which scripts address the catalogue's fields, and answers lookups
 * in it. The first call of NamedFields runs MakeNamedFields, which walks the catalogue's tables,
 * forms a name for each field it takes and has Describe fill in label and unit. ShareStockPlanes
 * then goes over the finished list and widens the plane lists of entries that stand for the same
 * bytes. FindField and NamesOf hand out pointers into that one list, which is not changed
 * afterwards.
 */
#include "air/field_names.hpp"

#include <algorithm>
#include <cctype>

namespace veldanor::air {

namespace {

// The inner cast matters: std::tolower is undefined for negative values, which a char above 0x7F
// can have.
char Lower(char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); }

// "MainTankCapacity" -> "main-tank-capacity"; only the catalogue name's first word counts,
// the rest ("EngineThrust FS5.0a Learjet") names the plane, which goes after the colon.
std::string Hyphenated(std::string_view catalogue_name) {
  const std::string_view word = catalogue_name.substr(0, catalogue_name.find(' '));
  std::string name;
  for (const char ch : word) {
    // A leading capital gets no hyphen, but each later one does, even right after another: "ABc"
    // becomes "a-bc".
    if (std::isupper(static_cast<unsigned char>(ch)) && !name.empty()) name += '-';
    name += Lower(ch);
  }
  return name;
}

// "Fus Bot/Stbs/Nose Gr" -> "fus-bot-stbs-nose-gr", "Tail Triang." -> "tail-triang": letters
// and digits stay, every run of anything else is one hyphen between them.
std::string Slug(std::string_view words) {
  std::string slug;
  // A separator is only remembered here and written when the next letter or digit arrives, so
  // leading and trailing punctuation leaves no hyphen.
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
  // The loop below clears and refills the plane lists, so it has to read each entry's original
  // plane from this copy.
  const std::vector<NamedField> own = fields;  // one plane each
  for (NamedField& field : fields) {
    if (field.planes.empty()) continue;
    // The colon stays in the prefix so that one meaning cannot match a longer one that merely
    // begins with it.
    const std::string meaning = field.name.substr(0, field.name.find(':') + 1);
    field.planes.clear();
    for (const NamedField& other : own) {
      if (!other.planes.empty() && other.field.offset == field.field.offset &&
          other.name.starts_with(meaning)) {
        // An entry also matches itself, so its own plane returns to the list, though not
        // necessarily at the front.
        field.planes.push_back(other.planes.front());
      }
    }
  }
}

struct Label {
  std::string_view name;  // before the colon
  std::string_view meaning;
  std::string_view unit;
};
// The screens' captions for each kind of field, their punctuation and hints left out.
constexpr Label kLabels[] = {
    {"engine-count", "Number of Engines", ""},
    {"overspeed-warning", "Overspeed Warning", ""},
    {"main-tank-capacity", "Main Tanks (Each of 2)", "gallons"},
    {"aux-tank-capacity", "Aux Tanks (Each of 2)", "gallons"},
    {"gear-type", "Landing Gear (0=fixed gear, 256=retractable)", ""},
    {"dry-weight", "Dry Weight", "lbs"},
    {"wing-area", "Wing Area", "sq ft"},
    {"crash-resistance", "Crash Resistance", "x100 ft/min"},
    {"flaps-drag", "Flaps Drag", ""},
    {"flaps-lift", "Flaps Lift", ""},
    {"spoiler-drag", "Spoiler Drag", ""},
    {"gear-drag", "Gear Drag", ""},
    {"roll-rate", "Roll Rate", ""},
    {"pitch-rate", "Pitch Rate", ""},
    {"yaw-rate", "Yaw Rate", ""},
    {"plane-name", "Plane Name", ""},
    {"reference-file", "Reference File", ""},
    {"engine-thrust", "Thrust", ""},
    {"engine-horsepower", "Horsepower", ""},
    {"description", "Plane Description", ""},
};

std::string PlaneLabel(BasePlane plane) {
  // The plane must be listed in kStockPlanes, because the search result is read directly.
  const auto found = std::find_if(kStockPlanes.begin(), kStockPlanes.end(),
                                  [plane](const StockPlane& s) { return s.plane == plane; });
  return std::string(found->label);
}

// The field's label on its screen, and for a plane's own field that plane's label after it.
void Describe(NamedField& field, std::string_view surface) {
  // A name without a colon is its own kind: find gives npos, and substr then takes everything.
  const std::string_view kind = std::string_view(field.name).substr(0, field.name.find(':'));
  for (const Label& label : kLabels) {
    if (label.name == kind) {
      field.meaning = label.meaning;
      field.unit = label.unit;
    }
  }
  // Colour names have no row in kLabels, so their label comes from the surface instead.
  if (!surface.empty()) field.meaning = "Colour of " + std::string(surface);
  if (!field.planes.empty()) field.meaning += ", " + PlaneLabel(field.planes.front());
}

std::vector<NamedField> MakeNamedFields() {
  std::vector<NamedField> fields;
  const auto plane_independent = [&fields](std::span<const Field> catalogue) {
    for (const Field& field : catalogue) {
      // Names made here carry no plane, and their empty plane list means every plane.
      if (!IsVariant(field.kind)) continue;
      fields.push_back({Hyphenated(field.name), field, {}, {}, {}});
      Describe(fields.back(), {});
    }
  };
  const auto by_plane = [&fields](std::string_view meaning, BasePlane plane, const Field& field,
                                  std::string_view surface = {}) {
    fields.push_back({std::string(meaning) + ":" + PlaneName(plane), field, {plane}, {}, {}});
    // Describe works on the entry just added, before another push_back can move the vector's
    // elements.
    Describe(fields.back(), surface);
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
    for (const StockPlane& stock : kStockPlanes) {
      // One paint colour yields an entry for each stock plane it contains, all with the same field
      // but with different names.
      if (paint.planes.contains(stock.plane)) {
        by_plane("colour-" + Slug(paint.surface), stock.plane, paint.field, paint.surface);
      }
    }
  }
  for (const PlaneDescription& description : kPlaneDescriptions) {
    by_plane("description", description.plane, description.field);
  }
  // Sharing must come last: it needs every entry present, and Describe takes the label from
  // planes.front(), which is sure to be the entry's own plane only until the lists are merged.
  ShareStockPlanes(fields);
  return fields;
}

}  // namespace

std::span<const NamedField> NamedFields() {
  // Built on the first call and kept until the program ends, so spans and pointers into it stay
  // valid between calls.
  static const std::vector<NamedField> fields = MakeNamedFields();
  return fields;
}

const NamedField* FindField(std::string_view name) {
  const auto fields = NamedFields();
  const auto found = std::find_if(fields.begin(), fields.end(),
                                  [name](const NamedField& field) { return field.name == name; });
  return found == fields.end() ? nullptr : &*found;
}

// Matches by catalogue name, not by offset: a colour used by two planes gives two results, while a
// field at the same offset under another catalogue name is not included.
std::vector<const NamedField*> NamesOf(const Field& field) {
  std::vector<const NamedField*> names;
  for (const NamedField& named : NamedFields()) {
    if (named.field.name == field.name) names.push_back(&named);
  }
  return names;
}

std::optional<BasePlane> FindPlane(std::string_view name) {
  for (const StockPlane& stock : kStockPlanes) {
    if (PlaneName(stock.plane) == name) return stock.plane;
  }
  return std::nullopt;
}

// Goes by the merged plane list rather than the name's ending, so a field named for one plane can
// be held for another that shares its bytes.
bool HeldFor(const NamedField& field, std::optional<BasePlane> plane) {
  return !plane || field.planes.empty() ||
         std::find(field.planes.begin(), field.planes.end(), *plane) != field.planes.end();
}

// Only spaces become hyphens; dots and existing hyphens stay, unlike in Slug, so "5.0" keeps its
// dot.
std::string PlaneName(BasePlane plane) {
  std::string name;
  for (const char ch : PlaneLabel(plane)) name += ch == ' ' ? '-' : Lower(ch);
  return name;
}

}  // namespace veldanor::air
