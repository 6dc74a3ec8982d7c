/*
 * Parses a JSON text into a list of names and values, or into one error message. A parser callback
 * notes repeated keys while the text is read, then ReadPlaneDocument picks the form by the keys of
 * the outer object. Each form ends in AddValue, which refuses a second use of a name and records
 * the value as text with its kind. The readers stop at the first error, and values gathered before
 * it are thrown away.
 */
#include "cli/plane_document.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "cli/values.hpp"

namespace veldanor::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kShapes =
    "neither what 'veldanor show --json' prints nor an object of names and values";

// "line 2, column 7" of the byte that the parser stopped at (counted from 1).
std::string Position(std::string_view json, std::size_t byte) {
  const std::string_view before = json.substr(0, std::min(byte > 0 ? byte - 1 : 0, json.size()));
  const std::size_t line =
      1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t line_start = before.rfind('\n');
  const std::size_t column =
      before.size() - (line_start == std::string_view::npos ? 0 : line_start + 1) + 1;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The parser's own words without its exception's name and its count of the position.
std::string ParserReason(const std::string& what) {
  // The search for the colon starts at the parser's own "column", so that the position goes with
  // the text before it. A message without a position is cut at its first colon.
  const std::size_t column = what.find("column ");
  const std::size_t colon = what.find(": ", column == std::string::npos ? 0 : column);
  return PrintableName(colon == std::string::npos ? what : what.substr(colon + 2));
}

bool AddValue(PlaneDocument& document, std::set<std::string>& named, const std::string& name,
              const Json& value) {
  // The callback sees only keys repeated within one object; two entries of a "fields" array with
  // the same name are caught here.
  if (!named.insert(name).second) {
    document.error = PrintableName(name) + ": named twice";
    return false;
  }
  using Kind = DocumentValue::Kind;
  if (value.is_string()) {
    document.values.push_back({name, value.get<std::string>(), Kind::String});
  } else {
    // Other values are kept as JSON text, so 2 becomes "2" and true becomes "true". The kind still
    // tells the number 2 from the string "2".
    document.values.push_back({name, value.dump(), value.is_number() ? Kind::Number : Kind::Other});
  }
  return true;
}

// The fields of what show --json prints, by their names and values.
void ReadShown(const Json& shown, PlaneDocument& document) {
  for (const auto& [key, value] : shown.items()) {
    if (key != "file" && key != "layout_code" && key != "fields") {
      document.error = PrintableName(key) + ": " + std::string(kShapes);
      return;
    }
  }
  // The key must exist, as a const object cannot add it; the caller has checked that.
  const Json& fields = shown["fields"];
  if (!fields.is_array()) {
    document.error = "fields: not an array";
    return;
  }
  std::set<std::string> named;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Json& field = fields[i];
    const std::string where = "fields[" + std::to_string(i) + "]";
    // The type is tested before the keys are looked up, and the name must be a string for the get
    // below.
    if (!field.is_object() || !field.contains("name") || !field["name"].is_string() ||
        !field.contains("value")) {
      document.error = where + ": not an object with a name and a value";
      return;
    }
    for (const auto& [key, value] : field.items()) {
      if (key != "name" && key != "value" && key != "offset" && key != "bytes") {
        document.error = where + ": " + PrintableName(key) + ": not a key of a field";
        return;
      }
    }
    if (!AddValue(document, named, field["name"].get<std::string>(), field["value"])) return;
  }
}

void ReadNamesAndValues(const Json& object, PlaneDocument& document) {
  std::set<std::string> named;
  for (const auto& [name, value] : object.items()) {
    if (!AddValue(document, named, name, value)) return;
  }
}

// What get --json prints of one file: its name and an object of names and values.
bool IsGot(const Json& object) {
  // Any further key makes this a plain object of names and values, in which "values" is itself
  // taken as a name.
  if (!object.contains("values") || !object["values"].is_object()) return false;
  for (const auto& [key, value] : object.items()) {
    if (key != "file" && key != "values") return false;
  }
  return true;
}

}  // namespace

PlaneDocument ReadPlaneDocument(std::string_view json) {
  PlaneDocument document;
  // The parser keeps one of a key given twice; every object's keys are kept here to refuse it.
  std::vector<std::set<std::string>> keys;
  std::string repeated;
  const Json::parser_callback_t callback = [&keys, &repeated](int, Json::parse_event_t event,
                                                              Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        keys.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        keys.pop_back();
        break;
      case Json::parse_event_t::key:
        // A key comes only inside an object, so the stack is not empty here. Only the first repeat
        // is kept for the message.
        if (!keys.back().insert(parsed.get<std::string>()).second && repeated.empty()) {
          repeated = parsed.get<std::string>();
        }
        break;
      default:
        break;
    }
    // True keeps every parsed value; the callback only watches.
    return true;
  };
  Json parsed;
  try {
    // A parse_error carries a byte position and is caught first; the broader handler takes the
    // library's other exceptions, which have none.
    parsed = Json::parse(json.begin(), json.end(), callback);
  } catch (const Json::parse_error& error) {
    document.error = Position(json, error.byte) + ": not JSON: " + ParserReason(error.what());
    return document;
  } catch (const Json::exception& error) {
    document.error = "not JSON: " + ParserReason(error.what());
    return document;
  }
  // Comes before the choice of form, so a repeat at any depth refuses the document.
  if (!repeated.empty()) {
    document.error = PrintableName(repeated) + ": named twice";
  } else if (!parsed.is_object()) {
    document.error = std::string(kShapes);
  } else if (parsed.contains("fields")) {
    ReadShown(parsed, document);
  } else if (IsGot(parsed)) {
    ReadNamesAndValues(parsed["values"], document);
  } else {
    ReadNamesAndValues(parsed, document);
  }
  if (!document.ok()) document.values.clear();
  return document;
}

}  // namespace veldanor::cli
