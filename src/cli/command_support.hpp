#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "air/air_file.hpp"
#include "air/failure.hpp"
#include "air/inspection.hpp"
#include "cli/commands.hpp"

namespace veldanor::cli {

inline constexpr std::string_view kNoSuchField = "no such field ('veldanor fields' lists them)";

// "veldanor: SUBJECT: REASON" on the error stream, the subject safe to print.
void Complain(const Output& io, std::string_view subject, std::string_view reason);
std::string Reason(const air::Failure& failure);

// A file's name, or bytes quoted from a file, in JSON, which escapes every character that
// could hide or reorder text.
std::string JsonName(std::string_view name);

// Opens an existing file with exactly the access asked for; says why not when it cannot.
bool Open(air::AirFile& file, const std::string& name, air::OpenMode mode, const Output& io);

// The file's bytes as far as the catalogue reaches; says why not when it cannot read them.
std::optional<air::FileImage> ReadImage(const std::string& name, const Output& io);

// Calls `each` with every file that the operands stand for, one at a time: a file as given, a
// directory as its aircraft files, found and ordered as the start screen's file list finds
// them. A directory that cannot be read is complained of, and the result is then false.
bool ForEachFile(const std::vector<std::string>& paths, const Output& io,
                 const std::function<void(const std::string& path)>& each);

// A field's value for a program, from the bytes of its extent: a number for a word, the shown
// text for a text.
nlohmann::ordered_json JsonValue(const air::Field& field, std::string_view bytes);

// The file's own name, without its directory.
std::string_view BaseName(std::string_view path);

}  // namespace veldanor::cli
