#include "screens/screens.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "screens/session_support.hpp"

namespace veldanor::screens {
namespace {

using testing::Session;

// Every form identifier with the name and module of the form it stands for, in the
// identifiers' order, written out by hand.
struct Identity {
  FormId id;
  const char* name;
  const char* module;
};

constexpr Identity kIdentities[] = {
    {FormId::Testform, "Testform", "TESTFORM"},
    {FormId::Chpar, "Chpar", "CHPAR"},
    {FormId::Engs, "Engs", "ENGS"},
    {FormId::Fuel, "Fuel", "FUEL"},
    {FormId::Acpr, "Acpr", "ACPR"},
    {FormId::Cosu, "Cosu", "COSU"},
    {FormId::Manu, "Manu", "MANU"},
    {FormId::thst, "thst", "THST"},
    {FormId::Hpwr, "Hpwr", "HPWR"},
    {FormId::Cols, "Cols", "COLS"},
    {FormId::Clrs, "Clrs", "CLRS"},
    {FormId::D9, "D9", "D9"},
    {FormId::sp, "sp", "SP"},
    {FormId::ca, "ca", "CA"},
    {FormId::ce0, "ce0", "CE0"},
    {FormId::cea, "cea", "CEA"},
    {FormId::lea, "lea", "LEA"},
    {FormId::le0, "le0", "LE0"},
    {FormId::copy, "copy", "DOCOPY"},
    {FormId::Chcop, "Chcop", "CHCOP"},
    {FormId::Made, "Made", "MADE"},
    {FormId::Thelp, "Thelp", "THELP"},
    {FormId::text, "text", "TEXT"},
    {FormId::le5a, "le5a", "LE5A"},
    {FormId::so50, "so50", "SO50"},
    {FormId::dc50, "dc50", "DC50"},
    {FormId::dc5a, "dc5a", "DC5A"},
    {FormId::le50, "le50", "LE50"},
    {FormId::sa50, "sa50", "SA50"},
    {FormId::sa5a, "sa5a", "SA5A"},
    {FormId::so5a, "so5a", "SO5A"},
    {FormId::Ad, "Ad", "AD"},
    {FormId::ce5a, "ce5a", "CE5A"},
    {FormId::ce50, "ce50", "CE50"},
    {FormId::Kbdhlp, "Kbdhlp", "KBDHLP"},
};

// A maker put in another place than its identifier's would hand out the wrong form for that
// identifier, and number it wrongly in failure reports.
TEST(Screens, EachIdentifierHoldsItsOwnFormAtItsOwnPlace) {
  ASSERT_EQ(static_cast<int>(std::size(kIdentities)), kFormCount)
      << "every form identifier needs its row in the table above";
  Session s;
  for (int place = 0; place < kFormCount; ++place) {
    const Identity& expected = kIdentities[place];
    SCOPED_TRACE(expected.name);
    const forms::Form& form = s.form(expected.id);
    EXPECT_EQ(form.name(), expected.name);
    EXPECT_EQ(form.module(), expected.module);
    EXPECT_EQ(form.order(), place);
    EXPECT_EQ(static_cast<int>(expected.id), place) << "the identifiers are out of this order";
  }
}

}  // namespace
}  // namespace veldanor::screens
