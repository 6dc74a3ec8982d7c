#include "cli/cli_support.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <sstream>
#include <stdexcept>

#include "cli/command_line.hpp"
#include "support/files.hpp"

namespace veldanor::testing {

using screens::FormId;

CommandRun RunHere(const std::vector<std::string>& words) {
  std::ostringstream out;
  std::ostringstream err;
  std::vector<std::string> arguments = {"veldanor"};
  arguments.insert(arguments.end(), words.begin(), words.end());
  const cli::Launch launch = cli::RunCommandLine(arguments, {out, err});
  // A start of the editor reads as -1: these tests only run commands.
  return {launch.exit_status.value_or(-1), out.str(), err.str()};
}

CommandRun RunBinary(const std::vector<std::string>& words, const std::string& directory,
                     std::optional<long> file_size_limit) {
  TempDir outputs;
  const std::string out_path = outputs.file("out");
  const std::string err_path = outputs.file("err");
  std::vector<std::string> arguments = {VELDANOR_BINARY};
  arguments.insert(arguments.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
        ::dup2(err, 2) < 0) {
      ::_exit(120);
    }
    if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(121);
    if (file_size_limit) {
      const rlimit limit{static_cast<rlim_t>(*file_size_limit),
                         static_cast<rlim_t>(*file_size_limit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(122);
    }
    ::execv(argv[0], argv.data());
    ::_exit(123);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) throw std::runtime_error("waitpid failed");
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadFile(out_path),
          ReadFile(err_path)};
}

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

std::string TestName(const FieldCase& c) {
  std::string name = c.name;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}
void PrintTo(const Layout& layout, std::ostream* os) { *os << "LayoutCode " << layout.code; }

const std::vector<FieldCase>& FieldCases() {
  using K = CaseKind;
  // clang-format off
  static const std::vector<FieldCase> kCases = {
      {"engine-count",          K::Word, 234, true, 2, FormId::Engs, "Text1"},
      {"overspeed-warning",     K::Word, 362, true, 2, FormId::Engs, "Text3"},
      {"main-tank-capacity",    K::Pair, 222, true, 4, FormId::Fuel, "Text1"},
      {"aux-tank-capacity",     K::Pair, 226, true, 4, FormId::Fuel, "Text2"},
      {"dry-weight",            K::Word, 318, true, 2, FormId::Acpr, "Text2"},
      {"gear-type",             K::Word, 322, true, 2, FormId::Acpr, "Text1"},
      {"wing-area",             K::Word, 348, true, 2, FormId::Acpr, "Text3"},
      {"crash-resistance",      K::Word, 356, true, 2, FormId::Acpr, "Text4"},
      {"flaps-drag",            K::Word, 278, true, 2, FormId::Cosu, "Text1"},
      {"gear-drag",             K::Word, 280, true, 2, FormId::Cosu, "Text4"},
      {"flaps-lift",            K::Word, 282, true, 2, FormId::Cosu, "Text2"},
      {"spoiler-drag",          K::Word, 284, true, 2, FormId::Cosu, "Text3"},
      {"roll-rate",             K::Word, 364, true, 2, FormId::Manu, "Text1"},
      {"pitch-rate",            K::Word, 366, true, 2, FormId::Manu, "Text2"},
      {"yaw-rate",              K::Word, 368, true, 2, FormId::Manu, "Text3"},
      {"plane-name",            K::Text,  72, true, 30, FormId::text, "Text1"},
      {"reference-file",        K::Text, 136, true, 12, FormId::text, "Text2"},

      {"engine-thrust:fs5.0-learjet",      K::Word, 1628, false, 2, FormId::thst, "Text1"},
      {"engine-thrust:fs5.0-dc-9",         K::Word, 1628, false, 2, FormId::thst, "Text1"},
      {"engine-thrust:fs5.0a-learjet",     K::Word, 1738, false, 2, FormId::thst, "Text2"},
      {"engine-thrust:fs5.0a-dc-9",        K::Word, 1732, false, 2, FormId::thst, "Text3"},
      {"engine-horsepower:fs5.0-cessna",   K::Word, 1654, false, 2, FormId::Hpwr, "Text1"},
      {"engine-horsepower:fs5.0a-cessna",  K::Word, 1764, false, 2, FormId::Hpwr, "Text2"},
      {"engine-horsepower:fs5.0-camel",    K::Word, 1648, false, 2, FormId::Hpwr, "Text3"},
      {"engine-horsepower:fs5.0a-camel",   K::Word, 1752, false, 2, FormId::Hpwr, "Text4"},

      {"colour-fus-wng-stab:fs5.0-dc-9",    K::Colour, 166, false, 2, FormId::D9, "Text1"},
      {"colour-fus-wng-stab:fs5.0a-dc-9",   K::Colour, 166, false, 2, FormId::D9, "Text1"},
      {"colour-tail-triang:fs5.0-dc-9",     K::Colour, 168, false, 2, FormId::D9, "Text2"},
      {"colour-tail-triang:fs5.0a-dc-9",    K::Colour, 168, false, 2, FormId::D9, "Text2"},
      {"colour-window-strip:fs5.0-dc-9",    K::Colour, 170, false, 2, FormId::D9, "Text3"},
      {"colour-window-strip:fs5.0a-dc-9",   K::Colour, 170, false, 2, FormId::D9, "Text3"},
      {"colour-night-window:fs5.0-dc-9",    K::Colour, 174, false, 2, FormId::D9, "Text4"},
      {"colour-night-window:fs5.0a-dc-9",   K::Colour, 174, false, 2, FormId::D9, "Text4"},
      {"colour-gear-nose-ex:fs5.0-dc-9",    K::Colour, 176, false, 2, FormId::D9, "Text5"},
      {"colour-gear-nose-ex:fs5.0a-dc-9",   K::Colour, 176, false, 2, FormId::D9, "Text5"},
      {"colour-engines:fs5.0-dc-9",         K::Colour, 180, false, 2, FormId::D9, "Text6"},
      {"colour-engines:fs5.0a-dc-9",        K::Colour, 180, false, 2, FormId::D9, "Text6"},
      {"colour-wing-stab-fus-top:fs5.0-sailplane",  K::Colour, 166, false, 2, FormId::sp, "Text1"},
      {"colour-wing-stab-fus-top:fs5.0a-sailplane", K::Colour, 166, false, 2, FormId::sp, "Text1"},
      {"colour-canopy-fus-bottom:fs5.0-sailplane",  K::Colour, 168, false, 2, FormId::sp, "Text2"},
      {"colour-canopy-fus-bottom:fs5.0a-sailplane", K::Colour, 168, false, 2, FormId::sp, "Text2"},
      {"colour-fuselage-wings:fs5.0-camel",     K::Colour, 166, false, 2, FormId::ca, "Text1"},
      {"colour-fuselage-wings:fs5.0a-camel",    K::Colour, 166, false, 2, FormId::ca, "Text1"},
      {"colour-top-half-eng-cowl:fs5.0-camel",  K::Colour, 168, false, 2, FormId::ca, "Text2"},
      {"colour-top-half-eng-cowl:fs5.0a-camel", K::Colour, 168, false, 2, FormId::ca, "Text2"},
      {"colour-bot-half-eng-cowl:fs5.0-camel",  K::Colour, 170, false, 2, FormId::ca, "Text3"},
      {"colour-bot-half-eng-cowl:fs5.0a-camel", K::Colour, 170, false, 2, FormId::ca, "Text3"},
      {"colour-fuselage-top:fs5.0-cessna",          K::Colour, 172, false, 2, FormId::ce0, "Text1"},
      {"colour-wing-struts:fs5.0-cessna",           K::Colour, 174, false, 2, FormId::ce0, "Text2"},
      {"colour-fus-bot-stbs-nose-gr:fs5.0-cessna",  K::Colour, 176, false, 2, FormId::ce0, "Text3"},
      {"colour-fus-top-prop-spinner:fs5.0a-cessna", K::Colour, 178, false, 2, FormId::cea, "Text1"},
      {"colour-wing-struts:fs5.0a-cessna",          K::Colour, 180, false, 2, FormId::cea, "Text2"},
      {"colour-fus-bot-tail-prop:fs5.0a-cessna",    K::Colour, 182, false, 2, FormId::cea, "Text3"},
      {"colour-fus-vert-stab:fs5.0a-learjet",        K::Colour, 172, false, 2, FormId::lea, "Text1"},
      {"colour-wing-hor-st-eng-mnts:fs5.0a-learjet", K::Colour, 174, false, 2, FormId::lea, "Text2"},
      {"colour-nose-cone:fs5.0a-learjet",            K::Colour, 176, false, 2, FormId::lea, "Text3"},
      {"colour-side-stripe:fs5.0a-learjet",          K::Colour, 178, false, 2, FormId::lea, "Text4"},
      {"colour-wing-tank-fins:fs5.0a-learjet",       K::Colour, 180, false, 2, FormId::lea, "Text5"},
      {"colour-fus-vert-stab:fs5.0-learjet",         K::Colour, 166, false, 2, FormId::le0, "Text1"},
      {"colour-wing-hor-st-eng-mnts:fs5.0-learjet",  K::Colour, 168, false, 2, FormId::le0, "Text2"},
      {"colour-nose-cone:fs5.0-learjet",             K::Colour, 170, false, 2, FormId::le0, "Text3"},
      {"colour-side-stripe:fs5.0-learjet",           K::Colour, 172, false, 2, FormId::le0, "Text4"},
      {"colour-wing-tank-fins:fs5.0-learjet",        K::Colour, 174, false, 2, FormId::le0, "Text5"},

      {"description:fs5.0-cessna",     K::Text, 2171, false, 256, FormId::ce50, "Text1"},
      {"description:fs5.0a-cessna",    K::Text, 2281, false, 256, FormId::ce5a, "Text1"},
      {"description:fs5.0-learjet",    K::Text, 1861, false, 256, FormId::le50, "Text1"},
      {"description:fs5.0a-learjet",   K::Text, 1971, false, 256, FormId::le5a, "Text1"},
      {"description:fs5.0-dc-9",       K::Text, 1861, false, 256, FormId::dc50, "Text1"},
      {"description:fs5.0a-dc-9",      K::Text, 1965, false, 256, FormId::dc5a, "Text1"},
      {"description:fs5.0-sailplane",  K::Text, 1619, false, 256, FormId::sa50, "Text1"},
      {"description:fs5.0a-sailplane", K::Text, 1723, false, 256, FormId::sa5a, "Text1"},
      {"description:fs5.0-camel",      K::Text, 2165, false, 256, FormId::so50, "Text1"},
      {"description:fs5.0a-camel",     K::Text, 2269, false, 256, FormId::so5a, "Text1"},
  };
  // clang-format on
  return kCases;
}

}  // namespace veldanor::testing
