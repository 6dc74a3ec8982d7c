// The conversion that runs on every change of a value box's text.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "air/conversions.hpp"

namespace {

using veldanor::air::TextToWord;
using veldanor::air::TryTextToWord;

// As long as a box's text gets before the conversion stops looking: 127 zeros and a one.
const std::string kLongText = std::string(127, '0') + "1";

std::string Shown(std::string_view text) {
  std::string shown = "\"";
  if (text.size() <= 12) {
    shown.append(text);
    shown.append("\"");
  } else {
    shown.append(text.substr(0, 8));
    shown.append("...\" (");
    shown.append(std::to_string(text.size()));
    shown.append(" chars)");
  }
  return shown;
}

void BM_TextToWord(benchmark::State& state, std::string_view text) {
  for (auto _ : state) {
    std::string_view input = text;
    benchmark::DoNotOptimize(input);
    benchmark::DoNotOptimize(TextToWord(input));
  }
  state.SetLabel(Shown(text));
}

// The check a keystroke passes before it changes a box: a text out of range is refused.
void BM_TryTextToWord(benchmark::State& state, std::string_view text) {
  for (auto _ : state) {
    std::string_view input = text;
    benchmark::DoNotOptimize(input);
    benchmark::DoNotOptimize(TryTextToWord(input));
  }
  state.SetLabel(Shown(text));
}

BENCHMARK_CAPTURE(BM_TextToWord, digit, std::string_view("4"));
BENCHMARK_CAPTURE(BM_TextToWord, three_digits, std::string_view("250"));
BENCHMARK_CAPTURE(BM_TextToWord, lowest, std::string_view("-32768"));
BENCHMARK_CAPTURE(BM_TextToWord, fraction, std::string_view("2.5"));
BENCHMARK_CAPTURE(BM_TextToWord, hexadecimal, std::string_view("&HFFFF"));
BENCHMARK_CAPTURE(BM_TextToWord, long_text, std::string_view(kLongText));
BENCHMARK_CAPTURE(BM_TryTextToWord, accepted, std::string_view("250"));
BENCHMARK_CAPTURE(BM_TryTextToWord, overflow, std::string_view("32768"));

}  // namespace

BENCHMARK_MAIN();
