#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "air/air_file.hpp"
#include "air/catalogue.hpp"
#include "forms/application.hpp"
#include "forms/dir_list.hpp"
#include "forms/file_list.hpp"
#include "forms/form.hpp"

namespace veldanor::screens {

// The program's forms in their fixed order, the start screen first. The order also numbers
// the forms in failure reports.
// clang-format off
enum class FormId {
  Testform, Chpar, Engs, Fuel, Acpr, Cosu, Manu, thst, Hpwr, Cols, Clrs,
  D9, sp, ca, ce0, cea, lea, le0,
  copy, Chcop, Made, Thelp, text,
  le5a, so50, dc50, dc5a, le50, sa50, sa5a, so5a,
  Ad, ce5a, ce50, Kbdhlp,
  Count,
};
// clang-format on
inline constexpr int kFormCount = static_cast<int>(FormId::Count);

// The start screen's two lists, as its builder hands them out to those who read or drive them
// from outside its source.
struct StartLists {
  forms::DirList& dirs;
  forms::FileList& files;
};

class Screens {
 public:
  Screens(forms::Application& app, air::AirFile& file);
  Screens(const Screens&) = delete;
  Screens& operator=(const Screens&) = delete;

  forms::Form& form(FormId id) { return *forms_[static_cast<int>(id)]; }
  // Says so when the open file is gone from its name meanwhile.
  void show(FormId id);
  void hide(FormId id) { app.hide(form(id)); }
  StartLists& start_lists() { return *start_lists_; }

  // Why every edit is refused once the open file was deleted or replaced outside the editor:
  // what it writes would only reach a file that no one will see again, or the other program
  // would lose its file to the editor's bytes. None while it is in place, or none is open.
  forms::Refusal file_gone() const;

  forms::Application& app;
  air::AirFile& file;
  // What the EXIT buttons do: the program ends through it, never returning here.
  std::function<void()> end_program;

  // The field of the catalogue that a box stands for, as the wiring that gave the box its
  // handlers said; nullptr for any other control.
  void declare_field(const forms::Control& box, const air::Field& field);
  const air::Field* field_of(const forms::Control& control) const;

 private:
  std::vector<std::pair<const forms::Control*, air::Field>> box_fields_;
  std::array<std::unique_ptr<forms::Form>, kFormCount> forms_;
  std::optional<StartLists> start_lists_;
};

struct Testform {
  std::unique_ptr<forms::Form> form;
  StartLists lists;
};

// One builder per form, each in the form's own source.
Testform MakeTestform(Screens& screens);
std::unique_ptr<forms::Form> MakeChpar(Screens& screens);
std::unique_ptr<forms::Form> MakeEngs(Screens& screens);
std::unique_ptr<forms::Form> MakeFuel(Screens& screens);
std::unique_ptr<forms::Form> MakeAcpr(Screens& screens);
std::unique_ptr<forms::Form> MakeCosu(Screens& screens);
std::unique_ptr<forms::Form> MakeManu(Screens& screens);
std::unique_ptr<forms::Form> MakeThst(Screens& screens);
std::unique_ptr<forms::Form> MakeHpwr(Screens& screens);
std::unique_ptr<forms::Form> MakeCols(Screens& screens);
std::unique_ptr<forms::Form> MakeClrs(Screens& screens);
std::unique_ptr<forms::Form> MakeD9(Screens& screens);
std::unique_ptr<forms::Form> MakeSp(Screens& screens);
std::unique_ptr<forms::Form> MakeCa(Screens& screens);
std::unique_ptr<forms::Form> MakeCe0(Screens& screens);
std::unique_ptr<forms::Form> MakeCea(Screens& screens);
std::unique_ptr<forms::Form> MakeLea(Screens& screens);
std::unique_ptr<forms::Form> MakeLe0(Screens& screens);
std::unique_ptr<forms::Form> MakeCopy(Screens& screens);
std::unique_ptr<forms::Form> MakeChcop(Screens& screens);
std::unique_ptr<forms::Form> MakeMade(Screens& screens);
std::unique_ptr<forms::Form> MakeThelp(Screens& screens);
std::unique_ptr<forms::Form> MakeText(Screens& screens);
std::unique_ptr<forms::Form> MakeLe5a(Screens& screens);
std::unique_ptr<forms::Form> MakeSo50(Screens& screens);
std::unique_ptr<forms::Form> MakeDc50(Screens& screens);
std::unique_ptr<forms::Form> MakeDc5a(Screens& screens);
std::unique_ptr<forms::Form> MakeLe50(Screens& screens);
std::unique_ptr<forms::Form> MakeSa50(Screens& screens);
std::unique_ptr<forms::Form> MakeSa5a(Screens& screens);
std::unique_ptr<forms::Form> MakeSo5a(Screens& screens);
std::unique_ptr<forms::Form> MakeAd(Screens& screens);
std::unique_ptr<forms::Form> MakeCe5a(Screens& screens);
std::unique_ptr<forms::Form> MakeCe50(Screens& screens);
std::unique_ptr<forms::Form> MakeKbdhlp(Screens& screens);

}  // namespace veldanor::screens
