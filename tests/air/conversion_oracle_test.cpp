// TextToWord measured against a second reading of the same rules that shares no code with it:
// the decimal forms go through the C library's strtod in the "C" locale and nearbyint, the
// radix forms through strtoll. Texts come from a seeded generator of number-like texts.

#include <gtest/gtest.h>
#include <locale.h>

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "air/conversions.hpp"
#include "air/failure.hpp"

namespace veldanor::air {
namespace {

const std::string kOverflow = "Overflow";
const std::string kMismatch = "Type mismatch";

struct Reading {
  int value = 0;
  std::string failure;  // empty when the text converts
  friend bool operator==(const Reading&, const Reading&) = default;
};

Reading Value(int value) { return Reading{value, ""}; }
Reading Fails(const std::string& message) { return Reading{0, message}; }

std::string Describe(const Reading& reading) {
  return reading.failure.empty() ? std::to_string(reading.value) : "\"" + reading.failure + "\"";
}

// Every byte that is not printable ASCII as \xNN, so that a failing text can be rebuilt.
std::string Escaped(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      shown += c;
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    }
  }
  return shown + "\" (" + std::to_string(text.size()) + " bytes)";
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The second reading. It works on a different decomposition from the code under test: the
// blanks of a decimal number are removed first and the rest is cut into sign, digits,
// exponent and suffix as strings, which the C library then reads.
class Oracle {
 public:
  Oracle() : c_locale_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0))) {}
  ~Oracle() {
    if (c_locale_ != static_cast<locale_t>(0)) freelocale(c_locale_);
  }
  Oracle(const Oracle&) = delete;
  Oracle& operator=(const Oracle&) = delete;

  bool ready() const { return c_locale_ != static_cast<locale_t>(0); }

  Reading read(std::string_view text) const {
    const std::size_t first = text.find_first_not_of(std::string_view(" \t\n", 3));
    const std::string window(first == std::string_view::npos ? std::string_view()
                                                             : text.substr(first, 128));
    if (!window.empty() && window[0] == '&') return Radix(window);
    std::string compact;
    for (const char c : window)
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
    return decimal(compact);
  }

 private:
  Reading decimal(const std::string& s) const {
    std::size_t p = 0;
    std::string sign;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) sign = s.substr(p++, 1);
    std::string mantissa;
    bool point = false;
    while (p < s.size() && (IsAsciiDigit(s[p]) || (s[p] == '.' && !point))) {
      point = point || s[p] == '.';
      mantissa += s[p++];
    }
    bool exponent = false;
    std::string exponent_sign, exponent_digits;
    if (p < s.size() && std::string_view("EeDd").find(s[p]) != std::string_view::npos) {
      exponent = true;
      ++p;
      if (p < s.size() && (s[p] == '+' || s[p] == '-')) exponent_sign = s.substr(p++, 1);
      while (p < s.size() && IsAsciiDigit(s[p])) exponent_digits += s[p++];
    }
    const char suffix = p < s.size() ? s[p] : '\0';

    // Only the first 19 significant digits count; the later ones keep their place as zeros.
    std::string kept = mantissa;
    int significant = 0;
    bool any_digit = false;
    std::size_t fraction_digits = 0;
    bool after_point = false;
    for (char& c : kept) {
      if (c == '.') {
        after_point = true;
        continue;
      }
      any_digit = true;
      if (after_point) ++fraction_digits;
      if (significant > 0 || c != '0') {
        ++significant;
        if (significant > 19) c = '0';
      }
    }

    double value = 0;
    if (any_digit) {
      const std::string literal =
          sign + kept + "e" + exponent_sign + (exponent_digits.empty() ? "0" : exponent_digits);
      errno = 0;
      char* end = nullptr;
      value = strtod_l(literal.c_str(), &end, c_locale_);
      if (end != literal.c_str() + literal.size()) return Fails("oracle could not read " + literal);
    }

    const bool whole = !point && !exponent;
    switch (suffix) {
      case '%':
        if (!whole || value < -32768.0 || value > 32767.0) return Fails(kMismatch);
        break;
      case '&':
        if (!whole || value < -2147483648.0 || value > 2147483647.0) return Fails(kMismatch);
        break;
      case '@':
        if (exponent || fraction_digits > 4) return Fails(kMismatch);
        break;
      default:
        break;
    }
    if (std::isinf(value)) return Fails(kOverflow);
    const double rounded = std::nearbyint(value);
    if (rounded < -32768.0 || rounded > 32767.0) return Fails(kOverflow);
    return Value(static_cast<int>(rounded));
  }

  static Reading Radix(const std::string& w) {
    std::size_t p = 1;
    int base = 8;
    if (p < w.size() && (w[p] == 'H' || w[p] == 'h')) {
      base = 16;
      ++p;
    } else if (p < w.size() && (w[p] == 'O' || w[p] == 'o')) {
      ++p;
    }
    const std::string_view valid =
        base == 16 ? std::string_view("0123456789abcdefABCDEF") : std::string_view("01234567");
    std::string digits;
    while (p < w.size() && valid.find(w[p]) != std::string_view::npos) digits += w[p++];
    long long v = 0;
    if (!digits.empty()) {
      errno = 0;
      v = std::strtoll(digits.c_str(), nullptr, base);
      if (errno == ERANGE) return Fails(kOverflow);
    }
    if (v > 0xFFFFFFFFLL) return Fails(kOverflow);
    // Four hex digits or fewer are a 16-bit pattern, up to eight a 32-bit one.
    long long reading = v;
    if (v <= 0xFFFF) {
      if (v >= 0x8000) reading = v - 0x10000;
    } else if (v >= 0x80000000LL) {
      reading = v - 0x100000000LL;
    }
    const char suffix = p < w.size() ? w[p] : '\0';
    if (suffix == '%' && (reading < -32768 || reading > 32767)) return Fails(kMismatch);
    if (reading < -32768 || reading > 32767) return Fails(kOverflow);
    return Value(static_cast<int>(reading));
  }

  locale_t c_locale_;
};

Reading CodeReading(std::string_view text) {
  const Conversion result = TryTextToWord(text);
  return result.ok() ? Value(result.value) : Fails(result.failure);
}

// Number-like texts: signs, digit runs with a point, exponents, suffixes, blanks inside, leading
// blanks, garbage after, radix forms, and runs long enough to cross the 128-character window.
// The output depends only on the seed: mt19937_64 is the same everywhere and no standard
// distribution is used.
class TextGenerator {
 public:
  explicit TextGenerator(std::uint64_t seed) : rng_(seed) {}

  std::string next() {
    std::string body;
    const std::size_t kind = below(100);
    if (kind < 55) {
      body = decimal();
    } else if (kind < 75) {
      body = border();
    } else if (kind < 92) {
      body = radix();
    } else {
      body = garbage(1 + below(12));
    }
    if (chance(12)) pad_to_window(body);
    return leading() + body;
  }

 private:
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }
  bool chance(std::size_t percent) { return below(100) < percent; }
  char pick(std::string_view from) { return from[below(from.size())]; }

  std::string leading() {
    std::string text;
    if (chance(5)) return std::string(129 + below(200), pick(" \t\n"));
    if (chance(4)) text += '\r';
    if (chance(45))
      for (std::size_t n = 1 + below(4); n > 0; --n) text += pick(" \t\n");
    return text;
  }

  // Blanks as they may stand inside a decimal number; usually none.
  std::string blanks() {
    if (!chance(12)) return "";
    std::string run;
    for (std::size_t n = 1 + below(3); n > 0; --n) run += pick(" \t\r\n");
    return run;
  }

  std::size_t digit_count() {
    const std::size_t r = below(100);
    if (r < 8) return 0;
    if (r < 70) return 1 + below(5);
    if (r < 90) return 6 + below(5);
    return 11 + below(15);
  }

  std::string digits(std::size_t count) {
    std::string run;
    if (chance(12)) run.append(1 + below(25), '0');
    for (; count > 0; --count) {
      run += pick("0123456789");
      run += blanks();
    }
    return run;
  }

  std::string exponent() {
    std::string text(1, pick("EeDd"));
    text += blanks();
    if (chance(50)) text += pick("+-");
    text += blanks();
    text += digits(chance(90) ? below(4) : 4 + below(12));
    return text;
  }

  std::string tail() {
    std::string text;
    if (chance(35)) text += pick("!#%&@$");
    if (chance(40)) text += garbage(1 + below(8));
    return text;
  }

  std::string decimal() {
    std::string text;
    if (chance(45)) text += pick("+-");
    if (chance(3)) text += pick("+-");
    text += blanks();
    text += digits(digit_count());
    if (chance(40)) {
      text += '.';
      text += blanks();
      text += digits(digit_count());
      if (chance(4)) text += "." + digits(1 + below(3));
    }
    if (chance(25)) text += exponent();
    return text + tail();
  }

  // Values at the rounding and range borders, rewritten with the point moved against an
  // exponent, with zeros added on either side, or with blanks inside.
  std::string border() {
    static const char* const kBorders[] = {
        "32767.49", "32767.5", "-32768.5", "32767.4999999999", "32767.50000000001",
        "32767.499999999999999999", "-32768.4999", "-32768.50000001", "-32768.51", "32766.5",
        "-32767.5", "0.5", "1.5", "2.5", "-2.5", "-0.5", "0.49999999999999997",
        "2.50000000000000001", "32767", "32768", "-32768", "-32769", "2147483647", "2147483648",
        "-2147483648", "-2147483649", "65535", "65536",
        // A 19th significant digit that carries the value past the half-way point between
        // two doubles, and its neighbour that does not.
        "2.500000000000000223", "2.500000000000000222", "32766.50000000000182",
        "32766.50000000000181", "32767.49999999999819", "32767.49999999999818",
        "-32768.50000000000364", "-32768.50000000000363"};
    const std::string literal = kBorders[below(std::size(kBorders))];
    std::string sign;
    std::string digits_only;
    std::size_t point = std::string::npos;  // digits before the point
    for (const char c : literal) {
      if (c == '-') {
        sign = "-";
      } else if (c == '.') {
        point = digits_only.size();
      } else {
        digits_only += c;
      }
    }
    if (point == std::string::npos) point = digits_only.size();
    if (chance(10) && sign.empty()) sign = "+";
    if (chance(20)) {
      const std::size_t zeros = 1 + below(20);
      digits_only.insert(0, zeros, '0');
      point += zeros;
    }
    if (chance(25)) digits_only.append(1 + below(20), '0');

    std::string text = sign;
    if (chance(40)) {
      // The same value with the point elsewhere and an exponent that makes up for it.
      const std::size_t at = below(digits_only.size() + 1);
      const long shift = static_cast<long>(point) - static_cast<long>(at);
      text += digits_only.substr(0, at) + "." + digits_only.substr(at);
      text += pick("EeDd");
      text += std::to_string(shift);
    } else if (point < digits_only.size()) {
      text += digits_only.substr(0, point) + "." + digits_only.substr(point);
    } else {
      text += digits_only;
      if (chance(20)) text += '.';
    }
    if (chance(25)) text.insert(below(text.size() + 1), blanks() + " ");
    return text + tail();
  }

  std::string radix() {
    static const char* const kHexBorders[] = {"7FFF",     "8000",     "FFFF",     "10000",
                                              "FFFF8000", "FFFF7FFF", "7FFFFFFF", "80000000",
                                              "FFFFFFFF", "100000000"};
    static const char* const kOctalBorders[] = {"77777",  "100000",      "177777",
                                                "200000", "37777777777", "40000000000"};
    std::string text = "&";
    const std::size_t form = below(5);
    const bool hex = form < 2;
    if (form == 0) text += 'H';
    if (form == 1) text += 'h';
    if (form == 2) text += 'O';
    if (form == 3) text += 'o';
    if (chance(10)) text.append(1 + below(20), '0');
    if (chance(30)) {
      text += hex ? kHexBorders[below(std::size(kHexBorders))]
                  : kOctalBorders[below(std::size(kOctalBorders))];
    } else {
      const std::string_view alphabet = hex ? "0123456789abcdefABCDEF" : "01234567";
      for (std::size_t n = below(13); n > 0; --n)
        text += chance(4) ? pick("89gGxX. \t") : pick(alphabet);
    }
    return text + tail();
  }

  std::string garbage(std::size_t count) {
    std::string text;
    for (; count > 0; --count) {
      if (chance(60)) {
        text += pick("0123456789.+-EeDd%&!#@$, \t\r\nabcHhOo");
      } else {
        text += static_cast<char>(static_cast<unsigned char>(below(256)));
      }
    }
    return text;
  }

  // A run of blanks, tabs or zeros put somewhere in the text so that it ends near the 128th
  // character, where the window cuts it.
  void pad_to_window(std::string& body) {
    const std::size_t target = 110 + below(41);
    if (body.size() >= target) return;
    const std::size_t at = below(body.size() + 1);
    body.insert(at, target - body.size(), pick(" \t0"));
  }

  std::mt19937_64 rng_;
};

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtoull(text, nullptr, 0);
}

class ConversionOracle : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(oracle.ready());
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  }
  Oracle oracle;
};

// The oracle is only worth agreeing with if it gets the documented borders right itself.
TEST_F(ConversionOracle, OracleReadsTheDocumentedBorders) {
  const struct {
    std::string text;
    Reading expected;
  } kRows[] = {
      {"32767.49", Value(32767)},  {"32767.5", Fails(kOverflow)},
      {"-32768.5", Value(-32768)}, {"2.5", Value(2)},
      {"3.5", Value(4)},           {"-2.5", Value(-2)},
      {"1 2", Value(12)},          {"&hFFFF", Value(-1)},
      {"&17", Value(15)},          {"&H10000", Fails(kOverflow)},
      {"1.5%", Fails(kMismatch)},  {"40000%", Fails(kMismatch)},
      {"12abc", Value(12)},        {"1d2", Value(100)},
  };
  for (const auto& row : kRows) EXPECT_EQ(oracle.read(row.text), row.expected) << row.text;
}

TEST_F(ConversionOracle, EveryWordReadsBackFromItsTextAndItsOtherForms) {
  static const char kHex[] = "0123456789ABCDEF";
  for (int value = -32768; value <= 32767; ++value) {
    const auto word = static_cast<std::int16_t>(value);
    const auto pattern = static_cast<unsigned>(value < 0 ? value + 65536 : value);
    std::string hex = "&H";
    for (int shift = 12; shift >= 0; shift -= 4) hex += kHex[(pattern >> shift) & 15];
    std::string octal;
    for (unsigned rest = pattern; rest != 0; rest /= 8) octal.insert(0, 1, kHex[rest % 8]);
    const std::string text = WordToText(word);
    for (const std::string& form :
         {text, text + "%", "\t\n" + text + "  ", hex, "&o" + octal, "&" + octal + "%"}) {
      const Reading code = CodeReading(form);
      ASSERT_EQ(code, Value(value)) << Escaped(form);
      ASSERT_EQ(oracle.read(form), code) << Escaped(form);
    }
    ASSERT_EQ(TextToWord(text), value) << Escaped(text);
  }
}

TEST_F(ConversionOracle, AgreesOnGeneratedTexts) {
  const std::uint64_t seed = FromEnvironment("VELDANOR_ORACLE_SEED", 20240508);
  const std::uint64_t count = FromEnvironment("VELDANOR_ORACLE_CASES", 250000);
  TextGenerator generator(seed);
  int disagreements = 0;
  // Counts of the kinds of answer, to show that the generator reaches every branch.
  std::uint64_t values = 0, overflows = 0, mismatches = 0, past_window = 0;
  for (std::uint64_t n = 0; n < count; ++n) {
    const std::string text = generator.next();
    const Reading expected = oracle.read(text);
    const Reading code = CodeReading(text);
    if (code != expected && ++disagreements <= 20) {
      ADD_FAILURE() << "seed " << seed << ", case " << n << ": " << Escaped(text) << " reads "
                    << Describe(code) << ", the oracle says " << Describe(expected);
    }
    if (expected.failure.empty()) ++values;
    if (expected.failure == kOverflow) ++overflows;
    if (expected.failure == kMismatch) ++mismatches;
    const std::size_t first = text.find_first_not_of(" \t\n");
    if (first != std::string::npos && text.size() - first > 128) ++past_window;
  }
  EXPECT_EQ(disagreements, 0) << "seed " << seed << " (VELDANOR_ORACLE_SEED), " << count
                              << " texts (VELDANOR_ORACLE_CASES)";
  // A generator that stopped reaching a kind of answer would make the agreement hollow.
  const std::uint64_t some = count / 100;
  EXPECT_GT(values, some) << "seed " << seed;
  EXPECT_GT(overflows, some) << "seed " << seed;
  EXPECT_GT(mismatches, some) << "seed " << seed;
  EXPECT_GT(past_window, some) << "seed " << seed;
}

}  // namespace
}  // namespace veldanor::air
