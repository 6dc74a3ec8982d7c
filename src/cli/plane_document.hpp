#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veldanor::cli {

// One value of a document that apply reads, as set would take it after NAME=.
struct DocumentValue {
  enum class Kind { String, Number, Other };
  std::string name;
  std::string value;  // a string's text; a number, or any other value, as JSON writes it
  Kind kind = Kind::Other;
};

// The names and values a document gives, in its order, or why it gives none.
struct PlaneDocument {
  std::vector<DocumentValue> values;
  std::string error;  // "line 2, column 7: not JSON: ...", "engine-count: named twice"
  bool ok() const { return error.empty(); }
};

// What `show --json` prints (its fields' names and values; the file's name, its layout code
// and each field's offset and bytes are those of the file it was shown from, and are not read),
// or one object of names and values ({"engine-count": 2, "plane-name": "Zed"}), also as get
// --json prints it for one file (its name and such an object as "values"). Neither the
// names nor the values are checked here. A key that an object holds twice is
// refused, as is a key that neither form has.
PlaneDocument ReadPlaneDocument(std::string_view json);

}  // namespace veldanor::cli
