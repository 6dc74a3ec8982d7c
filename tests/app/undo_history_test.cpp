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

std::string Undone(UndoHistory& history) {
  const UndoStep* step = history.to_undo();
  if (step == nullptr) return "nothing";
  history.undone();
  return step->description();
}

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
  for (int value = 0; value <= 100'000; ++value) history.record(DryWeightWrite(value % 30000));
  ASSERT_EQ(history.undo_count(), 100'000u);
  for (int i = 0; i < 99'999; ++i) history.undone();
  EXPECT_EQ(Undone(history), "Dry Weight 1 -> 2") << "the very first step was dropped";
  EXPECT_EQ(Undone(history), "nothing");
}

TEST(UndoHistory, KeepsItsLimitOfBytesAndDropsTheOldest) {
  UndoHistory history(1000, 10'000);
  for (int value = 0; value < 100; ++value) {
    air::FieldWrite write = DryWeightWrite(value);
    write.before.resize(1000, 'b');  // as long as a text field's bytes could be
    write.after.resize(1000, 'a');
    history.record(std::move(write));
  }
  EXPECT_GE(history.undo_count(), 1u);
  EXPECT_LE(history.undo_count() * 2000, 10'000u) << "each step holds 2000 bytes of text";
  const UndoStep* newest = history.to_undo();
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->writes.front().before.substr(0, 2), Word(99));
}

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
