#include "terminal/key_decoder.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/code_points.hpp"
#include "support/terminal_bytes.hpp"
#include "terminal/key_reader.hpp"

namespace veldanor::terminal {

void PrintTo(const MouseReport& mouse, std::ostream* out) {
  *out << "{button " << mouse.button << " row " << mouse.row << " col " << mouse.col
       << (mouse.release ? " release" : " press") << "}";
}

namespace {

using veldanor::testing::OldMouseReport;

const char* KeyName(forms::Key key) {
  switch (key) {
    case forms::Key::Character:
      return "Character";
    case forms::Key::Enter:
      return "Enter";
    case forms::Key::Tab:
      return "Tab";
    case forms::Key::BackTab:
      return "BackTab";
    case forms::Key::Escape:
      return "Escape";
    case forms::Key::Backspace:
      return "Backspace";
    case forms::Key::Delete:
      return "Delete";
    case forms::Key::Insert:
      return "Insert";
    case forms::Key::Left:
      return "Left";
    case forms::Key::Right:
      return "Right";
    case forms::Key::Up:
      return "Up";
    case forms::Key::Down:
      return "Down";
    case forms::Key::Home:
      return "Home";
    case forms::Key::End:
      return "End";
    case forms::Key::PageUp:
      return "PageUp";
    case forms::Key::PageDown:
      return "PageDown";
    case forms::Key::Undo:
      return "Undo";
    case forms::Key::Redo:
      return "Redo";
    case forms::Key::ClearBox:
      return "ClearBox";
    case forms::Key::Help:
      return "Help";
  }
  return "?";
}

// One input as the tables below write it: a key's name, a character as 'a' (ASCII) or U+00E9,
// "press 0 at 2,4" / "release 3 at 2,4" for the mouse (button, row, column), "other".
std::string Describe(const TerminalInput& input) {
  switch (input.kind) {
    case TerminalInput::Kind::Key:
      if (input.key.key != forms::Key::Character) return KeyName(input.key.key);
      if (input.key.ch >= 0x20 && input.key.ch < 0x7F)
        return std::string("'") + static_cast<char>(input.key.ch) + "'";
      return Hex(input.key.ch);
    case TerminalInput::Kind::Mouse:
      return std::string(input.mouse.release ? "release " : "press ") +
             std::to_string(input.mouse.button) + " at " + std::to_string(input.mouse.row) + "," +
             std::to_string(input.mouse.col);
    case TerminalInput::Kind::OtherKey:
      return "other";
  }
  return "?";
}

// Stands for the escape delay passing between two reads.
const std::string kPause = "<pause>";

std::vector<std::string> Decode(KeyDecoder& decoder, const std::vector<std::string>& reads) {
  std::vector<std::string> out;
  for (const std::string& bytes : reads) {
    if (bytes == kPause) {
      decoder.escape_delay_passed();
    } else {
      decoder.feed(bytes);
    }
    while (const auto input = decoder.next()) out.push_back(Describe(*input));
  }
  return out;
}

// The same reads with every byte a read of its own, as a slow line would deliver them.
std::vector<std::string> ByteByByte(const std::vector<std::string>& reads) {
  std::vector<std::string> out;
  for (const std::string& bytes : reads) {
    if (bytes == kPause) {
      out.push_back(bytes);
      continue;
    }
    for (const char byte : bytes) out.emplace_back(1, byte);
  }
  return out;
}

struct DecodeCase {
  const char* name;
  std::vector<std::string> reads;  // kPause: the escape delay passes there
  std::vector<std::string> expected;
  KeyDecoder::Encoding encoding = KeyDecoder::Encoding::Utf8;
};
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

std::string CaseName(const ::testing::TestParamInfo<DecodeCase>& test) { return test.param.name; }

class KeyDecoderTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderTest, DecodesTheBytesInAnySplit) {
  const DecodeCase& c = GetParam();
  KeyDecoder whole(c.encoding);
  EXPECT_EQ(Decode(whole, c.reads), c.expected);
  KeyDecoder split(c.encoding);
  EXPECT_EQ(Decode(split, ByteByByte(c.reads)), c.expected) << "one byte per read";
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    KnownKeys, KeyDecoderTest,
    ::testing::Values(
        DecodeCase{"CursorKeysInNormalMode",
                   {"\033[A\033[B\033[C\033[D"},
                   {"Up", "Down", "Right", "Left"}},
        DecodeCase{"CursorKeysInApplicationMode",
                   {"\033OA\033OB\033OC\033OD"},
                   {"Up", "Down", "Right", "Left"}},
        DecodeCase{"HomeAndEndOfEveryKind",
                   {"\033[H\033[F\033OH\033OF\033[1~\033[4~\033[7~\033[8~\033[1H"},
                   {"Home", "End", "Home", "End", "Home", "End", "Home", "End", "Home"}},
        DecodeCase{"EditingKeys",
                   {"\033[2~\033[3~\033[5~\033[6~"},
                   {"Insert", "Delete", "PageUp", "PageDown"}},
        DecodeCase{"ShiftTab", {"\033[Z\033\t"}, {"BackTab", "BackTab"}},
        DecodeCase{"ControlCharacters",
                   {"\r\t\n\x7F\x08"},
                   {"Enter", "Tab", "Enter", "Backspace", "Backspace"}},
        DecodeCase{"OtherControlsAreNoKeyOfTheForms", {"\x01\x03\0"s}, {"other", "other", "other"}},
        // Alt+Backspace in both of its forms, Ctrl+Z, Ctrl+_ (or Ctrl+/) and Ctrl+Y.
        DecodeCase{"UndoAndRedo",
                   {"\033\x7F\033\x08\x1A\x1F\x19"},
                   {"Undo", "Undo", "Undo", "Undo", "Redo"}},
        DecodeCase{"TextAroundKeys", {"25\033[D0"}, {"'2'", "'5'", "Left", "'0'"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Keypad, KeyDecoderTest,
    ::testing::Values(
        DecodeCase{"EnterInApplicationMode", {"\033OM"}, {"Enter"}},
        DecodeCase{"CharactersInApplicationMode",
                   {"\033Oj\033Ok\033Ol\033Om\033On\033Oo\033Op\033Oq\033Ou\033Oy\033OX"},
                   {"'*'", "'+'", "','", "'-'", "'.'", "'/'", "'0'", "'1'", "'5'", "'9'", "'='"}},
        DecodeCase{"FiveBetweenDigits", {"2\033Ou0"}, {"'2'", "'5'", "'0'"}},
        DecodeCase{"TabInApplicationMode", {"\033OI"}, {"Tab"}},
        // With NumLock off its 5 sends "begin", no key of ours.
        DecodeCase{"BeginIsNoKey", {"\033OE\033[E"}, {"other", "other"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    UnknownSequences, KeyDecoderTest,
    ::testing::Values(
        // F1 is the key summary, in xterm's SS3 form and the VT220's; the others are no key.
        DecodeCase{"FunctionKeys",
                   {"\033OP\033[11~\033OQ\033[15~\033[24~"},
                   {"Help", "Help", "other", "other", "other"}},
        // The Linux console's F1 to F5: a letter after ESC [ [ is part of the key.
        DecodeCase{"ConsoleFunctionKeys",
                   {"a\033[[A\033[[B\033[[Eb"},
                   {"'a'", "Help", "other", "other", "'b'"}},
        DecodeCase{"KeysWithModifiers", {"\033[1;5C\033[3;2~\033O5A"}, {"other", "other", "other"}},
        DecodeCase{"ShortCsi", {"a\033[xb"}, {"'a'", "other", "'b'"}},
        DecodeCase{"CsiWithIntermediate", {"a\033[2 qb"}, {"'a'", "other", "'b'"}},
        DecodeCase{"ParameterAfterIntermediate", {"a\033[ 2qb"}, {"'a'", "other", "'b'"}},
        DecodeCase{"LongCsi",
                   {"a\033[?1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20$pb"},
                   {"'a'", "other", "'b'"}},
        DecodeCase{"CsiFarLongerThanAnyKey",
                   {"a\033[" + std::string(300, '1') + "~b"},
                   {"'a'", "other", "'b'"}},
        DecodeCase{"UnknownSs3", {"a\033Ozb"}, {"'a'", "other", "'b'"}},
        DecodeCase{"UnknownTildeNumber", {"\033[9~\033[99999999999~"}, {"other", "other"}},
        DecodeCase{"ControlBreaksASequenceAndCounts", {"\033[1\r"}, {"other", "Enter"}},
        DecodeCase{"EscBreaksASequenceAndBeginsTheNext", {"\033[1\033[C"}, {"other", "Right"}},
        DecodeCase{"ByteBeyondAsciiBreaksASequence", {"\033[1\xC3\xA9"}, {"other", "U+00E9"}},
        DecodeCase{"AltWithALetter", {"\033x\033[C"}, {"other", "Right"}},
        DecodeCase{"EscWithIntermediates", {"\033(Bz"}, {"other", "'z'"}},
        DecodeCase{
            "FocusAndCursorReports", {"\033[I\033[O\033[12;40R"}, {"other", "other", "other"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    BracketedPaste, KeyDecoderTest,
    ::testing::Values(DecodeCase{"TextBetweenTheMarkers", {"\033[200~12\033[201~"}, {"'1'", "'2'"}},
                      DecodeCase{"MarkersSplitAcrossReads",
                                 {"\033[20", "0~1", "2\033", "[201", "~"},
                                 {"'1'", "'2'"}},
                      DecodeCase{"KeysInsideArriveAsTyped",
                                 {"\033[200~a\rb\tc\033[201~"},
                                 {"'a'", "Enter", "'b'", "Tab", "'c'"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Mouse, KeyDecoderTest,
    ::testing::Values(
        DecodeCase{"SgrPress", {"\033[<0;5;3M"}, {"press 0 at 2,4"}},
        DecodeCase{"SgrRelease", {"\033[<0;5;3m"}, {"release 0 at 2,4"}},
        DecodeCase{"SgrMotionAndWheel",
                   {"\033[<32;5;3M\033[<64;5;3M\033[<65;80;25M"},
                   {"press 32 at 2,4", "press 64 at 2,4", "press 65 at 24,79"}},
        DecodeCase{"SgrSplitAcrossReads", {"\033[<0;", "12;", "7", "M"}, {"press 0 at 6,11"}},
        DecodeCase{"SgrPlaceFarOffIsDroppedWhole",
                   {"\033[<0;123456789012345678901234567890;5Mx"},
                   {"'x'"}},
        DecodeCase{"SgrUnreadableIsDroppedWhole", {"\033[<0;;5M\033[<0;5Mx"}, {"'x'"}},
        DecodeCase{"OldEncodingPress", {OldMouseReport(0, 2, 4)}, {"press 0 at 2,4"}},
        DecodeCase{"OldEncodingRelease", {OldMouseReport(3, 2, 4)}, {"release 3 at 2,4"}},
        DecodeCase{"OldEncodingWheel", {OldMouseReport(64, 0, 0)}, {"press 64 at 0,0"}},
        // Its bytes beyond ASCII are places, never UTF-8.
        DecodeCase{"OldEncodingFarColumn",
                   {OldMouseReport(0, 24, 200) + "a"},
                   {"press 0 at 24,200", "'a'"}},
        DecodeCase{"OldEncodingSplitAcrossReads", {"\033[M", " ", "%#"}, {"press 0 at 2,4"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Characters, KeyDecoderTest,
    ::testing::Values(DecodeCase{"Utf8",
                                 {"a\xC3\xA9\xE2\x82\xAC\xE2\x98\xBA\xF0\x9F\x98\x80"},
                                 {"'a'", "U+00E9", "U+20AC", "U+263A", "U+1F600"}},
                      DecodeCase{"Utf8SplitAcrossReads", {"\xE2", "\x82", "\xAC"}, {"U+20AC"}},
                      DecodeCase{"Utf8CutShort",
                                 {"\xC3"
                                  "a"},
                                 {"other", "'a'"}},
                      DecodeCase{"Utf8StrayBytes",
                                 {"\xFF\x80"
                                  "a"},
                                 {"other", "other", "'a'"}},
                      DecodeCase{"Utf8OverlongAndSurrogate",
                                 {"\xE0\x80\x80\xED\xA0\x80\xF4\x90\x80\x80"},
                                 {"other", "other", "other"}},
                      // U+0080 to U+009F are the C1 controls, read as the one bytes are.
                      DecodeCase{"Utf8C1Controls",
                                 {"\xC2\x9B"
                                  "C\xC2\x8FM\xC2\x85"
                                  "a"},
                                 {"Right", "Enter", "other", "'a'"}},
                      DecodeCase{"EightBitCharacters",
                                 {"\xE9\xA0"},
                                 {"U+00E9", "U+00A0"},
                                 KeyDecoder::Encoding::EightBit},
                      DecodeCase{"EightBitCsiAndSs3",
                                 {"\x9B"
                                  "C\x8FM\x9B"
                                  "2~"},
                                 {"Right", "Enter", "Insert"},
                                 KeyDecoder::Encoding::EightBit},
                      DecodeCase{"EightBitOtherC1",
                                 {"\x85"
                                  "a"},
                                 {"other", "'a'"},
                                 KeyDecoder::Encoding::EightBit}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    EscapeKey, KeyDecoderTest,
    ::testing::Values(
        DecodeCase{"LoneEscWaitsForTheDelay", {"\033"}, {}},
        DecodeCase{"LoneEscAfterTheDelay", {"\033", kPause}, {"Escape"}},
        DecodeCase{"LetterAfterTheDelay", {"\033", kPause, "a"}, {"Escape", "'a'"}},
        DecodeCase{"TwoEscapes", {"\033\033", kPause}, {"Escape", "Escape"}},
        DecodeCase{"EscapeBeforeASequence", {"\033\033[A"}, {"Escape", "Up"}},
        DecodeCase{"EscapeBeforeAControl", {"\033\r"}, {"Escape", "Enter"}},
        DecodeCase{"SequenceSplitAfterItsEsc", {"\033", "[C"}, {"Right"}},
        // Only a lone ESC is a key: a sequence that has begun is waited for to its end.
        DecodeCase{"DelayInsideASequence", {"\033[", kPause, "C"}, {"Right"}},
        DecodeCase{"DelayPassingWithoutEsc", {kPause, "a"}, {"'a'"}}),
    CaseName);

// A terminal's answers to questions some program asked it, and strings of every kind: read to
// their end and nothing at all, whichever of their terminators ends them.
INSTANTIATE_TEST_SUITE_P(
    TerminalStrings, KeyDecoderTest,
    ::testing::Values(
        DecodeCase{
            "ColourReplyEndingWithSt", {"1\033]11;rgb:1234/5678/9abc\033\\2"}, {"'1'", "'2'"}},
        DecodeCase{"ColourReplyEndingWithBel", {"1\033]4;1;rgb:cd/00/00\a2"}, {"'1'", "'2'"}},
        DecodeCase{"CapabilityReply", {"a\033P1+r544e=787465726d\033\\b"}, {"'a'", "'b'"}},
        DecodeCase{"VersionAndStatusReplies",
                   {"\033P>|xterm(390)\033\\\033P1$r0;1m\033\\\033P!|00000000\033\\z"},
                   {"'z'"}},
        DecodeCase{"ApcPmAndSos",
                   {"\033_Gi=1;OK\033\\\033^private\033\\\033Xstart of string\033\\z"},
                   {"'z'"}},
        DecodeCase{"TitleReplyWithUtf8", {"\033]lT\xC5\x9C\xC3\xA9\033\\z"}, {"'z'"}},
        // BEL ends only an OSC; in the others it is part of the text.
        DecodeCase{"BelInsideADcs", {"\033Pa\ab\033\\z"}, {"'z'"}},
        DecodeCase{"SplitAcrossReads",
                   {"1\033", "]11;rgb:12", "34/5678/9abc\033", "\\", "2"},
                   {"'1'", "'2'"}},
        DecodeCase{
            "LongerThanAnySequence", {"\033]0;" + std::string(100000, 'x') + "\a5"}, {"'5'"}},
        // An ESC that is not the start of ST cuts the string short and begins a sequence.
        DecodeCase{"CutShortByASequence", {"\033]11;rgb\033[Az"}, {"Up", "'z'"}},
        DecodeCase{"CutShortByCan", {"\033Pabc\x18z"}, {"'z'"}},
        // The user's Escape gets out of a string that never ends.
        DecodeCase{"LeftByTheEscapeKey", {"\033]abc\033", kPause, "z"}, {"'z'"}},
        DecodeCase{"EightBitForms",
                   {"\x9D"
                    "11;rgb:0/0/0\x9C\x90"
                    "1+r\x9C\x98"
                    "s\x9C\x9E"
                    "p\x9C\x9F"
                    "a\x9Cz\x9D"
                    "0;t\a\xE9"},
                   {"'z'", "U+00E9"},
                   KeyDecoder::Encoding::EightBit},
        DecodeCase{"Utf8C1Forms",
                   {"\xC2\x9D"
                    "11;rgb:0/0/0\xC2\x9C\xC2\x90"
                    "1+r\xC2\x9C\xC2\x98"
                    "s\xC2\x9C\xC2\x9E"
                    "p\xC2\x9C\xC2\x9F"
                    "a\xC2\x9Cz"},
                   {"'z'"}},
        // 0x9C ends a string in UTF-8 only as U+009C: alone it continues a character.
        DecodeCase{"Utf8ContinuationByteIsNoSt",
                   {"\xC2\x9D"
                    "0;\xC5\x9Cz\a5"},
                   {"'5'"}},
        DecodeCase{"StrayStIsNoKey", {"\033\\a"}, {"other", "'a'"}},
        // Alone, within the escape delay, an opening is Alt with its key.
        DecodeCase{"OpeningAloneIsAltWithAKey",
                   {"\033]", kPause, "2\033P", kPause, "5\033_", kPause, "\x9D", kPause, "6"},
                   {"other", "'2'", "other", "'5'", "other", "other", "'6'"},
                   KeyDecoder::Encoding::EightBit}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    AltKeys, KeyDecoderTest,
    ::testing::Values(
        DecodeCase{"AltWithACharacterBeyondAscii", {"\033\xC3\xA9z"}, {"other", "'z'"}},
        DecodeCase{"AltWithAnEightBitCharacter",
                   {"\033\xE9z"},
                   {"other", "'z'"},
                   KeyDecoder::Encoding::EightBit},
        DecodeCase{"AltWithACharacterCutShort", {"\033\xC3z"}, {"other", "'z'"}},
        // Alt with Space or a sign is an ESC with an intermediate byte: the delay ends it, so
        // that the next key is a key.
        DecodeCase{"AltMinusThenDigits", {"\033-", kPause, "25"}, {"other", "'2'", "'5'"}},
        DecodeCase{"AltSpaceThenALetter", {"\033 ", kPause, "a"}, {"other", "'a'"}},
        DecodeCase{"AltMinusThenAControl", {"\033-\r"}, {"other", "Enter"}},
        DecodeCase{"AltMinusThenASequence", {"\033-\033[C"}, {"other", "Right"}},
        // Sent at once, they are one sequence of ECMA-48's nF kind.
        DecodeCase{"NfSequence", {"\033 F\033(Bz"}, {"other", "other", "'z'"}}),
    CaseName);

// CR LF is one line break, whatever splits it, and in a paste whatever the pace; only an LF
// typed on its own after the delay is a second one.
INSTANTIATE_TEST_SUITE_P(
    LineBreaks, KeyDecoderTest,
    ::testing::Values(DecodeCase{"CrLfAtOnce", {"1\r\n2"}, {"'1'", "Enter", "'2'"}},
                      DecodeCase{"CrLfInAPaste",
                                 {"\033[200~one\r\ntwo\r\n\033[201~"},
                                 {"'o'", "'n'", "'e'", "Enter", "'t'", "'w'", "'o'", "Enter"}},
                      DecodeCase{"CrLfInAPasteAcrossAPause",
                                 {"\033[200~a\r", kPause, "\nb\033[201~"},
                                 {"'a'", "Enter", "'b'"}},
                      DecodeCase{
                          "LfOnItsOwnAfterThePause", {"\r", kPause, "\n"}, {"Enter", "Enter"}},
                      DecodeCase{"LfCrIsTwo", {"\n\r"}, {"Enter", "Enter"}},
                      DecodeCase{"CrCrLfIsTwo", {"\r\r\n"}, {"Enter", "Enter"}}),
    CaseName);

// Whatever a control or SS3 sequence holds, none of its bytes becomes a typed character:
// random parameters, intermediates and finals between two letters.
TEST(KeyDecoder, NoByteOfASequenceIsTyped) {
  std::mt19937 random(20240611);
  auto pick = [&random](int low, int high) {
    return static_cast<char>(std::uniform_int_distribution<int>(low, high)(random));
  };
  for (int round = 0; round < 5000; ++round) {
    std::string sequence = round % 3 == 0 ? "\033O" : round % 3 == 1 ? "\033[" : "\x9B";
    const int parameters = std::uniform_int_distribution<int>(0, 40)(random);
    for (int i = 0; i < parameters; ++i) sequence += pick(0x30, 0x3F);
    const int intermediates = std::uniform_int_distribution<int>(0, 3)(random);
    for (int i = 0; i < intermediates; ++i) sequence += pick(0x20, 0x2F);
    const char final_byte = pick(0x40, 0x7E);
    // "ESC [ M" alone begins a mouse report of the old kind, three bytes of any value.
    if (sequence.size() == 2 && sequence[1] == '[' && final_byte == 'M') continue;
    // "ESC [ [" begins a function key of the Linux console, which takes one letter more.
    if (round % 3 != 0 && parameters == 0 && intermediates == 0 && final_byte == '[') {
      sequence += '[';
    }
    sequence += final_byte;
    const bool eight_bit = sequence[0] != '\033';
    KeyDecoder decoder(eight_bit ? KeyDecoder::Encoding::EightBit : KeyDecoder::Encoding::Utf8);
    const std::vector<std::string> out = Decode(decoder, {"a" + sequence + "b"});
    ASSERT_GE(out.size(), 2u) << ::testing::PrintToString(sequence);
    EXPECT_EQ(out.front(), "'a'") << ::testing::PrintToString(sequence);
    EXPECT_EQ(out.back(), "'b'") << ::testing::PrintToString(sequence);
    ASSERT_LE(out.size(), 3u) << ::testing::PrintToString(sequence);
    if (out.size() == 3) {
      // The keypad's characters are keys of their own, not bytes of the sequence.
      const bool keypad = sequence.size() == 3 && sequence[1] == 'O';
      if (!keypad) {
        EXPECT_EQ(out[1].find('\''), std::string::npos) << ::testing::PrintToString(sequence);
      }
    }
  }
}

TEST(KeyDecoder, DroppingDecodedInputKeepsABegunSequence) {
  KeyDecoder decoder(KeyDecoder::Encoding::Utf8);
  decoder.feed("typed\033[1");
  decoder.drop_decoded();
  EXPECT_EQ(Decode(decoder, {"Cz"}), (std::vector<std::string>{"Right", "'z'"}));
}

struct CharacterCase {
  char32_t ch;
  std::optional<forms::Key> key;  // nullopt: no key at all
};

TEST(CharacterKey, ControlsAreKeysOrNothing) {
  const CharacterCase cases[] = {
      {U'\r', forms::Key::Enter}, {U'\n', forms::Key::Enter},    {U'\t', forms::Key::Tab},
      {0x1B, forms::Key::Escape}, {0x08, forms::Key::Backspace}, {0x7F, forms::Key::Backspace},
      {0x00, std::nullopt},       {0x01, std::nullopt},          {0x03, std::nullopt},
      {0x1F, forms::Key::Undo},   {0x80, std::nullopt},          {0x9B, std::nullopt},
      {0xD800, std::nullopt},     {0x110000, std::nullopt},      {0x19, forms::Key::Redo},
      {0x1A, forms::Key::Undo},   {0x15, forms::Key::ClearBox},
  };
  for (const CharacterCase& c : cases) {
    const auto event = CharacterKey(c.ch);
    ASSERT_EQ(event.has_value(), c.key.has_value()) << Hex(c.ch);
    if (event) {
      EXPECT_EQ(event->key, *c.key) << Hex(c.ch);
    }
  }
}

TEST(CharacterKey, PrintableCharactersArriveWithTheirCodePoint) {
  for (const char32_t ch : {U' ', U'a', U'~', U'\u00A0', U'é', U'ß', U'€', U'☺'}) {
    const auto event = CharacterKey(ch);
    ASSERT_TRUE(event.has_value()) << Hex(ch);
    EXPECT_EQ(event->key, forms::Key::Character) << Hex(ch);
    EXPECT_EQ(Hex(event->ch), Hex(ch));
  }
}

struct MouseCase {
  const char* report;
  std::optional<MouseReport> expected;
  bool left_press;
};

TEST(ParseSgrMouse, ReadsTheReportAfterItsPrefix) {
  const MouseCase cases[] = {
      {"0;5;3M", MouseReport{0, 2, 4, false}, true},
      {"0;1;1M", MouseReport{0, 0, 0, false}, true},
      {"0;80;25m", MouseReport{0, 24, 79, true}, false},      // release
      {"0;300;200M", MouseReport{0, 199, 299, false}, true},  // beyond the old encoding's 223
      {"4;2;2M", MouseReport{4, 1, 1, false}, true},          // with shift
      {"16;2;2M", MouseReport{16, 1, 1, false}, true},        // with control
      {"1;2;2M", MouseReport{1, 1, 1, false}, false},         // middle button
      {"2;2;2M", MouseReport{2, 1, 1, false}, false},         // right button
      {"32;2;2M", MouseReport{32, 1, 1, false}, false},       // motion with the left held
      {"64;2;2M", MouseReport{64, 1, 1, false}, false},       // wheel
      {"128;2;2M", MouseReport{128, 1, 1, false}, false},     // an eighth button
      {"", std::nullopt, false},
      {"0;5;3", std::nullopt, false},  // the final letter never came
      {"0;5M", std::nullopt, false},
      {"0;;3M", std::nullopt, false},
      {";5;3M", std::nullopt, false},
      {"0;5;3;4M", std::nullopt, false},
      {"0;0;3M", std::nullopt, false},  // positions count from 1
      {"0;5;0M", std::nullopt, false},
      {"0;5;3Mx", std::nullopt, false},
      {"a;5;3M", std::nullopt, false},
      {"0;5;3X", std::nullopt, false},
      {"0;99999999999;3M", std::nullopt, false},
  };
  for (const MouseCase& c : cases) {
    const auto mouse = ParseSgrMouse(c.report);
    EXPECT_EQ(mouse, c.expected) << '"' << c.report << '"';
    if (mouse) {
      EXPECT_EQ(mouse->left_press(), c.left_press) << '"' << c.report << '"';
    }
  }
}

TEST(ContinuesPrompt, KeysAndPressesDoReleasesMotionAndTheWheelDoNot) {
  struct Case {
    const char* bytes;
    bool continues;
  };
  const Case cases[] = {
      {"a", true},
      {"\r", true},
      {"\x03", true},  // Ctrl+C in raw mode
      {"\x1A", true},  // Ctrl+Z in raw mode
      {"\033[15~", true},
      {"\033[<0;5;3M", true},
      {"\033[<2;5;3M", true},  // the right button
      {"\033[<0;5;3m", false},
      {"\033[<32;5;3M", false},
      {"\033[<35;5;3M", false},  // motion with no button held
      {"\033[<64;5;3M", false},
      {"\033[<65;5;3M", false},
      {"\033[M#%#", false},  // a release in the old encoding
  };
  for (const Case& c : cases) {
    KeyDecoder decoder(KeyDecoder::Encoding::Utf8);
    decoder.feed(c.bytes);
    const auto input = decoder.next();
    ASSERT_TRUE(input.has_value()) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(ContinuesPrompt(*input), c.continues) << ::testing::PrintToString(c.bytes);
  }
}

// Only the wheel's two buttons turn it, with any modifier held; its releases, motion with it,
// the sideways buttons 66 and 67 and the buttons beyond do not.
TEST(MouseReport, WheelNotchesComeFromTheWheelsTwoButtonsOnly) {
  struct Case {
    std::string bytes;
    int notches;
  };
  const Case cases[] = {
      {"\033[<64;5;3M", -1},
      {"\033[<65;5;3M", 1},
      {"\033[<68;5;3M", -1},  // with shift
      {"\033[<81;5;3M", 1},   // with control
      {OldMouseReport(64, 2, 4), -1},
      {OldMouseReport(65, 2, 4), 1},
      {"\033[<64;5;3m", 0},
      {"\033[<66;5;3M", 0},
      {"\033[<67;5;3M", 0},
      {"\033[<96;5;3M", 0},
      {"\033[<128;5;3M", 0},
      {"\033[<192;5;3M", 0},
      {"\033[<0;5;3M", 0},
      {"\033[<1;5;3M", 0},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder(KeyDecoder::Encoding::Utf8);
    decoder.feed(c.bytes);
    const auto input = decoder.next();
    ASSERT_TRUE(input.has_value()) << ::testing::PrintToString(c.bytes);
    ASSERT_EQ(input->kind, TerminalInput::Kind::Mouse) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(input->mouse.wheel_notches(), c.notches) << ::testing::PrintToString(c.bytes);
    if (c.notches != 0) {
      EXPECT_FALSE(input->mouse.left_press());
    }
  }
}

// The reader on a pipe in place of a terminal.
class KeyReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe(input_), 0);
    ASSERT_EQ(::pipe(wake_), 0);
  }
  void TearDown() override {
    for (int fd : {input_[0], input_[1], wake_[0], wake_[1]})
      if (fd >= 0) ::close(fd);
  }
  void type(std::string_view bytes) {
    ASSERT_EQ(::write(input_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::string next(KeyReader& reader) {
    const auto input = reader.next(wake_[0]);
    return input ? Describe(*input) : "nothing";
  }

  int input_[2] = {-1, -1};
  int wake_[2] = {-1, -1};
};

TEST_F(KeyReaderTest, ReadsKeysInTheOrderTyped) {
  KeyReader reader(input_[0], KeyDecoder(KeyDecoder::Encoding::Utf8));
  type("a\033[C\033OM");
  EXPECT_EQ(next(reader), "'a'");
  EXPECT_EQ(next(reader), "Right");
  EXPECT_EQ(next(reader), "Enter");
}

TEST_F(KeyReaderTest, ALoneEscIsTheEscapeKeyOnceNothingFollows) {
  KeyReader reader(input_[0], KeyDecoder(KeyDecoder::Encoding::Utf8));
  type("\033");
  EXPECT_EQ(next(reader), "Escape");
}

// The rest of what was typed arrives a moment after the first read, as over a slow link; the
// delay is long, so that no load on the machine can make the moment longer. A sequence whose
// ESC came alone is still read whole, and an LF after its CR is the same line break.
TEST_F(KeyReaderTest, TheEscapeDelayWaitsForTheRestOfASequence) {
  struct Case {
    const char* first;
    const char* then;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"\033", "[A", {"Up"}},
      {"\033", "\x7F", {"Undo"}},  // Alt+Backspace
      {"\033", "\xC3\xA9z", {"other", "'z'"}},
      {"\033]11;rgb:0/0/0\033", "\\z", {"'z'"}},
      {"\r", "\nz", {"Enter", "'z'"}},
  };
  for (const Case& c : cases) {
    KeyReader reader(input_[0], KeyDecoder(KeyDecoder::Encoding::Utf8), std::chrono::seconds(5));
    type(c.first);
    std::thread late([this, &c] {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      type(c.then);
    });
    std::vector<std::string> got;
    while (got.size() < c.expected.size()) got.push_back(next(reader));
    late.join();
    EXPECT_EQ(got, c.expected) << ::testing::PrintToString(c.first);
  }
}

TEST_F(KeyReaderTest, AnEscAloneIsTheEscapeKeyAfterTheDelayGiven) {
  KeyReader reader(input_[0], KeyDecoder(KeyDecoder::Encoding::Utf8), std::chrono::milliseconds(0));
  type("\033");
  EXPECT_EQ(next(reader), "Escape");
  type("[A");
  EXPECT_EQ(next(reader), "'['");
}

TEST(EscapeDelay, ComesFromEscdelayWhenItIsAWholeNumberOfMilliseconds) {
  struct Case {
    const char* value;
    long milliseconds;
  };
  const Case cases[] = {
      {nullptr, 100},
      {"", 100},
      {"250", 250},
      {"0", 0},
      {"10000", 10000},
      {"10001", 100},
      {"-5", 100},
      {"abc", 100},
      {"12ms", 100},
      {" 50", 100},
      {"99999999999999999999", 100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeDelay(c.value).count(), c.milliseconds) << (c.value ? c.value : "unset");
  }
  EXPECT_GE(kDefaultEscapeDelay.count(), 100);
}

TEST_F(KeyReaderTest, AWakeEndsTheWait) {
  KeyReader reader(input_[0], KeyDecoder(KeyDecoder::Encoding::Utf8));
  ASSERT_EQ(::write(wake_[1], "", 1), 1);
  EXPECT_EQ(next(reader), "nothing");
  EXPECT_FALSE(reader.gone());
}

// A wait with a limit ends empty-handed when nothing comes; a sequence that has begun is not
// cut by it, and an ESC still waits its delay for the rest of a sequence.
TEST_F(KeyReaderTest, AWaitWithALimitEndsWithoutCuttingASequence) {
  KeyReader reader(input_[0], KeyDecoder(KeyDecoder::Encoding::Utf8));
  EXPECT_FALSE(reader.next(wake_[0], 0));
  EXPECT_FALSE(reader.next(wake_[0], 5));
  EXPECT_FALSE(reader.gone());
  type("\033[");
  EXPECT_FALSE(reader.next(wake_[0], 0));
  type("C");
  const auto right = reader.next(wake_[0], 0);
  ASSERT_TRUE(right);
  EXPECT_EQ(Describe(*right), "Right");
  type("\033");
  const auto escape = reader.next(wake_[0], 0);
  ASSERT_TRUE(escape);
  EXPECT_EQ(Describe(*escape), "Escape");
  // Nor is a terminal string: what comes after the wait is still inside it.
  type("\033]11;rgb:00");
  EXPECT_FALSE(reader.next(wake_[0], 0));
  type("00/0/0\033\\z");
  const auto z = reader.next(wake_[0], 0);
  ASSERT_TRUE(z);
  EXPECT_EQ(Describe(*z), "'z'");
}

TEST_F(KeyReaderTest, DiscardingKeepsTheRestOfABegunSequence) {
  KeyReader reader(input_[0], KeyDecoder(KeyDecoder::Encoding::Utf8));
  type("typed ahead\033[<0;5");
  reader.discard_typed();
  type(";3mz");
  EXPECT_EQ(next(reader), "release 0 at 2,4");
  EXPECT_EQ(next(reader), "'z'");
}

TEST_F(KeyReaderTest, ATerminalThatHasGoneIsReported) {
  KeyReader reader(input_[0], KeyDecoder(KeyDecoder::Encoding::Utf8));
  type("x");
  ::close(input_[1]);
  input_[1] = -1;
  EXPECT_EQ(next(reader), "'x'");
  EXPECT_EQ(next(reader), "nothing");
  EXPECT_TRUE(reader.gone());
}

}  // namespace
}  // namespace veldanor::terminal
