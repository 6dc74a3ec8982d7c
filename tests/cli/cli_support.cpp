/*
 * Runs veldanor for the tests in two ways and can make one chosen file write fail. A run in this
 * process hands string streams to cli::RunCommandLine; a run of the real binary forks, sends
 * output to temporary files and reads them once the child has ended. Both give back the same
 * status, output and error. The failing write works by swapping an entry in this process's table
 * of file calls, so it reaches runs in this process and not the binary. The field table at the end
 * feeds tests that take one field at a time.
 */
#include "cli/cli_support.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "air/file_calls.hpp"
#include "cli/command_line.hpp"
#include "support/files.hpp"

namespace veldanor::testing {

using screens::FormId;

namespace {

// Puts the program's name first, in the place where a real command line has it, and catches both
// streams in strings. terminal is passed twice, so the two flags cannot differ within a run.
CommandRun RunWith(const std::vector<std::string>& words, bool terminal, const std::string& input) {
  std::ostringstream out;
  std::ostringstream err;
  std::istringstream in(input);
  std::vector<std::string> arguments = {"veldanor"};
  arguments.insert(arguments.end(), words.begin(), words.end());
  const cli::Launch launch = cli::RunCommandLine(arguments, {out, err, terminal, terminal, in});
  // A start of the editor reads as -1: these tests only run commands.
  return {launch.exit_status.value_or(-1), out.str(), err.str()};
}

}  // namespace

CommandRun RunHere(const std::vector<std::string>& words, bool terminal) {
  return RunWith(words, terminal, "");
}

CommandRun RunHereWithInput(const std::vector<std::string>& words, const std::string& input) {
  return RunWith(words, false, input);
}

namespace {

// Runs the program of arguments[0] in a child with its output caught.
CommandRun RunChild(std::vector<std::string> arguments, const std::string& directory,
                    std::optional<long> file_size_limit, bool leak_check = true) {
  // The caught output goes to a directory of its own, so the files out and err do not appear among
  // the entries of the directory under test.
  TempDir outputs;
  const std::string out_path = outputs.file("out");
  const std::string err_path = outputs.file("err");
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
      // Set after the fork, so that it binds the child and not the tests, and kept across the
      // exec. It covers the out and err files too: with a limit of 1000, neither can grow past
      // 1000 bytes.
      const rlimit limit{static_cast<rlim_t>(*file_size_limit),
                         static_cast<rlim_t>(*file_size_limit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(122);
    }
    // LeakSanitizer does not work in a process that is being traced, so a run under strace turns
    // it off. The option is added after those already set: "a=1" becomes "a=1:detect_leaks=0", and
    // an unset or empty variable becomes "detect_leaks=0".
    if (!leak_check) {
      const char* options = std::getenv("ASAN_OPTIONS");
      const std::string value =
          (options != nullptr && options[0] != '\0' ? std::string(options) + ":" : "") +
          "detect_leaks=0";
      ::setenv("ASAN_OPTIONS", value.c_str(), 1);
    }
    ::execvp(argv[0], argv.data());
    ::_exit(123);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) throw std::runtime_error("waitpid failed");
  // Both files are complete by now, since the child has ended. Exit status 2 stays 2; an end by
  // SIGTERM, number 15, reads as 128 + 15 = 143.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadFile(out_path),
          ReadFile(err_path)};
}

}  // namespace

CommandRun RunBinary(const std::vector<std::string>& words, const std::string& directory,
                     std::optional<long> file_size_limit) {
  // The child changes directory before the exec, so a relative path here would be looked up from
  // directory.
  std::vector<std::string> arguments = {VELDANOR_BINARY};
  arguments.insert(arguments.end(), words.begin(), words.end());
  return RunChild(std::move(arguments), directory, file_size_limit);
}

std::optional<TracedRun> RunBinaryTraced(const std::vector<std::string>& strace_options,
                                         const std::vector<std::string>& words,
                                         const std::string& directory) {
  TempDir logs;
  const std::string log_path = logs.file("strace.log");
  // The log goes to a file and strace's own messages are held back, so standard error carries the
  // program's words. strace's options must come before the program's path, as everything after
  // that is passed to the program.
  std::vector<std::string> arguments = {"strace", "-qq", "-o", log_path};
  arguments.insert(arguments.end(), strace_options.begin(), strace_options.end());
  arguments.push_back(VELDANOR_BINARY);
  arguments.insert(arguments.end(), words.begin(), words.end());
  // A braced list is evaluated from left to right, so the log is read after the run is over.
  // strace ends itself with the signal that ended the program, so the status still tells of it.
  TracedRun traced{RunChild(std::move(arguments), directory, std::nullopt, false),
                   ReadFileIfAny(log_path)};
  // No log at all: strace is missing or may not trace here.
  if (traced.log.empty()) return std::nullopt;
  return traced;
}

namespace {

// Counted from 1; 0 matches no write, because the count is raised before it is compared.
int g_failing_write = 0;
int g_writes = 0;
air::FileCalls g_saved_calls;

ssize_t FailingPwrite(int fd, const void* buffer, std::size_t count, off_t offset) {
  // With 2 as the chosen number, the first write goes through, the second fails with EIO and the
  // third goes through again, so writes that put old bytes back can succeed.
  if (++g_writes == g_failing_write) {
    errno = EIO;
    return -1;
  }
  return ::pwrite(fd, buffer, count, offset);
}

}  // namespace

// The table is saved before it is changed, or the destructor would put FailingPwrite back. Only
// one object may live at a time, since the count and the saved table are shared. The count
// restarts at 0, so nth is relative to this object's life.
FailingWrite::FailingWrite(int nth) {
  g_failing_write = nth;
  g_writes = 0;
  g_saved_calls = air::CurrentFileCalls();
  air::CurrentFileCalls().pwrite = FailingPwrite;
}

FailingWrite::~FailingWrite() { air::CurrentFileCalls() = g_saved_calls; }

// width must be at least the text's length: the subtraction is unsigned, so a smaller width wraps
// to a huge count and the string constructor throws. "Jet" with width 5 gives those three letters
// and two zero bytes.
std::string Filled(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), '\0');
}

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

// googletest allows only letters, digits and underscores in a parameter's name, so
// "engine-thrust:fs5.0a-dc-9" becomes "engine_thrust_fs5_0a_dc_9".
std::string TestName(const FieldCase& c) {
  std::string name = c.name;
  for (char& ch : name) {
    // The cast is needed because isalnum is undefined for a negative char.
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

// The list is built at the first call and the reference stays valid until the program ends. A
// field that depends on the plane has the plane after a colon, and two names may share one offset
// and box, as engine-thrust does for fs5.0-learjet and fs5.0-dc-9. Names must stay distinct even
// after TestName, which turns different marks into the same underscore.
const std::vector<FieldCase>& FieldCases() {
  using namespace offsets;
  // clang-format off
  static const std::vector<FieldCase> kCases = {
      {"engine-count", kEngineCount, FormId::Engs, "Text1"},
      {"overspeed-warning", kOverspeedWarning, FormId::Engs, "Text3"},
      {"main-tank-capacity", kMainTankCapacity, FormId::Fuel, "Text1"},
      {"aux-tank-capacity", kAuxTankCapacity, FormId::Fuel, "Text2"},
      {"dry-weight", kDryWeight, FormId::Acpr, "Text2"},
      {"gear-type", kGearType, FormId::Acpr, "Text1"},
      {"wing-area", kWingArea, FormId::Acpr, "Text3"},
      {"crash-resistance", kCrashResistance, FormId::Acpr, "Text4"},
      {"flaps-drag", kFlapsDrag, FormId::Cosu, "Text1"},
      {"gear-drag", kGearDrag, FormId::Cosu, "Text4"},
      {"flaps-lift", kFlapsLift, FormId::Cosu, "Text2"},
      {"spoiler-drag", kSpoilerDrag, FormId::Cosu, "Text3"},
      {"roll-rate", kRollRate, FormId::Manu, "Text1"},
      {"pitch-rate", kPitchRate, FormId::Manu, "Text2"},
      {"yaw-rate", kYawRate, FormId::Manu, "Text3"},
      {"plane-name", kPlaneName, FormId::text, "Text1"},
      {"reference-file", kReferenceFile, FormId::text, "Text2"},

      {"engine-thrust:fs5.0-learjet", kThrustFs50LearjetDc9, FormId::thst, "Text1"},
      {"engine-thrust:fs5.0-dc-9", kThrustFs50LearjetDc9, FormId::thst, "Text1"},
      {"engine-thrust:fs5.0a-learjet", kThrustFs50aLearjet, FormId::thst, "Text2"},
      {"engine-thrust:fs5.0a-dc-9", kThrustFs50aDc9, FormId::thst, "Text3"},
      {"engine-horsepower:fs5.0-cessna", kHorsepowerFs50Cessna, FormId::Hpwr, "Text1"},
      {"engine-horsepower:fs5.0a-cessna", kHorsepowerFs50aCessna, FormId::Hpwr, "Text2"},
      {"engine-horsepower:fs5.0-camel", kHorsepowerFs50Camel, FormId::Hpwr, "Text3"},
      {"engine-horsepower:fs5.0a-camel", kHorsepowerFs50aCamel, FormId::Hpwr, "Text4"},

      {"colour-fus-wng-stab:fs5.0-dc-9", kColourDc9FusWngStab, FormId::D9, "Text1"},
      {"colour-fus-wng-stab:fs5.0a-dc-9", kColourDc9FusWngStab, FormId::D9, "Text1"},
      {"colour-tail-triang:fs5.0-dc-9", kColourDc9TailTriangle, FormId::D9, "Text2"},
      {"colour-tail-triang:fs5.0a-dc-9", kColourDc9TailTriangle, FormId::D9, "Text2"},
      {"colour-window-strip:fs5.0-dc-9", kColourDc9WindowStrip, FormId::D9, "Text3"},
      {"colour-window-strip:fs5.0a-dc-9", kColourDc9WindowStrip, FormId::D9, "Text3"},
      {"colour-night-window:fs5.0-dc-9", kColourDc9NightWindow, FormId::D9, "Text4"},
      {"colour-night-window:fs5.0a-dc-9", kColourDc9NightWindow, FormId::D9, "Text4"},
      {"colour-gear-nose-ex:fs5.0-dc-9", kColourDc9GearNoseEx, FormId::D9, "Text5"},
      {"colour-gear-nose-ex:fs5.0a-dc-9", kColourDc9GearNoseEx, FormId::D9, "Text5"},
      {"colour-engines:fs5.0-dc-9", kColourDc9Engines, FormId::D9, "Text6"},
      {"colour-engines:fs5.0a-dc-9", kColourDc9Engines, FormId::D9, "Text6"},
      {"colour-wing-stab-fus-top:fs5.0-sailplane", kColourSailplaneWingStabFusTop, FormId::sp, "Text1"},
      {"colour-wing-stab-fus-top:fs5.0a-sailplane", kColourSailplaneWingStabFusTop, FormId::sp, "Text1"},
      {"colour-canopy-fus-bottom:fs5.0-sailplane", kColourSailplaneCanopyFusBottom, FormId::sp, "Text2"},
      {"colour-canopy-fus-bottom:fs5.0a-sailplane", kColourSailplaneCanopyFusBottom, FormId::sp, "Text2"},
      {"colour-fuselage-wings:fs5.0-camel", kColourCamelFuselageWings, FormId::ca, "Text1"},
      {"colour-fuselage-wings:fs5.0a-camel", kColourCamelFuselageWings, FormId::ca, "Text1"},
      {"colour-top-half-eng-cowl:fs5.0-camel", kColourCamelTopHalfEngCowl, FormId::ca, "Text2"},
      {"colour-top-half-eng-cowl:fs5.0a-camel", kColourCamelTopHalfEngCowl, FormId::ca, "Text2"},
      {"colour-bot-half-eng-cowl:fs5.0-camel", kColourCamelBotHalfEngCowl, FormId::ca, "Text3"},
      {"colour-bot-half-eng-cowl:fs5.0a-camel", kColourCamelBotHalfEngCowl, FormId::ca, "Text3"},
      {"colour-fuselage-top:fs5.0-cessna", kColourFs50CessnaFuselageTop, FormId::ce0, "Text1"},
      {"colour-wing-struts:fs5.0-cessna", kColourFs50CessnaWingStruts, FormId::ce0, "Text2"},
      {"colour-fus-bot-stbs-nose-gr:fs5.0-cessna", kColourFs50CessnaFusBotStbsNoseGr, FormId::ce0, "Text3"},
      {"colour-fus-top-prop-spinner:fs5.0a-cessna", kColourFs50aCessnaFusTopPropSpinner, FormId::cea, "Text1"},
      {"colour-wing-struts:fs5.0a-cessna", kColourFs50aCessnaWingStruts, FormId::cea, "Text2"},
      {"colour-fus-bot-tail-prop:fs5.0a-cessna", kColourFs50aCessnaFusBotTailProp, FormId::cea, "Text3"},
      {"colour-fus-vert-stab:fs5.0a-learjet", kColourFs50aLearjetFusVertStab, FormId::lea, "Text1"},
      {"colour-wing-hor-st-eng-mnts:fs5.0a-learjet", kColourFs50aLearjetWingHorStEngMnts, FormId::lea, "Text2"},
      {"colour-nose-cone:fs5.0a-learjet", kColourFs50aLearjetNoseCone, FormId::lea, "Text3"},
      {"colour-side-stripe:fs5.0a-learjet", kColourFs50aLearjetSideStripe, FormId::lea, "Text4"},
      {"colour-wing-tank-fins:fs5.0a-learjet", kColourFs50aLearjetWingTankFins, FormId::lea, "Text5"},
      {"colour-fus-vert-stab:fs5.0-learjet", kColourFs50LearjetFusVertStab, FormId::le0, "Text1"},
      {"colour-wing-hor-st-eng-mnts:fs5.0-learjet", kColourFs50LearjetWingHorStEngMnts, FormId::le0, "Text2"},
      {"colour-nose-cone:fs5.0-learjet", kColourFs50LearjetNoseCone, FormId::le0, "Text3"},
      {"colour-side-stripe:fs5.0-learjet", kColourFs50LearjetSideStripe, FormId::le0, "Text4"},
      {"colour-wing-tank-fins:fs5.0-learjet", kColourFs50LearjetWingTankFins, FormId::le0, "Text5"},

      {"description:fs5.0-cessna", kDescriptionFs50Cessna, FormId::ce50, "Text1"},
      {"description:fs5.0a-cessna", kDescriptionFs50aCessna, FormId::ce5a, "Text1"},
      {"description:fs5.0-learjet", kDescriptionFs50Learjet, FormId::le50, "Text1"},
      {"description:fs5.0a-learjet", kDescriptionFs50aLearjet, FormId::le5a, "Text1"},
      {"description:fs5.0-dc-9", kDescriptionFs50Dc9, FormId::dc50, "Text1"},
      {"description:fs5.0a-dc-9", kDescriptionFs50aDc9, FormId::dc5a, "Text1"},
      {"description:fs5.0-sailplane", kDescriptionFs50Sailplane, FormId::sa50, "Text1"},
      {"description:fs5.0a-sailplane", kDescriptionFs50aSailplane, FormId::sa5a, "Text1"},
      {"description:fs5.0-camel", kDescriptionFs50Camel, FormId::so50, "Text1"},
      {"description:fs5.0a-camel", kDescriptionFs50aCamel, FormId::so5a, "Text1"},
  };
  // clang-format on
  return kCases;
}

}  // namespace veldanor::testing
