// The data-file loader on any bytes. Whatever the file holds, the loader
// ends (every message acknowledged), breaks no limit, and leaves a data set
// within its bounds.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "harness.h"
#include "platform/input/keyboard.h"
#include "platform/text/consoletext.h"
#include "zentavio/dataset.h"
#include "zentavio/loader.h"
#include "zentavio/reset.h"

namespace {

void Fault(const char* what) {
  std::fprintf(stderr, "loader fault: %s\n", what);
  std::abort();
}

// NUL-terminated within the array, and no lead byte in its last place,
// where it would have no trail byte. (A lead byte before a NUL can come from
// the file itself.)
void CheckTitle(const std::array<char, zentavio::kTitleSize>& title) {
  size_t i = 0;
  while (i < title.size() && title[i] != '\0') {
    if (platform::IsSjisLead(static_cast<unsigned char>(title[i]))) {
      if (i + 1 >= title.size()) Fault("a title ends in half a character");
      if (title[i + 1] == '\0') return;
      i += 2;
    } else {
      ++i;
    }
  }
  if (i >= title.size()) Fault("a title without its NUL");
}

void CheckDataSet(const zentavio::DataSet& data, bool loaded) {
  CheckTitle(data.mainTitle);
  CheckTitle(data.xTitle);
  if (data.lastIndex < -1 || data.lastIndex >= zentavio::kMaxValues) Fault("lastIndex");
  if (!loaded) return;
  for (int i = 0; i <= data.lastIndex; ++i) {
    const xreal::Real v = data.values[i];
    if (!(v >= 0)) Fault("a negative or NaN value");
    if (v < data.min || v > data.max || v < data.hmin || v > data.hmax)
      Fault("an out-of-range value among the values to draw");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  fuzzharness::Prepare();
  const std::string& path = fuzzharness::WriteInput(bytes, size);
  static zentavio::DataSet data;
  bool loaded = false;
  int status = fuzzharness::RunContained([&] {
    zentavio::ResetModules();
    platform::UseFakeKeys("", "");
    data = zentavio::DataSet{};
    loaded = zentavio::LoadDataFile(path, data);
    zentavio::ResetLoader();
  });
  // The loader handles each of its limits itself.
  if (status != 0) {
    std::fprintf(stderr, "loader fault: run ended with status %d: %s\n", status,
                 fuzzharness::LastRunTimeError().c_str());
    std::abort();
  }
  CheckDataSet(data, loaded);
  return 0;
}
