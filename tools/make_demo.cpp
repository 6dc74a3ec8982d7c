// Writes three small synthetic aircraft files, one per layout variant, for trying the editor
// without the simulator's own files. Every byte is generated here.
//
//   veldanor_make_demo DIR
//
// A demo file that exists already is left as it is, so that edits made in it survive.

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "air/air_file.hpp"
#include "air/catalogue.hpp"
#include "air/failure.hpp"

namespace {

using veldanor::air::AirFile;
using veldanor::air::BasePlane;
using veldanor::air::Field;

// Past the last byte of the furthest description (2281 + 256), with room to spare.
constexpr std::size_t kDemoSize = 2600;

struct Demo {
  std::string_view file_name;
  std::int16_t layout_code;
  BasePlane plane;
  std::string_view plane_name;
  std::string_view description;
  // EngineCount, OverspeedWarning, MainTankCapacity, AuxTankCapacity, DryWeight, GearType,
  // WingArea, CrashResistance, FlapsDrag, GearDrag, FlapsLift, SpoilerDrag, RollRate,
  // PitchRate, YawRate.
  std::array<std::int16_t, 15> flight;
  std::int16_t thrust;
  std::int16_t horsepower;
};

constexpr Demo kDemos[] = {
    {"DEMO3.AIR",
     3,
     BasePlane::Fs50Cessna,
     "Demo Single Trainer",
     "A light single-engine trainer made up for trying the editor. High wing, fixed gear, "
     "one piston engine turning a two-blade propeller. Gentle in the stall and forgiving "
     "on landing.",
     {1, 160, 20, 0, 2560, 0, 174, 8, 320, 35, 8192, 320, 6000, 6000, 6000},
     10000,
     235},
    {"DEMO4.AIR",
     4,
     BasePlane::Fs50aLearjet,
     "Demo Business Jet",
     "A small twin-engine business jet made up for trying the editor. Swept wing with tip "
     "tanks, retractable gear, two rear-mounted jet engines. Fast and high-flying; watch "
     "the overspeed warning.",
     {2, 498, 310, 90, 9000, 256, 253, 8, 320, 35, 8192, 320, 7000, 6500, 5000},
     10000,
     235},
    {"DEMO5.AIR",
     5,
     BasePlane::Fs50aDc9,
     "Demo Twin Airliner",
     "A twin-jet short-haul airliner made up for trying the editor. Low wing, T-tail, two "
     "jet engines on the rear fuselage, retractable gear. Heavy and stable; plan the "
     "descent early.",
     {2, 420, 1200, 600, 30000, 256, 1000, 10, 400, 60, 9000, 500, 4000, 4000, 3500},
     14000,
     235},
};

// Bytes that no field covers: deterministic, so that two runs make the same files.
std::vector<char> Pattern(std::int16_t layout_code) {
  std::vector<char> bytes(kDemoSize);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>((i * 37 + (i >> 8) * 11 + 5) & 0xFF);
  }
  const auto code = static_cast<std::uint16_t>(layout_code);
  bytes[4] = static_cast<char>(code & 0xFF);
  bytes[5] = static_cast<char>(code >> 8);
  return bytes;
}

// Creates the file with the pattern; false when it exists already.
bool Create(const std::string& path, std::int16_t layout_code) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    throw std::runtime_error(path + ": " + std::strerror(errno));
  }
  const std::vector<char> bytes = Pattern(layout_code);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      const int error = put < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(path.c_str());
      throw std::runtime_error(path + ": " + std::strerror(error));
    }
    done += static_cast<std::size_t>(put);
  }
  if (::close(fd) != 0) throw std::runtime_error(path + ": " + std::strerror(errno));
  return true;
}

void Fill(AirFile& file, const Demo& demo) {
  using namespace veldanor::air;
  // Descriptions overlap one another and the engine words; the plane's own goes in last.
  for (const auto& description : kPlaneDescriptions) {
    if (description.plane != demo.plane) {
      WriteFieldText(file, description.field, "Description slot of another base plane.");
    }
  }

  const Field* const flight[] = {
      &kEngineCount, &kOverspeedWarning, &kMainTankCapacity, &kAuxTankCapacity, &kDryWeight,
      &kGearType,    &kWingArea,         &kCrashResistance,  &kFlapsDrag,       &kGearDrag,
      &kFlapsLift,   &kSpoilerDrag,      &kRollRate,         &kPitchRate,       &kYawRate};
  for (std::size_t i = 0; i < demo.flight.size(); ++i) WriteValue(file, *flight[i], demo.flight[i]);
  for (const Field* thrust : {&kThrustFs50LearDc9, &kThrustFs50aLear, &kThrustFs50aDc9}) {
    WriteValue(file, *thrust, demo.thrust);
  }
  for (const Field* horsepower : {&kHorsepowerFs50Cessna, &kHorsepowerFs50aCessna,
                                  &kHorsepowerFs50Camel, &kHorsepowerFs50aCamel}) {
    WriteValue(file, *horsepower, demo.horsepower);
  }

  // Colours 1 to 12 of the legend, surface by surface; the plane's own set last.
  for (int own = 0; own < 2; ++own) {
    std::int16_t colour = 1;
    for (const auto& paint : kPaintColours) {
      if (paint.planes.contains(demo.plane) == (own == 1)) WriteValue(file, paint.field, colour);
      colour = static_cast<std::int16_t>(colour % 12 + 1);
    }
  }

  WriteFieldText(file, DescriptionField(demo.plane), demo.description);
  WriteFieldText(file, kPlaneName, demo.plane_name);
  WriteFieldText(file, kReferenceFile, demo.file_name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: veldanor_make_demo DIR\n");
    return 1;
  }
  const std::string dir = argv[1];
  try {
    for (const Demo& demo : kDemos) {
      const std::string path = dir + "/" + std::string(demo.file_name);
      if (!Create(path, demo.layout_code)) continue;
      AirFile file;
      try {
        file.open(path);
        Fill(file, demo);
      } catch (...) {
        // A half-made demo would be left alone by the next run; better none at all.
        file.close();
        ::unlink(path.c_str());
        throw;
      }
    }
  } catch (const veldanor::air::Failure& failure) {
    std::fprintf(stderr, "veldanor_make_demo: %s\n", failure.message.c_str());
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "veldanor_make_demo: %s\n", error.what());
    return 1;
  }
  return 0;
}
