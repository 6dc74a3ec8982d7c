// The bash completion script, run by bash as a completion would run it: what it offers for
// the command line typed so far.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "support/files.hpp"

namespace veldanor::testing {
namespace {

// COMPREPLY for the line, split into words as bash does (at blanks, ':' and '='), in the
// directory given.
std::set<std::string> Completions(const std::string& line, const std::string& directory) {
  // The script gets a directory of its own, so that complete.sh never turns up among the file
  // names completed in the directory under test.
  TempDir scripts;
  const std::string script = scripts.file("complete.sh");
  // Builds by hand the variables bash gives a completion function, with the cursor at the line's
  // end. sed puts blanks round ':' and '=' so that read makes each a word, and a line ending in a
  // blank or a separator gets an empty last word, the one being completed. So "veldanor get
  // SIM1.AIR colour-engines:" gives six words, the last empty, and COMP_CWORD is 5. Word 0 then
  // becomes the built binary's path, while COMP_LINE keeps the line as typed.
  WriteFile(script, "source '" VELDANOR_COMPLETION
                    "'\n"
                    "COMP_WORDBREAKS=$' \\t\\n\"\\'><=;|&(:'\n"
                    "COMP_LINE=$1; COMP_POINT=${#1}\n"
                    "split=$(printf '%s' \"$1\" | sed 's/[:=]/ & /g')\n"
                    "read -ra COMP_WORDS <<<\"$split\"\n"
                    "[[ $1 == *[[:space:]:=] ]] && COMP_WORDS+=('')\n"
                    "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                    "COMP_WORDS[0]='" VELDANOR_BINARY
                    "'\n"
                    "_veldanor\n"
                    "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
  // Makes the line one shell word: each single quote in it closes the quoting, adds an escaped
  // quote and opens it again. The case with --name 'My' needs this to reach the script with its
  // quotes.
  std::string quoted = "'";
  for (const char ch : line) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  quoted += "'";
  const std::string command =
      "cd '" + directory + "' && bash --norc --noprofile '" + script + "' " + quoted;
  FILE* pipe = ::popen(command.c_str(), "r");
  // ASSERT_NE needs a function that returns void, so a null pipe is only recorded here and the
  // code below checks for it again.
  EXPECT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  for (std::size_t got; pipe != nullptr && (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, got);
  // The status is that of a failed cd, or else of bash, which ends with the script's last printf.
  if (pipe != nullptr) {
    EXPECT_EQ(::pclose(pipe), 0) << line;
  }
  std::set<std::string> words;
  std::istringstream lines(output);
  for (std::string word; std::getline(lines, word);) {
    // With nothing to offer, printf still prints one blank line; dropping it makes that an empty
    // set. The set also leaves order and repeats out of the comparison.
    if (!word.empty()) words.insert(word);
  }
  return words;
}

TEST(Completion, OffersCommandsOptionsFilesBackupsFieldNamesAndPlanes) {
  TempDir dir;
  // Both spellings of the extension count as planes, while NOTES.TXT is there to be left out: no
  // case below offers it.
  WriteFile(dir.file("SIM1.AIR"), "");
  WriteFile(dir.file("sim2.air"), "");
  WriteFile(dir.file("NOTES.TXT"), "");
  ASSERT_EQ(::mkdir(dir.file("planes").c_str(), 0755), 0);

  // A backup and a values file, each offered only by the commands that can read one.
  WriteFile(dir.file("SIM1.OLD"), "");
  WriteFile(dir.file("values.json"), "");

  const struct {
    // Ends at the cursor, so a blank at the end asks for a new word rather than the rest of the
    // last.
    std::string line;
    // The complete answer, so a word too many fails as one too few does. After a colon only the
    // part behind it is listed, but a comma breaks no word, so a --fields list comes back whole.
    std::set<std::string> offered;
  } kCases[] = {
      {"veldanor ",
       {"fields", "get", "show", "set", "diff", "backup", "table", "check", "dump", "new", "copy",
        "apply", "help", "SIM1.AIR", "sim2.air", "planes"}},  // the editor opens no .OLD file
      {"veldanor s", {"show", "set", "sim2.air"}},
      {"veldanor --v", {"--version"}},
      {"veldanor help ",
       {"fields", "get", "show", "set", "diff", "backup", "table", "check", "dump", "new", "copy",
        "apply", "help"}},
      {"veldanor help s", {"show", "set"}},
      {"veldanor show S", {"SIM1.AIR", "SIM1.OLD"}},
      {"veldanor show SIM1.AIR S", {"SIM1.AIR", "SIM1.OLD"}},  // several files
      {"veldanor show SIM1.AIR --", {"--json", "--plane", "--help"}},
      {"veldanor show --plane fs5.0a-c", {"fs5.0a-cessna", "fs5.0a-camel"}},
      {"veldanor show --plane fs5.0a-camel S", {"SIM1.AIR", "SIM1.OLD"}},
      {"veldanor get SIM1.AIR engine-c", {"engine-count"}},
      {"veldanor get SIM1.AIR S", {"SIM1.AIR", "SIM1.OLD"}},  // a file or a name
      {"veldanor get SIM1.AIR SIM1.OLD -- S", {}},            // only names after "--"
      {"veldanor get SIM1.AIR SIM1.OLD -- engine-c", {"engine-count"}},
      {"veldanor get SIM1.AIR description:fs5.0a-c",
       {"fs5.0a-cessna", "fs5.0a-camel"}},  // after the colon, which bash keeps
      {"veldanor get SIM1.AIR colour-engines:", {"fs5.0-dc-9", "fs5.0a-dc-9"}},
      {"veldanor set S", {"SIM1.AIR"}},  // set writes: no backup offered
      {"veldanor set SIM1.AIR gear-", {"gear-type=", "gear-drag="}},
      {"veldanor set SIM1.AIR plane-name=Cess", {}},
      {"veldanor diff SIM1.AIR s", {"sim2.air"}},
      {"veldanor diff SIM1.AIR SIM1.", {"SIM1.AIR", "SIM1.OLD"}},
      {"veldanor diff SIM1.AIR SIM1.OLD ", {}},
      {"veldanor n", {"new"}},
      {"veldanor new S", {"SIM1.AIR", "SIM1.OLD"}},
      {"veldanor new SIM1.AIR ", {"planes"}},
      {"veldanor new SIM1.AIR --", {"--name", "--help"}},
      {"veldanor new SIM1.AIR --name ", {}},
      {"veldanor new SIM1.AIR --name My", {}},
      {"veldanor new SIM1.AIR --name 'My' p", {"planes"}},
      {"veldanor c", {"check", "copy"}},
      {"veldanor copy S", {"SIM1.AIR", "SIM1.OLD"}},
      {"veldanor copy SIM1.AIR s", {"sim2.air"}},
      {"veldanor copy SIM1.AIR sim2.air dry-", {"dry-weight"}},
      {"veldanor a", {"apply"}},
      {"veldanor apply s", {"sim2.air"}},
      {"veldanor apply sim2.air ", {"-", "planes", "values.json"}},
      {"veldanor apply sim2.air --d", {"--dry-run"}},
      {"veldanor backup p", {"planes"}},
      {"veldanor fields ", {}},
      {"veldanor table --c", {"--csv"}},
      {"veldanor table SIM1.AIR --", {"--json", "--csv", "--fields", "--help"}},
      {"veldanor table --fields gear-", {"gear-type", "gear-drag"}},
      {"veldanor table --fields engine-count,gear-t", {"engine-count,gear-type"}},
      {"veldanor table --fields gear-type p", {"planes"}},
      {"veldanor check SIM1.AIR s", {"sim2.air"}},
      {"veldanor check SIM1.O", {"SIM1.OLD"}},
      {"veldanor check --", {"--json", "--help"}},
      {"veldanor dump S", {"SIM1.AIR", "SIM1.OLD"}},
      {"veldanor dump SIM1.AIR ", {}},
      {"veldanor dump --", {"--help"}},
  };
  // Each case starts a new bash, so nothing carries over from one to the next, and a failure
  // doesn't stop the rest.
  for (const auto& c : kCases) {
    EXPECT_EQ(Completions(c.line, dir.path()), c.offered) << c.line;
  }
}

// cmake --install puts the script where bash-completion looks for a command's completion, under
// the command's own name.
TEST(Completion, InstallPutsTheScriptWhereBashCompletionLooks) {
  TempDir prefix;
  // Installing only copies, so the build directory must already be configured and built; the
  // temporary prefix keeps the system's own directories out of it.
  const std::string command =
      "cmake --install '" VELDANOR_BUILD_DIR "' --prefix '" + prefix.path() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(prefix.file("share/bash-completion/completions/veldanor")),
            ReadFile(VELDANOR_COMPLETION));
}

}  // namespace
}  // namespace veldanor::testing
