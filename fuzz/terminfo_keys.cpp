// Writes the key strings of terminfo entries as seeds for key_decoder_fuzzer: one file per
// distinct string and one per entry with all of its keys, each behind the fuzzer's two leading
// bytes (0 0: raw bytes, UTF-8). Reads the entries' names from standard input, one a line.
//   terminfo_keys OUTPUT_DIRECTORY < names
// The standard key capabilities, and the keys with modifiers that entries add as extended ones.

#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::string> KeyNames() {
  std::vector<std::string> names;
  for (int i = 0; strnames[i] != nullptr; ++i)
    if (strnames[i][0] == 'k') names.emplace_back(strnames[i]);
  for (const char* key :
       {"kDC", "kDN", "kEND", "kHOM", "kIC", "kLFT", "kNXT", "kPRV", "kRIT", "kUP"}) {
    names.emplace_back(key);
    for (int modifiers = 2; modifiers <= 8; ++modifiers)
      names.push_back(key + std::to_string(modifiers));
  }
  names.emplace_back("kxIN");
  names.emplace_back("kxOUT");
  return names;
}

bool Write(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const std::string seed = std::string(2, '\0') + bytes;
  const bool written = std::fwrite(seed.data(), 1, seed.size(), file) == seed.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: terminfo_keys OUTPUT_DIRECTORY < names\n";
    return 2;
  }
  const std::string out = argv[1];
  const int null = ::open("/dev/null", O_RDWR);
  const std::vector<std::string> names = KeyNames();
  std::set<std::string> strings;
  std::string name;
  int entries = 0;
  while (std::getline(std::cin, name)) {
    int error = 0;
    if (setupterm(name.c_str(), null, &error) != OK) continue;
    std::string all;
    for (const std::string& key : names) {
      const char* value = tigetstr(key.c_str());
      if (value == nullptr || value == reinterpret_cast<char*>(-1) || *value == '\0') continue;
      strings.insert(value);
      all += value;
    }
    del_curterm(cur_term);
    if (all.empty()) continue;
    if (!Write(out + "/entry-" + std::to_string(entries++), all)) return 1;
  }
  int index = 0;
  for (const std::string& value : strings)
    if (!Write(out + "/key-" + std::to_string(index++), value)) return 1;
  std::cout << entries << " terminfo entries, " << strings.size() << " distinct key strings\n";
  return 0;
}
