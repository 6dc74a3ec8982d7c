#include <algorithm>
#include <cstdio>

#include "cli/command_support.hpp"
#include "cli/field_names.hpp"
#include "cli/values.hpp"
#include "text/cp437.hpp"
#include "text/utf8.hpp"

namespace veldanor::cli {

namespace {

constexpr int kBytesPerLine = 16;
constexpr int kChunk = 64 * 1024;
constexpr std::string_view kColours[] = {"\x1b[31m", "\x1b[32m", "\x1b[33m",
                                         "\x1b[34m", "\x1b[35m", "\x1b[36m"};
constexpr std::string_view kPlain = "\x1b[0m";

// Where a field lies in this file, and the colour its bytes and name are drawn in.
struct Span {
  std::int64_t offset;
  std::int64_t end;
  const NamedField* named;
  std::string_view colour;
};

// The fields of the planes the file looks made from, or of every plane when it looks made from
// none, in the order of their offsets at the file's layout.
std::vector<Span> FieldSpans(const air::FileImage& image) {
  const std::vector<air::BasePlane> planes = air::LooksMadeFrom(image);
  std::vector<Span> spans;
  for (const NamedField& named : NamedFields()) {
    if (!planes.empty() && !air::IsOfPlanes(named, planes)) continue;
    const std::int64_t offset = image.offset(named.field);
    spans.push_back({offset, offset + air::Extent(named.field), &named, {}});
  }
  std::stable_sort(spans.begin(), spans.end(),
                   [](const Span& a, const Span& b) { return a.offset < b.offset; });
  // Fields over the same bytes (one colour word that serves two planes) share a colour.
  std::size_t colour = 0;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    if (i > 0 && spans[i].offset != spans[i - 1].offset) ++colour;
    spans[i].colour = kColours[colour % std::size(kColours)];
  }
  return spans;
}

std::string_view ColourAt(const std::vector<Span>& spans, std::int64_t at) {
  for (const Span& span : spans) {
    if (span.offset <= at && at < span.end) return span.colour;
  }
  return {};
}

std::string Coloured(std::string text, std::string_view colour, bool on) {
  if (!on || colour.empty()) return text;
  return std::string(colour) + text + std::string(kPlain);
}

std::string HexOffset(std::int64_t offset) {
  char text[24];
  std::snprintf(text, sizeof text, "%08llx", static_cast<unsigned long long>(offset));
  return text;
}

std::string Line(std::int64_t at, std::string_view bytes, const std::vector<Span>& spans,
                 bool colour) {
  std::string hex;
  std::string text;
  for (int i = 0; i < kBytesPerLine; ++i) {
    if (i == kBytesPerLine / 2) hex += ' ';
    if (static_cast<std::size_t>(i) >= bytes.size()) {
      hex += "   ";
      continue;
    }
    const auto byte = static_cast<unsigned char>(bytes[i]);
    const std::string_view paint = ColourAt(spans, at + i);
    hex += ' ' + Coloured(Hex(bytes.substr(i, 1)), paint, colour);
    std::string glyph = ".";
    if (byte >= 0x20 && byte != 0x7F) glyph = text::Utf8(text::Cp437Glyph(byte));
    text += Coloured(std::move(glyph), paint, colour);
  }
  std::string names;
  for (const Span& span : spans) {
    if (span.offset >= at && span.offset < at + kBytesPerLine) {
      names += "  " + Coloured(span.named->name, span.colour, colour);
    }
  }
  return HexOffset(at) + ' ' + hex + "  |" + text + "|" + names + "\n";
}

}  // namespace

int DumpFile(const std::string& name, bool colour, Output io) {
  air::AirFile file;
  if (!Open(file, name, air::OpenMode::ReadExisting, io)) return kTrouble;
  try {
    // The fields are found in the first chunk, which reaches past every one of them.
    std::vector<Span> spans;
    for (std::int64_t at = 0;;) {
      const std::string chunk = file.read_text(at, kChunk);
      if (at == 0) {
        spans = FieldSpans(
            air::FileImage(chunk.substr(0, static_cast<std::size_t>(air::CatalogueReach()))));
      }
      std::string lines;
      for (std::size_t i = 0; i < chunk.size(); i += kBytesPerLine) {
        lines += Line(at + static_cast<std::int64_t>(i),
                      std::string_view(chunk).substr(i, kBytesPerLine), spans, colour);
      }
      io.out << lines;
      at += static_cast<std::int64_t>(chunk.size());
      if (chunk.size() < static_cast<std::size_t>(kChunk)) break;
    }
  } catch (const air::Failure& failure) {
    Complain(io, name, Reason(failure));
    return kTrouble;
  }
  return kSuccess;
}

}  // namespace veldanor::cli
