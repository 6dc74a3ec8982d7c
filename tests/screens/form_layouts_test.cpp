// Every form of the program as drawn: a few of its rows, compared cell by cell in glyph and
// colour with what its control table gives (captions, positions, sizes, colours), each form
// reached the way the user reaches it.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "forms/screen.hpp"
#include "screens/session_support.hpp"
#include "text/utf8.hpp"

namespace veldanor::screens {
namespace {

using forms::Colours;
using testing::Session;

// The rows of the frame itself: its top edge, which holds the caption, and its bottom edge.
constexpr int kTopEdge = -1;
// A marker rather than a real row. The test turns it into top + height - 1, so one value serves
// forms of every height, and it must stay larger than any inside row number in the tables.
constexpr int kBottomEdge = 1000;

// Text at a column inside the form's frame, in its colours; or, with skip, cells that are not
// compared (the entries of the directory and file lists, which name the test's directories).
struct Piece {
  // Counted from the first cell inside the left frame edge, so column 0 is the form's second cell.
  int col;
  // Held as UTF-32 so that one element is one screen cell; box-drawing characters take several
  // bytes in UTF-8 and would upset the column arithmetic.
  std::u32string text;
  // Background first, then foreground: {3, 0} is black on cyan.
  Colours colours;
  // Number of cells to leave uncompared, starting at col. Used with an empty text, so a piece
  // either states cells or masks them.
  int skip = 0;
};

// The empty text writes no glyphs and the default colours are never looked at, as the cells it
// covers are marked as not compared.
Piece Skip(int col, int width) { return Piece{col, U"", {}, width}; }

// The width counts both end characters: Edge(U'╔', U'═', U'╗', 48) gives two corners with 46 lines
// between them. It must be at least 2, since a smaller one turns negative and then becomes a huge
// length in the cast.
std::u32string Edge(char32_t first, char32_t between, char32_t last, int width) {
  return first + std::u32string(static_cast<std::size_t>(width - 2), between) + last;
}
// The width must not be negative, for the same cast to an unsigned length. Used where blank cells
// have colours other than the form's own, which the default background would not match.
std::u32string Blanks(int width) { return std::u32string(static_cast<std::size_t>(width), U' '); }

// One row to compare over the form's full width. Cells that no piece covers are compared too,
// against the plain frame and background, so a row with an empty list of pieces still checks
// something: that the edge carries no caption or stray text.
struct FormRow {
  // Row 0 is the line just beneath the top edge. A form 17 rows high therefore has inside rows 0
  // to 14.
  int row;  // inside the frame, or kTopEdge, kBottomEdge
  // Applied in order, so where two pieces overlap the later one decides the cell.
  std::vector<Piece> pieces;
};

// One form with its place on the screen and the rows to compare. Rows that are not listed are not
// checked at all, so a case samples the drawing; a control on an unlisted row can move without a
// failure here.
struct FormCase {
  // Also becomes the end of the test's name, so it has to be unique in the table and made of
  // letters, digits and underscores only, as GoogleTest requires.
  const char* name;
  FormId form;
  std::function<void(Session&)> reach;  // from the menu, as a file was just opened
  // The outer frame in screen cells counted from 0, both edges included. A form of width 63 at
  // left 8 covers columns 8 to 70 and has 61 columns inside its frame.
  int top, left, height, width;
  // Colours of the frame and of every inside cell that no piece covers.
  Colours colours;
  bool active;  // the front form, drawn with a double frame
  std::vector<FormRow> rows;
};
// GoogleTest finds this by the argument's type and calls it to describe the parameter; without it
// the messages would show a dump of the struct's bytes.
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

// Colours of the tables: black on cyan, the "CV" marks, the current values, the buttons.
constexpr Colours kCyan{3, 0}, kMark{3, 4}, kValue{7, 4}, kGrey{7, 0};
// Buttons have a background only; their text is black on a light one and white on a dark one.
constexpr Colours kReturn{9, 0}, kExit{4, 15}, kCyanButton{3, 0};
// A focused button or check box shows its caption in swapped colours.
constexpr Colours Swapped(Colours c) { return Colours{c.fore, c.back}; }

// The blanks at both ends belong to the caption and replace frame line cells. The 53 characters
// stand centred in the frame, any odd cell going to the right: with 61 inside columns (61 - 53) /
// 2 gives column 4, and on Engs, one column narrower, (60 - 53) / 2 gives 3. It and the strings
// below must stay above kForms, because globals of one source file are initialised in the order
// they are defined and the table copies them.
const std::u32string kValueCaption = U" Choose a Box and Type a Number (CV = Current Value) ";
// Every word of the test's file is 0x2020 (blanks), shown as 8224, or as the colour 12320.
const std::u32string kWord = U" 8224 ", kColour = U" 12320";

// Boxes of 3 x 7 on the numeric screens, of 3 x 8 on the power and colour screens; buttons of
// 3 x 8. A focused box has a double frame.
const std::u32string kTop7 = U"┌─────┐", kSide7 = U"│     │", kBottom7 = U"└─────┘";
// Expected for the box that has the focus as the screen comes up, the topmost one in these tables.
// The blanks between the sides are compared as well, so the box must be drawn empty, with the
// file's value beside it under CV and not inside it.
const std::u32string kFocusTop7 = U"╔═════╗", kFocusSide7 = U"║     ║";
// Shared by the wider boxes and by the RETURN and EXIT buttons, which have the same outline; the
// piece's colours tell them apart.
const std::u32string kTop8 = U"┌──────┐", kSide8 = U"│      │", kBottom8 = U"└──────┘";
// Only for boxes. A focused button needs its caption as a separate piece, because the caption
// changes colours while the frame around it does not.
const std::u32string kFocusTop8 = U"╔══════╗", kFocusSide8 = U"║      ║";
// Six cells between the sides: RETURN fills them, EXIT is centred with a blank on each side.
const std::u32string kReturnMiddle = U"│RETURN│", kExitMiddle = U"│ EXIT │";

// Relies on the menu being the form in front, which is how each case starts. The click goes to the
// control by name, so a changed position on the menu does not stop the other forms from being
// reached.
void Choose(Session& s, const char* menu_check) { s.click(FormId::Chpar, menu_check); }
// Brings up two forms at once, the colour numbers (Clrs) and the chosen plane's colour form in
// front of it. The Clrs case uses this as well and then looks at the form behind.
void ChoosePlane(Session& s, const char* plane_check) {
  s.click(FormId::Chpar, "Check8");
  s.click(FormId::Cols, plane_check);
}
// Goes back from the menu to the file selection form and, given a button, on to the form that the
// button shows. Pass nullptr to stop at the file selection form itself.
void FromStart(Session& s, const char* button) {
  s.click(FormId::Chpar, "Command1");  // FILES
  if (button != nullptr) s.click(FormId::Testform, button);
}
// Opens the text screen, then one of its description editors. The editor is reached by clicking a
// check box, Check1 to Check10, one for each plane.
void Description(Session& s, const char* text_check) {
  s.click(FormId::Chpar, "Check9");
  s.click(FormId::text, text_check);
}

// The two columns of a list's frame around its entries; the file list has the focus.
std::vector<Piece> ListSides(std::vector<Piece> pieces) {
  // Each list is 17 cells wide: a side at column 1, entries in 2 to 16, a side at 17, and the same
  // again from 43 to 59. Only the entries are masked, so the sides are still compared on every
  // row. The callers' own pieces must stay within columns 18 to 42; these are appended after them
  // and would win any overlap.
  for (Piece piece : {Piece{1, U"│", kGrey}, Skip(2, 15), Piece{17, U"│", kGrey},
                      Piece{43, U"║", kGrey}, Skip(44, 15), Piece{59, U"║", kGrey}})
    pieces.push_back(piece);
  return pieces;
}

// The seven colour forms share their caption and buttons.
FormCase ColourForm(const char* name, FormId form, const char* plane_check,
                    std::vector<FormRow> rows) {
  // Callers list only the inside rows that differ. The caption goes in front and the plain bottom
  // edge at the end, so that failures come out from top to bottom; the comparison itself does not
  // depend on the order.
  rows.insert(rows.begin(), FormRow{kTopEdge, {{4, kValueCaption, kCyan}}});
  rows.push_back(FormRow{kBottomEdge, {}});
  // Top row 7 is directly beneath the colour numbers, which take rows 1 to 6. The two forms do not
  // overlap, which is why the Clrs case can compare its rows while a colour form is in front.
  return FormCase{name,
                  form,
                  [plane_check](Session& s) { ChoosePlane(s, plane_check); },
                  7,
                  8,
                  17,
                  63,
                  kCyan,
                  true,
                  std::move(rows)};
}

// The Learjet forms of both versions look alike.
std::vector<FormRow> LearjetRows() {
  // Five boxes of three rows start at rows 0, 3, 6, 9 and 12, so each begins right under the one
  // before. In each, CV stands on the box's top row and the caption and value on its middle row.
  // The buttons do not follow that step: RETURN covers rows 1 to 3 and EXIT rows 11 to 13, so row
  // 3 holds the top of the second box and the bottom of RETURN.
  return {
      {0, {{26, kFocusTop8, kCyan}, {37, U"CV", kMark}}},
      {1,
       {{4, U"Fus/Vert Stab", kCyan},
        {26, kFocusSide8, kCyan},
        {35, kColour, kValue},
        {48, kTop8, kReturn}}},
      {3, {{26, kTop8, kCyan}, {37, U"CV", kMark}, {48, kBottom8, kReturn}}},
      {4, {{4, U"Wing/Hor St/Eng Mnts", kCyan}, {26, kSide8, kCyan}, {35, kColour, kValue}}},
      {6, {{26, kTop8, kCyan}, {37, U"CV", kMark}, {46, U"Click RETURN", kCyan}}},
      {7,
       {{4, U"Nose Cone", kCyan},
        {26, kSide8, kCyan},
        {35, kColour, kValue},
        {46, U"  or EXIT", kCyan}}},
      {8, {{26, kBottom8, kCyan}, {46, U" When Done", kCyan}}},
      {9, {{26, kTop8, kCyan}, {37, U"CV", kMark}}},
      {10, {{4, U"Side Stripe", kCyan}, {26, kSide8, kCyan}, {35, kColour, kValue}}},
      {12, {{26, kTop8, kCyan}, {37, U"CV", kMark}, {48, kExitMiddle, kExit}}},
      {13,
       {{4, U"Wing Tank Fins", kCyan},
        {26, kSide8, kCyan},
        {35, kColour, kValue},
        {48, kBottom8, kExit}}},
  };
}

// The Camel and the two Cessna forms: three boxes, their surfaces in front of them.
std::vector<FormRow> ThreeSurfaces(int caption_col, std::u32string first, std::u32string second,
                                   std::u32string third) {
  // The boxes start at rows 1, 6 and 11 and the captions stand on the middle rows 2, 7 and 12. The
  // caption column is a parameter because of the Cessnas' longest captions: 20 characters from
  // column 4 end at 23, but from the Camel's column 7 they would run into the box at 26.
  return {
      {1, {{26, kFocusTop8, kCyan}, {37, U"CV", kMark}, {48, kTop8, kReturn}}},
      {2,
       {{caption_col, first, kCyan},
        {26, kFocusSide8, kCyan},
        {35, kColour, kValue},
        {48, kReturnMiddle, kReturn}}},
      {6, {{26, kTop8, kCyan}, {37, U"CV", kMark}, {46, U"Click RETURN", kCyan}}},
      {7,
       {{caption_col, second, kCyan},
        {26, kSide8, kCyan},
        {35, kColour, kValue},
        {46, U"  or EXIT", kCyan}}},
      {8, {{26, kBottom8, kCyan}, {46, U" When Done", kCyan}}},
      {11, {{26, kTop8, kCyan}, {37, U"CV", kMark}, {48, kTop8, kExit}}},
      {12,
       {{caption_col, third, kCyan},
        {26, kSide8, kCyan},
        {35, kColour, kValue},
        {48, kExitMiddle, kExit}}},
  };
}

// The ten description editors differ only in where they stand and which check box opens them.
FormCase Editor(const char* name, FormId form, const char* text_check, int left) {
  // Fourteen rows from screen row 11 end at row 24, and 52 columns from 27 end at 78, or at 79 for
  // the one editor placed at 28, so all of them stay within the 25 by 80 cells that the text
  // screen fills. The edit box has the focus, hence its double frame, and leaves one blank column
  // on each side. Between its edges at rows 0 and 7 are six lines of 46 cells. Its text row is
  // expected blank because the test's file holds only blanks there.
  return FormCase{name,
                  form,
                  [text_check](Session& s) { Description(s, text_check); },
                  11,
                  left,
                  14,
                  52,
                  kGrey,
                  true,
                  {
                      {kTopEdge, {}},
                      {0, {{1, Edge(U'╔', U'═', U'╗', 48), kGrey}}},
                      {1, {{1, Edge(U'║', U' ', U'║', 48), kGrey}}},
                      {7, {{1, Edge(U'╚', U'═', U'╝', 48), kGrey}}},
                      {10, {{21, U"│ DONE │", kGrey}}},
                      {kBottomEdge, {}},
                  }};
}

// clang-format off
const FormCase kForms[] = {
    {"Testform", FormId::Testform, [](Session& s) { FromStart(s, nullptr); },
     4, 8, 17, 63, kCyan, true, {
         {kTopEdge, {{23, U" VELDANOR 2.2 ", kCyan}}},
         {0, {{1, U"   To select the file to modify, double-click on the ", kCyan}}},
         {1, {{1, U"  subdirectory (example C:\\FLTSIM5\\SIM) in the left box,", kCyan}}},
         {2, {{1, U" then double-click the correct .AIR file in the right box.", kCyan}}},
         {4, ListSides({{19, U"┌─┐", kCyanButton}, {23, U"Cessna=SIM1.AIR", {3, 1}}})},
         {5, ListSides({{19, U"│*│", kCyanButton}, {22, U" Lear=SIM2.AIR ", {3, 1}}})},
         {6, ListSides({{19, U"└─┘", kCyanButton}, {22, U" Sail=SIM3.AIR ", {3, 1}}})},
         {7, ListSides({{22, U" Camel=SIM4.AIR", {3, 1}}})},
         {9, ListSides({{19, U"│KBD HELP│", kCyanButton}, {30, U"│COPY FILES│", kCyanButton}})},
         {12, ListSides({{26, U"│EXIT  │", kExit}})},
         {14, {{5, U"For Keyboard Help - TAB to KBD HELP and Press ENTER", {3, 4}}}},
         {kBottomEdge, {}},
     }},
    {"Chpar", FormId::Chpar, [](Session&) {},
     4, 8, 17, 63, kCyan, true, {
         {kTopEdge, {{9, U" Choose which parameter you wish to modify ", kCyan}}},
         {1, {{1, U"[ ]", {7, 1}}, {4, U" ", {1, 7}}, {5, U"Engines and Speed", {7, 1}},
              {22, U"   ", {1, 7}}, {36, U"[ ] Aircraft Properties ", {1, 7}}}},
         {4, {{1, U"[ ] Horsepower (Props)  ", {1, 7}}, {36, U"[ ] Control Surfaces    ", {1, 7}}}},
         {7, {{1, U"[ ] Thrust (Jets)       ", {1, 7}}, {36, U"[ ] Maneuvering         ", {1, 7}}}},
         {10, {{1, U"[ ] Fuel Capacity       ", {1, 7}}, {36, U"[ ] External Colors     ", {1, 7}}}},
         {12, {{6, U"┌─────┐", kReturn}, {48, kTop8, kExit}}},
         {13, {{6, U"│FILES│", kReturn}, {19, U"[ ] Text               ", {1, 7}},
               {48, kExitMiddle, kExit}}},
         {kBottomEdge, {}},
     }},
    {"Engs", FormId::Engs, [](Session& s) { Choose(s, "Check1"); },
     4, 8, 17, 62, kCyan, true, {
         {kTopEdge, {{3, kValueCaption, kCyan}}},
         {3, {{3, U" Number of Engines", kCyan}, {26, kFocusTop7, kCyan}, {36, U"CV", kMark},
              {46, kBottom8, kReturn}}},
         {4, {{1, U"Plane Will LOOK the Same", {3, 6}}, {26, kFocusSide7, kCyan},
              {34, kWord, kValue}}},
         {6, {{44, U"Click RETURN", kCyan}}},
         {7, {{44, U"  or EXIT", kCyan}}},
         {8, {{44, U" When Done", kCyan}}},
         {9, {{3, U" Overspeed Warning", kCyan}, {26, kTop7, kCyan}, {36, U"CV", kMark}}},
         {10, {{4, U"(Stock Lear=498)", kCyan}, {26, kSide7, kCyan}, {34, kWord, kValue}}},
         {12, {{46, kExitMiddle, kExit}}},
         {kBottomEdge, {}},
     }},
    {"Fuel", FormId::Fuel, [](Session& s) { Choose(s, "Check4"); },
     4, 8, 17, 63, kCyan, true, {
         {kTopEdge, {{4, kValueCaption, kCyan}}},
         {2, {{9, U" Main Tanks:", kCyan}, {25, kFocusTop7, kCyan}, {35, U"CV", kMark},
              {46, kReturnMiddle, kReturn}}},
         {3, {{9, U" (Each of 2)", kCyan}, {25, kFocusSide7, kCyan}, {33, kWord, kValue},
              {46, kBottom8, kReturn}}},
         {6, {{9, U"  *Gallons*  ", {3, 4}}, {44, U"Click RETURN", kCyan}}},
         {7, {{44, U"  or EXIT", kCyan}}},
         {8, {{44, U" When Done", kCyan}}},
         {10, {{9, U" Aux Tanks:", kCyan}, {25, kTop7, kCyan}, {35, U"CV", kMark}}},
         {11, {{9, U" (Each of 2)", kCyan}, {25, kSide7, kCyan}, {33, kWord, kValue},
               {46, kTop8, kExit}}},
         {12, {{25, kBottom7, kCyan}, {46, kExitMiddle, kExit}}},
     }},
    {"Acpr", FormId::Acpr, [](Session& s) { Choose(s, "Check5"); },
     4, 8, 17, 63, kCyan, true, {
         {kTopEdge, {{4, kValueCaption, kCyan}}},
         {0, {{4, U" Landing Gear:", kCyan}, {25, kFocusTop7, kCyan}, {35, U"CV", kMark}}},
         {1, {{4, U" 0=fixed gear", kCyan}, {25, kFocusSide7, kCyan}, {33, kWord, kValue},
              {46, kTop8, kReturn}}},
         {2, {{4, U" 256=retractable", kCyan}, {25, U"╚═════╝", kCyan}, {46, kReturnMiddle, kReturn}}},
         {4, {{4, U" Dry Weight (lbs):", kCyan}, {25, kTop7, kCyan}, {35, U"CV", kMark}}},
         {5, {{4, U" Stock Lear=9000", kCyan}, {25, kSide7, kCyan}, {33, kWord, kValue}}},
         {6, {{4, U"  \"  Cessna=2560", kCyan}, {25, kBottom7, kCyan},
              {44, U"Click RETURN", kCyan}}},
         {7, {{44, U"  or EXIT", kCyan}}},
         {8, {{4, U" Wing Area (sq ft):", kCyan}, {25, kTop7, kCyan}, {35, U"CV", kMark},
              {44, U" When Done", kCyan}}},
         {9, {{4, U" Stock Lear=253", kCyan}, {25, kSide7, kCyan}, {33, kWord, kValue}}},
         {10, {{4, U"  \"  Cessna=174", kCyan}, {25, kBottom7, kCyan}}},
         {12, {{4, U" Crash Resistance:", kCyan}, {25, kTop7, kCyan}, {35, U"CV", kMark},
               {46, kExitMiddle, kExit}}},
         {13, {{4, U" Typical Value=8", kCyan}, {25, kSide7, kCyan}, {33, kWord, kValue},
               {46, kBottom8, kExit}}},
         {14, {{4, U" (x100 ft/min)", kCyan}, {25, kBottom7, kCyan}}},
     }},
    {"Cosu", FormId::Cosu, [](Session& s) { Choose(s, "Check6"); },
     4, 8, 17, 63, kCyan, true, {
         {kTopEdge, {{4, kValueCaption, kCyan}}},
         {0, {{3, U" Flaps Drag:", kCyan}, {25, kFocusTop7, kCyan}, {35, U"CV", kMark}}},
         {1, {{3, U" Typical Value=320", kCyan}, {25, kFocusSide7, kCyan}, {33, kWord, kValue},
              {46, kTop8, kReturn}}},
         {4, {{3, U" Flaps Lift:", kCyan}, {25, kTop7, kCyan}, {35, U"CV", kMark}}},
         {5, {{3, U" Typical Value=8192", kCyan}, {25, kSide7, kCyan}, {33, kWord, kValue}}},
         {6, {{25, kBottom7, kCyan}, {44, U"Click RETURN", kCyan}}},
         {7, {{44, U"  or EXIT", kCyan}}},
         {8, {{3, U" Spoiler Drag:", kCyan}, {25, kTop7, kCyan}, {35, U"CV", kMark},
              {44, U" When Done", kCyan}}},
         {9, {{3, U" Typical Value=320", kCyan}, {25, kSide7, kCyan}, {33, kWord, kValue}}},
         {12, {{3, U" Gear Drag:", kCyan}, {25, kTop7, kCyan}, {35, U"CV", kMark},
               {46, kExitMiddle, kExit}}},
         {13, {{3, U" Typical Value=35", kCyan}, {25, kSide7, kCyan}, {33, kWord, kValue},
               {46, kBottom8, kExit}}},
     }},
    {"Manu", FormId::Manu, [](Session& s) { Choose(s, "Check7"); },
     4, 8, 17, 63, kCyan, true, {
         {kTopEdge, {{4, kValueCaption, kCyan}}},
         {1, {{1, U"Typical Value=6000, Increasing Quickens Rate", {3, 4}}, {46, kTop8, kReturn}}},
         {3, {{24, kFocusTop7, kCyan}, {34, U"CV", kMark}, {46, kBottom8, kReturn}}},
         {4, {{9, U" Roll Rate", kCyan}, {24, kFocusSide7, kCyan}, {32, kWord, kValue}}},
         {6, {{44, U"Click RETURN", kCyan}}},
         {7, {{24, kTop7, kCyan}, {34, U"CV", kMark}, {44, U"  or EXIT", kCyan}}},
         {8, {{9, U" Pitch Rate", kCyan}, {24, kSide7, kCyan}, {32, kWord, kValue},
              {44, U" When Done", kCyan}}},
         {11, {{24, kTop7, kCyan}, {34, U"CV", kMark}, {46, kTop8, kExit}}},
         {12, {{9, U" Yaw Rate", kCyan}, {24, kSide7, kCyan}, {32, kWord, kValue},
               {46, kExitMiddle, kExit}}},
     }},
    {"thst", FormId::thst, [](Session& s) { Choose(s, "Check3"); },
     4, 8, 17, 63, kCyan, true, {
         {kTopEdge, {{4, kValueCaption, kCyan}}},
         {1, {{0, U"This Plane is based on the:", {3, 4}}, {48, kTop8, kReturn}}},
         {2, {{29, kFocusTop8, kCyan}, {40, U"CV", kMark}, {48, kReturnMiddle, kReturn}}},
         {3, {{13, U"FS5.0 Lear/DC-9", kCyan}, {29, kFocusSide8, kCyan}, {38, kWord, kValue},
              {48, kBottom8, kReturn}}},
         {5, {{1, U"*Danger* ", {3, 4}}, {29, kTop8, kCyan}, {40, U"CV", kMark}}},
         {6, {{1, U" Change  ", {3, 4}}, {13, U"FS5.0a Lear", kCyan}, {29, kSide8, kCyan},
              {38, kWord, kValue}, {46, U"Click RETURN", kCyan}}},
         {7, {{1, U"ONE only!", {3, 4}}, {29, kBottom8, kCyan}, {46, U"  or EXIT ", kCyan}}},
         {8, {{29, kTop8, kCyan}, {40, U"CV", kMark}, {46, U" When Done", kCyan}}},
         {9, {{1, U"If in ", {3, 1}}, {13, U"FS5.0a DC-9", kCyan}, {29, kSide8, kCyan},
              {38, kWord, kValue}}},
         {10, {{1, U"Doubt,", {3, 1}}, {29, kBottom8, kCyan}}},
         {11, {{1, U"Click ", {3, 1}}, {10, U"Stock Thrust=10000", {3, 6}}, {48, kTop8, kExit}}},
         {12, {{1, U"RETURN", {3, 1}}, {48, kExitMiddle, kExit}}},
         {13, {{9, U"*Numbers > 32767 Will Crash Program*", {3, 4}}, {48, kBottom8, kExit}}},
         {14, {{6, U"(Thrust Numbers > 17000 Seem Not to Help)", kCyan}}},
     }},
    {"Hpwr", FormId::Hpwr, [](Session& s) { Choose(s, "Check2"); },
     4, 8, 17, 63, kCyan, true, {
         {kTopEdge, {{4, kValueCaption, kCyan}}},
         {0, {{0, U"This Plane is based on the:", {3, 4}}}},
         {1, {{29, kFocusTop8, kCyan}, {40, U"CV", kMark}, {48, kTop8, kReturn}}},
         {2, {{14, U"FS5.0 Cessna", kCyan}, {29, kFocusSide8, kCyan}, {38, kWord, kValue},
              {48, kReturnMiddle, kReturn}}},
         {3, {{1, U"*Danger* ", {3, 4}}, {29, U"╚══════╝", kCyan}, {48, kBottom8, kReturn}}},
         {4, {{1, U" Change  ", {3, 4}}, {29, kTop8, kCyan}, {40, U"CV", kMark}}},
         {5, {{1, U"ONE only!", {3, 4}}, {14, U"FS5.0a Cessna", kCyan}, {29, kSide8, kCyan},
              {38, kWord, kValue}}},
         {6, {{29, kBottom8, kCyan}, {46, U"Click RETURN", kCyan}}},
         {7, {{2, U"If in ", {3, 1}}, {29, kTop8, kCyan}, {40, U"CV", kMark},
              {46, U"  or EXIT ", kCyan}}},
         {8, {{2, U"Doubt,", {3, 1}}, {14, U"FS5.0 Camel", kCyan}, {29, kSide8, kCyan},
              {38, kWord, kValue}, {46, U" When Done", kCyan}}},
         {9, {{2, U"Click ", {3, 1}}, {29, kBottom8, kCyan}}},
         {10, {{2, U"RETURN", {3, 1}}, {29, kTop8, kCyan}, {40, U"CV", kMark}}},
         {11, {{14, U"FS5.0a Camel", kCyan}, {29, kSide8, kCyan}, {38, kWord, kValue},
               {48, kTop8, kExit}}},
         {12, {{0, U"Stock HP=235 ", {3, 6}}, {29, kBottom8, kCyan}, {48, kExitMiddle, kExit}}},
         {14, {{11, U"*Numbers > 32767 Will Crash Program*", {3, 4}}}},
     }},
    {"Cols", FormId::Cols, [](Session& s) { Choose(s, "Check8"); },
     4, 8, 17, 63, kCyan, true, {
         {kTopEdge, {{7, U" Carefully Choose Which Plane You Are Coloring ", kCyan}}},
         {1, {{2, U"[ ]", {15, 4}}, {5, U" ", {4, 15}}, {6, U"DC-9", {15, 4}},
              {10, Blanks(11), {4, 15}}, {40, U"[ ] FS5.0 Cessna   ", {4, 15}}}},
         {4, {{2, U"[ ] Sailplane      ", {4, 15}}, {40, U"[ ] FS5.0a Cessna  ", {4, 15}}}},
         {7, {{2, U"[ ] Camel          ", {4, 15}}, {40, U"[ ] FS5.0 Learjet  ", {4, 15}}}},
         {10, {{21, U"[ ] FS5.0a Learjet ", {4, 15}}}},
         {12, {{6, kReturnMiddle, kReturn}, {48, kExitMiddle, kExit}}},
         {kBottomEdge, {}},
     }},
    // Beneath the colour form, so no longer the front form.
    {"Clrs", FormId::Clrs, [](Session& s) { ChoosePlane(s, "Check4"); },
     1, 8, 6, 63, kCyan, false, {
         {kTopEdge, {{23, U" COLOR NUMBERS ", kCyan}}},
         {0, {{9, U"1=Black     ", {3, 0}}, {26, U"5=Red   ", {3, 4}}, {40, U"9=Yellow    ", {3, 14}}}},
         {1, {{9, U"2=Dark Gray ", {3, 8}}, {26, U"6=Green ", {3, 10}}, {40, U"10=Brown    ", {3, 6}}}},
         {2, {{9, U"3=Light Gray", {3, 8}}, {26, U"7=Blue  ", {3, 1}}, {40, U"11=Tan      ", {3, 6}}}},
         {3, {{9, U"4=White     ", {3, 15}}, {26, U"8=Orange", {3, 12}}, {40, U"12=Brick    ", {3, 4}}}},
         {kBottomEdge, {}},
     }},
    ColourForm("D9", FormId::D9, "Check1", {
         {0, {{13, U"CV", kMark}, {15, kColour, kValue}, {35, U"CV", kMark}, {37, kColour, kValue}}},
         {2, {{0, U"Fus/Wng/Stab", kCyan}, {13, kFocusSide8, kCyan}, {22, U"Night Window", kCyan},
              {35, kSide8, kCyan}, {48, kReturnMiddle, kReturn}}},
         {5, {{13, U"CV", kMark}, {15, kColour, kValue}, {35, U"CV", kMark}, {37, kColour, kValue}}},
         {6, {{13, kTop8, kCyan}, {35, kTop8, kCyan}, {46, U"Click RETURN", kCyan}}},
         {7, {{0, U"Tail Triang.", kCyan}, {13, kSide8, kCyan}, {22, U"Gear/Nose/Ex", kCyan},
              {35, kSide8, kCyan}, {46, U"  or EXIT", kCyan}}},
         {8, {{13, kBottom8, kCyan}, {35, kBottom8, kCyan}, {46, U" When Done", kCyan}}},
         {10, {{13, U"CV", kMark}, {15, kColour, kValue}, {35, U"CV", kMark}, {37, kColour, kValue}}},
         {12, {{0, U"Window Strip", kCyan}, {13, kSide8, kCyan}, {22, U"Engines", kCyan},
               {35, kSide8, kCyan}, {48, kExitMiddle, kExit}}},
     }),
    ColourForm("sp", FormId::sp, "Check2", {
         {2, {{26, kFocusTop8, kCyan}, {37, U"CV", kMark}, {48, kReturnMiddle, kReturn}}},
         {3, {{7, U"Wing/Stab/Fus Top", kCyan}, {26, kFocusSide8, kCyan}, {35, kColour, kValue},
              {48, kBottom8, kReturn}}},
         {6, {{46, U"Click RETURN", kCyan}}},
         {7, {{46, U"  or EXIT", kCyan}}},
         {8, {{46, U" When Done", kCyan}}},
         {10, {{26, kTop8, kCyan}, {37, U"CV", kMark}}},
         {11, {{7, U"Canopy/Fus Bottom", kCyan}, {26, kSide8, kCyan}, {35, kColour, kValue},
               {48, kTop8, kExit}}},
     }),
    ColourForm("ca", FormId::ca, "Check3",
               ThreeSurfaces(7, U"Fuselage/Wings", U"Top Half Eng Cowl", U"Bot Half Eng Cowl")),
    ColourForm("ce0", FormId::ce0, "Check4",
               ThreeSurfaces(4, U"Fuselage Top", U"Wing/Struts", U"Fus Bot/Stbs/Nose Gr")),
    ColourForm("cea", FormId::cea, "Check5",
               ThreeSurfaces(4, U"Fus Top/Prop Spinner", U"Wing/Struts", U"Fus Bot/Tail/Prop")),
    ColourForm("lea", FormId::lea, "Check7", LearjetRows()),
    ColourForm("le0", FormId::le0, "Check6", LearjetRows()),
    {"Chcop", FormId::Chcop, [](Session& s) { FromStart(s, "Command2"); },
     4, 48, 17, 23, kGrey, true, {
         {kTopEdge, {}},
         {1, {{4, U"Would you like", {7, 1}}}},
         {2, {{4, U"to make copies", {7, 1}}}},
         {3, {{4, U" of all your  ", {7, 1}}}},
         {4, {{4, U" .AIR files,  ", {7, 1}}}},
         {5, {{4, U"each with the ", {7, 1}}}},
         {6, {{4, U"    .OLD      ", {7, 1}}}},
         {7, {{4, U"  extension?  ", {7, 1}}}},
         {10, {{2, U"╔═════╗", kCyanButton}, {12, U"┌─────┐", kExit}}},
         {11, {{2, U"║ ", kCyanButton}, {4, U"YES", Swapped(kCyanButton)}, {7, U" ║", kCyanButton},
               {12, U"│ NO  │", kExit}}},
         {kBottomEdge, {}},
     }},
    {"copy", FormId::copy,
     [](Session& s) {
       // The question about making copies has to come up first; there is no direct way from the
       // file selection form to this one.
       FromStart(s, "Command2");
       // The button that has the focus as the question appears, YES, leads on to the reminder
       // about the subdirectory.
       s.click(FormId::Chcop, "Command1");
     },
     4, 48, 17, 23, kGrey, true, {
         {kTopEdge, {}},
         {0, {{2, U"Please make sure", {7, 1}}}},
         {1, {{3, U"you are in the", {7, 1}}}},
         {2, {{6, U"correct", {7, 1}}}},
         {3, {{4, U"subdirectory", {7, 1}}}},
         {4, {{5, U"(look left)", {7, 1}}}},
         {5, {{3, U"before copying.", {7, 1}}}},
         {8, {{1, U"║", kCyanButton}, {2, U"COPY ", Swapped(kCyanButton)}, {7, U" ║", kCyanButton},
              {12, U"│CANCEL│", kExit}}},
         {11, {{1, U"Press CANCEL to go", {7, 1}}}},
         {12, {{3, U"back and change", {7, 1}}}},
         {13, {{4, U"subdirectory.", {7, 1}}}},
         {kBottomEdge, {}},
     }},
    {"Made", FormId::Made,
     [](Session& s) {
       // Three forms in a row lead here, and each click needs the form shown by the one before. A
       // change to Chcop or copy can therefore make this case fail too.
       FromStart(s, "Command2");
       s.click(FormId::Chcop, "Command1");
       // Confirms the reminder with its first button, COPY, after which the message that the
       // copies were made appears.
       s.click(FormId::copy, "Command1");
     },
     8, 26, 9, 27, kGrey, true, {
         {kTopEdge, {}},
         {0, {{6, U"COPIES MADE!", {7, 4}}}},
         {2, {{9, U"╔════╗", kCyanButton}}},
         {3, {{9, U"║ ", kCyanButton}, {11, U"OK", Swapped(kCyanButton)}, {13, U" ║", kCyanButton}}},
         {6, {{3, U"Press OK to continue", kGrey}}},
         {kBottomEdge, {}},
     }},
    {"Kbdhlp", FormId::Kbdhlp, [](Session& s) { FromStart(s, "Command4"); },
     3, 8, 19, 63, kGrey, true, {
         {kTopEdge, {{23, U" KEYBOARD HELP ", kGrey}}},
         {1, {{1, U"If you don't have or don't use a mouse, the keyboard may be", kGrey}}},
         {2, {{17, U"used in the following ways:", kGrey}}},
         {4, {{8, U"UP/DOWN ARROWS - Use them to highlight the", kGrey}}},
         {5, {{8, U"correct file in black before pressing ENTER.", kGrey}}},
         {7, {{3, U"TAB - Use it to move from one button or box to another.", kGrey}}},
         {8, {{19, U"(SHIFT-TAB to back-up)", kGrey}}},
         {10, {{5, U"ENTER - Use it to choose a file or press a button.", kGrey}}},
         {12, {{1, U"SPACE - Use it to choose options preceded by brackets ([ ]).", kGrey}}},
         {14, {{27, U"║ ", kGrey}, {29, U"OK", Swapped(kGrey)}, {31, U" ║", kGrey}}},
         {16, {{6, U"(Press PRINT SCREEN to print these instructions.)", kGrey}}},
         {kBottomEdge, {}},
     }},
    {"Ad", FormId::Ad, [](Session& s) { FromStart(s, "Command3"); },
     6, 18, 13, 42, {4, 0}, true, {
         {kTopEdge, {}},
         {1, {{10, U"DON'T BE AFRAID TO", {4, 0}}}},
         {2, {{7, U"TELL ME IF YOU LIKE THIS!", {4, 0}}}},
         {3, {{8, U"(or offer suggestions)", {4, 0}}}},
         {9, {{17, U"║ ", kExit}, {19, U"OK", Swapped(kExit)}, {21, U" ║", kExit}}},
         {kBottomEdge, {}},
     }},
    {"text", FormId::text, [](Session& s) { Choose(s, "Check9"); },
     0, 0, 25, 80, kCyan, true, {
         {kTopEdge, {{11, U" Choose a white box, PRESS INSERT, then type-over text ", kCyan}}},
         {0, {{14, U" Max=Maximum No. of Characters, Including Spaces ", {1, 7}}}},
         {2, {{2, U"[ ] FS5.0a Cessna   ", {4, 7}}, {29, Blanks(33), kGrey}}},
         {3, {{29, U"Plane Name", {1, 7}}, {39, U"  Max=30", {1, 7}}}},
         {4, {{2, U"[ ] FS5.0a Learjet  ", {4, 7}}, {55, U"Reference File ", {1, 7}},
              {71, U"┌────┐", {12, 0}}}},
         // The warning beside the name box wraps where the toolkit breaks its lines.
         {5, {Skip(29, 24), {55, Blanks(15), kGrey}, {71, U"│HELP│", {12, 0}}}},
         {6, {{2, U"[ ] FS5.0a DC-9     ", {4, 7}}, Skip(29, 24), {55, U" Max=12 (must  ", {1, 7}},
              {71, U"└────┘", {12, 0}}}},
         {7, {Skip(29, 24), {55, U" include .air) ", {1, 7}}}},
         {8, {{2, U"[ ] FS5.0a Sailplane", {4, 7}}}},
         {9, {{28, U"Plane Description (Max=256)", {1, 7}}}},
         {10, {{2, U"[ ] FS5.0a Camel    ", {4, 7}}, {28, Edge(U'┌', U'─', U'┐', 49), kGrey}}},
         {11, {{28, U"│To Activate, Choose Plane Upon Which Current   │", kGrey}}},
         {12, {{2, U"[ ] FS5.0 Cessna    ", {4, 7}}, {28, U"│One Is Based" + Blanks(35) + U"│", kGrey}}},
         {14, {{2, U"[ ] FS5.0 Learjet   ", {4, 7}}, {28, Edge(U'│', U' ', U'│', 49), kGrey}}},
         {16, {{2, U"[ ] FS5.0 DC-9      ", {4, 7}}, {28, Edge(U'│', U' ', U'│', 49), kGrey}}},
         {17, {{28, Edge(U'└', U'─', U'┘', 49), kGrey}}},
         {18, {{2, U"[ ] FS5.0 Sailplane ", {4, 7}}}},
         {20, {{2, U"[ ] FS5.0 Camel     ", {4, 7}}, {33, kTop8, kReturn}, {64, kTop8, kExit}}},
         {21, {{33, kReturnMiddle, kReturn}, {64, kExitMiddle, kExit}}},
         {kBottomEdge, {}},
     }},
    {"Thelp", FormId::Thelp,
     [](Session& s) {
       // The help belongs to the text screen, so that has to be open before its HELP button can be
       // clicked.
       Choose(s, "Check9");
       s.click(FormId::text, "Command3");
     },
     5, 8, 14, 63, kGrey, true, {
         {kTopEdge, {}},
         {0, {{2, Edge(U'┌', U'─', U'┐', 58), kGrey}}},
         {1, {{2, U"│   FS5 looks for a reference file when it loads each    │", kGrey}}},
         {2, {{2, U"│plane.  Ideally, it should be the same as the plane's   │", kGrey}}},
         {9, {{27, U"║ ", kGrey}, {29, U"OK", Swapped(kGrey)}, {31, U" ║", kGrey}}},
         {kBottomEdge, {}},
     }},
    Editor("ce5a", FormId::ce5a, "Check1", 27),
    Editor("le5a", FormId::le5a, "Check2", 27),
    Editor("dc5a", FormId::dc5a, "Check3", 27),
    Editor("sa5a", FormId::sa5a, "Check4", 27),
    Editor("so5a", FormId::so5a, "Check5", 27),
    Editor("ce50", FormId::ce50, "Check6", 28),
    Editor("le50", FormId::le50, "Check7", 27),
    Editor("dc50", FormId::dc50, "Check8", 27),
    Editor("sa50", FormId::sa50, "Check9", 27),
    Editor("so50", FormId::so50, "Check10", 27),
};
// clang-format on

// One cell as expected: its glyph and colours, or nothing when it is not compared.
struct Expected {
  // For a cell that is not compared this is a leftover background or frame glyph with no meaning.
  char32_t glyph;
  Colours colours;
  // True unless a Skip piece clears it. A text piece placed over a skipped cell later in the list
  // stores a whole new Expected, which turns the comparison on again.
  bool compared = true;
};

// The form's row from its left edge to its right: frame, background, then the pieces.
std::vector<Expected> ExpectedRow(const FormCase& c, const FormRow& row) {
  // The two markers select the frame edges; any other number is an inside row, with only the two
  // sides of the frame.
  const bool top = row.row == kTopEdge, bottom = row.row == kBottomEdge;
  // Six glyphs by index: 0 top left, 1 horizontal, 2 top right, 3 vertical, 4 bottom left, 5
  // bottom right. The two strings must keep the same order, as the code below picks from either by
  // the same index.
  const char32_t* frame = c.active ? U"╔═╗║╚╝" : U"┌─┐│└┘";
  // Starts with the whole row as background, so whatever the pieces do not mention is expected to
  // be blank in the form's colours.
  std::vector<Expected> cells(static_cast<std::size_t>(c.width), Expected{U' ', c.colours});
  // On an edge row the horizontal line runs through every cell first; the corners and a caption
  // then replace parts of it.
  for (auto& cell : cells) cell.glyph = top || bottom ? frame[1] : U' ';
  cells.front().glyph = top ? frame[0] : bottom ? frame[4] : frame[3];
  cells.back().glyph = top ? frame[2] : bottom ? frame[5] : frame[3];
  // Comes after the frame is in place, so a caption can overwrite the line of the top edge.
  for (const Piece& piece : row.pieces) {
    // The 1 steps over the left frame side: column 26 of the table is cell 27 of the row.
    const std::size_t at = static_cast<std::size_t>(1 + piece.col);
    // Only the flag changes. The cells stay in the row, so every later column keeps its index.
    for (int i = 0; i < piece.skip; ++i)
      cells.at(at + static_cast<std::size_t>(i)).compared = false;
    // A piece that runs past the row makes at() throw, which fails the test instead of writing out
    // of bounds. One that is a single cell too long is not caught there: in a form of width 63,
    // inside column 61 is cell 62, the right side of the frame, and is silently replaced.
    for (std::size_t i = 0; i < piece.text.size(); ++i)
      cells.at(at + i) = Expected{piece.text[i], piece.colours};
  }
  return cells;
}

// Holds no state of its own; each case builds a new Session, so no form, focus or file change
// carries over to the next.
class FormLayoutTest : public ::testing::TestWithParam<FormCase> {};

// Reaches the form by clicks, composes the screen once, then compares each listed row twice: first
// all its glyphs as one string, then the colours cell by cell. Failures in a row do not stop the
// rows after it.
TEST_P(FormLayoutTest, DrawsItsRowsAsItsTableHasThem) {
  const FormCase& c = GetParam();
  // Blanks everywhere but in the layout code make the drawing predictable: all values shown are
  // the same number, and the names and descriptions are empty to the eye.
  Session session(testing::WithLayoutCode(std::string(4096, ' '), 3));
  c.reach(session);
  // Fatal, as comparing the rows of a form that never came up would only bury the cause under
  // differences.
  ASSERT_TRUE(session.shown(c.form));
  if (c.active) {
    // Compares addresses, so it must be this very form that is in front. A form expected behind
    // another is only checked to be shown, and its single frame then tells that it is not the
    // active one.
    ASSERT_EQ(session.active(), &session.form(c.form));
  }

  // Taken once after the last click, so all rows are compared with the same picture.
  const forms::Screen screen = session.compose();
  for (const FormRow& row : c.rows) {
    // For a form at top 4 with height 17, the top edge is screen row 4, inside row 3 is screen row
    // 8 and the bottom edge is screen row 20. The marker for the bottom has to be handled before
    // the general sum, which would put it far below the screen.
    const int screen_row = row.row == kTopEdge      ? c.top
                           : row.row == kBottomEdge ? c.top + c.height - 1
                                                    : c.top + 1 + row.row;
    // Names the row in every failure reported below, since the comparisons themselves show only
    // its contents. It lasts until the end of this pass of the loop.
    SCOPED_TRACE("screen row " + std::to_string(screen_row));
    const std::vector<Expected> expected = ExpectedRow(c, row);
    std::u32string want, drawn;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // The index runs from the frame's left side, so adding the form's left gives the screen
      // column.
      const forms::Cell& cell = screen.at(screen_row, c.left + static_cast<int>(i));
      drawn.push_back(cell.glyph);
      // A cell that is not compared takes the drawn glyph into the wanted text. Both strings keep
      // the full width and can differ only in cells that count, so the printed rows still line up.
      want.push_back(expected[i].compared ? expected[i].glyph : cell.glyph);
    }
    // Converted so that a failure prints both rows as readable text. It is not fatal, and the
    // colours are checked even when the glyphs differ.
    EXPECT_EQ(text::Utf8(drawn), text::Utf8(want));
    // The first cell in other colours, if any.
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // Colours get a pass of their own because the strings above carry glyphs only; a caption
      // with the right text in the wrong colours would otherwise go unseen.
      const Colours drawn_colours = screen.at(screen_row, c.left + static_cast<int>(i)).colours;
      // Passes over the masked cells and the matching ones, leaving the first real difference for
      // the report.
      if (!expected[i].compared || drawn_colours == expected[i].colours) continue;
      // The unary plus makes a colour stored in a character-sized type print as a number and not
      // as a character. Both pairs are printed background first, in the order the tables use, so
      // they can be compared with an entry directly.
      ADD_FAILURE() << "screen column " << c.left + static_cast<int>(i) << " ('"
                    << text::Utf8(drawn.substr(i, 1)) << "') is drawn " << +drawn_colours.back
                    << "/" << +drawn_colours.fore << ", the table gives "
                    << +expected[i].colours.back << "/" << +expected[i].colours.fore;
      // One report for each row is enough: a whole caption in the wrong colour would otherwise
      // give a failure for each of its cells.
      break;
    }
  }
}

// Makes a separate test of each entry in the table, so a new form needs only a new entry there.
INSTANTIATE_TEST_SUITE_P(EveryForm, FormLayoutTest, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<FormCase>& p) {
                           // Names each test after its form instead of its position in the table,
                           // so the names stay the same when entries are added or moved.
                           return std::string(p.param.name);
                         });

}  // namespace
}  // namespace veldanor::screens
