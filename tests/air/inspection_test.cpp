// What a file looks made from and what is wrong with it, read from its bytes: the base-plane
// hint and the problem checks that the check command and the status line share.

#include "air/inspection.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/files.hpp"

namespace veldanor::air {

void PrintTo(const Problem& problem, std::ostream* out) {
  *out << problem.name << ": " << problem.what;
}

namespace {

using testing::PutWord;

std::string Put(std::string bytes, std::size_t offset, std::string_view text) {
  bytes.replace(offset, text.size(), text);
  return bytes;
}

// ---------------------------------------------------------------------------------------------
// The base-plane hint; the descriptions' offsets written out by hand.

struct HintCase {
  const char* name;
  std::string bytes;
  std::vector<BasePlane> planes;
};

void PrintTo(const HintCase& c, std::ostream* out) { *out << c.name; }

class Hint : public ::testing::TestWithParam<HintCase> {};

TEST_P(Hint, NamesThePlanesWhoseDescriptionBeginsAtItsOffset) {
  EXPECT_EQ(LooksMadeFrom(FileImage(GetParam().bytes)), GetParam().planes);
}

const std::string kZeros = testing::WithLayoutCode(std::string(2600, '\0'), 3);

INSTANTIATE_TEST_SUITE_P(
    Descriptions, Hint,
    ::testing::Values(
        HintCase{"none", kZeros, {}},
        HintCase{"fs5_0a_learjet", Put(kZeros, 1971, "Learjet 35A"), {BasePlane::Fs50aLearjet}},
        HintCase{
            "fs5_0a_cessna_at_the_end", Put(kZeros, 2281, "Skylane"), {BasePlane::Fs50aCessna}},
        // The FS5.0 Learjet and DC-9 keep their descriptions at the same offset.
        HintCase{"two_planes_at_one_offset",
                 Put(kZeros, 1861, "A jet of 1995"),
                 {BasePlane::Fs50Learjet, BasePlane::Fs50Dc9}},
        // A text from 1965 (the FS5.0a DC-9's) runs on over 1971 (the FS5.0a Learjet's).
        HintCase{"the_middle_of_a_longer_text_is_no_beginning",
                 Put(kZeros, 1965, "Douglas DC-9 of 1995, two engines"),
                 {BasePlane::Fs50aDc9}},
        HintCase{"a_short_text_ended_by_nul", Put(kZeros, 1619, "Ka6"), {BasePlane::Fs50Sailplane}},
        HintCase{"too_short_a_text", Put(kZeros, 1619, "K6"), {}},
        HintCase{"a_blank_first", Put(kZeros, 1971, " Learjet 35A"), {}},
        HintCase{"a_control_byte_within_the_first_eight", Put(kZeros, 1971, "Lear\x01jet"), {}},
        HintCase{"code_page_437_letters_are_not_ascii", Put(kZeros, 1971, "\x8elearjet"), {}},
        HintCase{
            "the_file_ends_within_the_first_eight", Put(kZeros, 1971, "Lear").substr(0, 1975), {}},
        // Descriptions lie at absolute offsets, whatever the layout.
        HintCase{"at_layout_5",
                 testing::WithLayoutCode(Put(kZeros, 2165, "Sopwith Camel"), 5),
                 {BasePlane::Fs50Camel}}),
    [](const ::testing::TestParamInfo<HintCase>& test) { return test.param.name; });

// ---------------------------------------------------------------------------------------------
// The problems of a file made from the FS5.0a Learjet, named PLANE.AIR.

std::string Word(std::string bytes, std::size_t offset, std::int16_t value) {
  PutWord(bytes, offset, value);
  return bytes;
}

// Nothing wrong: its name and reference, equal tank words, fixed gear, and the legend's 1 in
// each of its five colours (stored as F001 hexadecimal at 172 to 180).
std::string Sound(std::int16_t layout_code = 3) {
  const std::size_t shift = layout_code == 4 ? 6 : layout_code == 5 ? 12 : 0;
  std::string bytes = testing::WithLayoutCode(std::string(2600, '\0'), layout_code);
  bytes = Put(bytes, 72 + shift, "Business Jet");
  bytes = Put(bytes, 136 + shift, "PLANE.AIR");
  bytes = Put(bytes, 1971, "Learjet 35A");
  for (std::size_t offset = 172; offset <= 180; offset += 2) bytes = Word(bytes, offset, -4095);
  return bytes;
}

struct ProblemCase {
  const char* name;
  std::string bytes;
  std::vector<Problem> problems;
};

void PrintTo(const ProblemCase& c, std::ostream* out) { *out << c.name; }

class Problems : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(Problems, AreListedInTheCatalogueOrder) {
  EXPECT_EQ(air::Problems(FileImage(GetParam().bytes), "PLANE.AIR"), GetParam().problems);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Problems,
    ::testing::Values(
        ProblemCase{"none", Sound(), {}}, ProblemCase{"none_at_layout_5", Sound(5), {}},
        // The fields then lie where LayoutCode 3 puts them: 12 bytes before the name and
        // reference of layout 5.
        ProblemCase{"an_unknown_layout_code",
                    testing::WithLayoutCode(Sound(5), 7),
                    {{"layout-code", "7 is not 3, 4 or 5 (its fields are read at shift 0)"},
                     {"plane-name",
                      "a control byte 0x00 at byte 0 of its text, before its NUL "
                      "room"},
                     {"reference-file", "\"\" is not the file's own name, PLANE.AIR"}}},
        ProblemCase{"a_short_file",
                    Sound().substr(0, 2000),
                    {{"description:fs5.0a-learjet",
                      "the file ends after 2000 bytes, before the field's last byte at offset "
                      "2226"}}},
        ProblemCase{"tank_words_that_differ",
                    Word(Word(Sound(4), 226 + 6, 90), 228 + 6, 80),
                    {{"aux-tank-capacity",
                      "its two words differ: 90 and 80 (the screens show the second)"}}},
        ProblemCase{"another_reference",
                    Put(Sound(), 136, "OTHER.AIR"),
                    {{"reference-file", "\"OTHER.AIR\" is not the file's own name, PLANE.AIR"}}},
        ProblemCase{"the_reference_in_another_case", Put(Sound(), 136, "plane.air"), {}},
        ProblemCase{"a_control_byte_in_the_name",
                    Put(Sound(), 72, "Bus\x07ness Jet"),
                    {{"plane-name",
                      "a control byte 0x07 at byte 3 of its text, before its NUL "
                      "room"}}},
        ProblemCase{"a_nul_within_the_reference",
                    Put(Sound(), 136, std::string("PLANE.AIR\0X", 11)),
                    {{"reference-file",
                      "a control byte 0x00 at byte 9 of its text, before its "
                      "NUL room"}}},
        ProblemCase{"the_nul_room_is_no_problem", Put(Sound(), 72, std::string(30, '\0')), {}},
        ProblemCase{"a_gear_type_off_the_screen",
                    Word(Sound(), 322, 300),
                    {{"gear-type", "300 is neither 0 (fixed gear) nor 256 (retractable)"}}},
        ProblemCase{"retractable_gear", Word(Sound(), 322, 256), {}},
        // The nose cone (176) holds 0: colour 4096. The DC-9's colours at 166 to 180, other
        // words of this plane, are not looked at.
        ProblemCase{"a_colour_outside_the_legend",
                    Word(Sound(), 176, 0),
                    {{"colour-nose-cone:fs5.0a-learjet", "4096 is outside the legend's 1 to 12"}}},
        ProblemCase{"the_legend_s_last_colour", Word(Sound(), 176, -4084), {}},
        ProblemCase{"one_past_the_legend",
                    Word(Sound(), 176, -4083),
                    {{"colour-nose-cone:fs5.0a-learjet", "13 is outside the legend's 1 to 12"}}}),
    [](const ::testing::TestParamInfo<ProblemCase>& test) { return test.param.name; });

}  // namespace
}  // namespace veldanor::air
