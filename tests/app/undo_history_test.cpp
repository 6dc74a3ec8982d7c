/*
 * Feeds made-up field writes to an UndoHistory and follows them from record() through to_undo()
 * and undone() to the redo side, without a file. A write recorded on its own is one step, while
 * those between begin_keystroke and end_keystroke share one. The tests also cover the limits on
 * steps and bytes, the messages shown for texts, and the dropping of every step when the file
 * closes.
 */
#include "app/undo_history.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "air/catalogue.hpp"
#include "support/field_offsets.hpp"
#include "support/files.hpp"

namespace veldanor::app {
namespace {

std::string Word(int value) { return testing::WordBytes(static_cast<std::int16_t>(value)); }

// Dry Weight from value to value + 1.
air::FieldWrite DryWeightWrite(int value) {
  return {air::kDryWeight, testing::offsets::kDryWeight.offset, Word(value), Word(value + 1),
          std::nullopt};
}

// Takes the newest step back and returns its text. The step is still read after undone() has moved
// it, so the pointer from to_undo() must stay valid across that call.
std::string Undone(UndoHistory& history) {
  const UndoStep* step = history.to_undo();
  if (step == nullptr) return "nothing";
  history.undone();
  return step->description();
}

// Of the writes 0 to 4 the first two fall out, leaving 2, 3 and 4 to be undone newest first.
// Undone steps are kept for redoing, hence the count of 3 at the end.
TEST(UndoHistory, KeepsItsLimitOfStepsAndDropsTheOldest) {
  UndoHistory history(3);
  for (int value = 0; value < 5; ++value) history.record(DryWeightWrite(value));
  EXPECT_EQ(history.undo_count(), 3u);
  EXPECT_EQ(Undone(history), "Dry Weight 4 -> 5");
  EXPECT_EQ(Undone(history), "Dry Weight 3 -> 4");
  EXPECT_EQ(Undone(history), "Dry Weight 2 -> 3");
  EXPECT_EQ(Undone(history), "nothing");
  EXPECT_EQ(history.redo_count(), 3u);
}

TEST(UndoHistory, HoldsAHundredThousandStepsAtMost) {
  UndoHistory history;
  // Records 100,001 writes, one over the limit. The remainder keeps value + 1 within a 16-bit
  // word.
  for (int value = 0; value <= 100'000; ++value) history.record(DryWeightWrite(value % 30000));
  ASSERT_EQ(history.undo_count(), 100'000u);
  // Leaves a single step, which is 1 -> 2 if only the write 0 -> 1 was dropped.
  for (int i = 0; i < 99'999; ++i) history.undone();
  EXPECT_EQ(Undone(history), "Dry Weight 1 -> 2") << "the very first step was dropped";
  EXPECT_EQ(Undone(history), "nothing");
}

TEST(UndoHistory, KeepsItsLimitOfBytesAndDropsTheOldest) {
  UndoHistory history(1000, 10'000);
  for (int value = 0; value < 100; ++value) {
    air::FieldWrite write = DryWeightWrite(value);
    // Resizing appends after the two bytes of the word, so the step can still be recognised by its
    // first two bytes below.
    write.before.resize(1000, 'b');  // as long as a text field's bytes could be
    write.after.resize(1000, 'a');
    history.record(std::move(write));
  }
  EXPECT_GE(history.undo_count(), 1u);
  // With 1000 bytes before and 1000 after, at most five steps fit into 10,000.
  EXPECT_LE(history.undo_count() * 2000, 10'000u) << "each step holds 2000 bytes of text";
  const UndoStep* newest = history.to_undo();
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->writes.front().before.substr(0, 2), Word(99));
}

// The joined step lists its writes in the order they were recorded, separated by a semicolon.
TEST(UndoHistory, TheWritesOfOneKeystrokeAreOneStepAndAKeystrokeWithoutAnyIsNone) {
  UndoHistory history;
  history.begin_keystroke(nullptr);
  history.end_keystroke();
  EXPECT_EQ(history.to_undo(), nullptr);

  history.begin_keystroke(nullptr);
  history.record(DryWeightWrite(1));
  history.record(DryWeightWrite(7));
  history.end_keystroke();
  EXPECT_EQ(history.undo_count(), 1u);
  EXPECT_EQ(Undone(history), "Dry Weight 1 -> 2; Dry Weight 7 -> 8");
}

// A text in a message: code page 437 as the screens draw it, from a little before where its
// values part, so that the keystroke shows however long the text is.
TEST(UndoHistory, ATextsMessageShowsItsChangeInCodePage437) {
  const std::string tuned = "Go and watch the overspeed warning. Tuned: faster.";
  struct Case {
    const char* name;
    air::Field field;
    std::string before, after;
    std::string undone;
  };
  // Long texts start ten characters before the change and show sixteen in all, with dots where
  // something is cut. In the middle case the X stands at index 27, so "overspeed " is followed by
  // the six characters "Xwarni". The padding NULs are not shown, CR LF becomes one arrow, and byte
  // 82 is drawn as an accented e.
  const Case cases[] = {
      {"name_in_code_page_437", air::kPlaneName, "Caf\x82" + std::string(26, '\0'),
       "Caf\x82s" + std::string(25, '\0'), "Plane Name \"Caf\u00E9s\" -> \"Caf\u00E9\""},
      {"the_end_of_a_description", air::DescriptionField(air::BasePlane::Fs50Cessna),
       tuned + std::string(256 - tuned.size(), '\0'),
       tuned + "Q" + std::string(255 - tuned.size(), '\0'),
       "Description FS5.0 Cessna \"...d: faster.Q\" -> \"...d: faster.\""},
      {"the_middle_of_a_description", air::DescriptionField(air::BasePlane::Fs50aCamel), tuned,
       "Go and watch the overspeed Xwarning. Tuned: faster.",
       "Description FS5.0a Camel \"...overspeed Xwarni...\" -> \"...overspeed warnin...\""},
      {"a_line_break", air::kReferenceFile, "AB\r\nC" + std::string(7, '\0'),
       "AB" + std::string(10, '\0'), "Reference File \"AB\" -> \"AB\u21B5C\""},
      {"graphic_glyphs", air::kPlaneName, std::string("\x01\x7F\xDB", 3), std::string("\x01", 1),
       "Plane Name \"\u263A\" -> \"\u263A\u2302\u2588\""},
  };
  for (const Case& c : cases) {
    UndoHistory history;
    history.record({c.field, 0, c.before, c.after, std::nullopt});
    // With true the message reads in the direction of undoing, from the after bytes to the before
    // bytes.
    EXPECT_EQ(history.to_undo()->description(true), c.undone) << c.name;
  }
}

// One step is on each side and a third write is pending when the file closes. The end of the
// keystroke must not bring that pending write back as a step, since it belongs to a file no longer
// open.
TEST(UndoHistory, TheFilesClosingDropsEveryStepEvenDuringAKeystroke) {
  UndoHistory history;
  history.record(DryWeightWrite(1));
  history.record(DryWeightWrite(2));
  history.undone();
  history.begin_keystroke(nullptr);
  history.record(DryWeightWrite(3));
  history.file_closed();
  history.end_keystroke();
  EXPECT_EQ(history.undo_count(), 0u);
  EXPECT_EQ(history.redo_count(), 0u);
}

}  // namespace
}  // namespace veldanor::app
