// zentaprep's text reader on any bytes: it ends with a data file zentavio
// reads or with a refusal, never a crash, and what it tells is printable.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "prep_check.h"
#include "zentaprep/zentaprep.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first byte picks a way of asking, as users do.
  static const std::vector<std::vector<std::string>> kArgs = {
      {}, {"--column", "2"}, {"--offset", "10"}, {"--header-row", "1"}, {"--limits", "5,50"}};
  const auto& args = kArgs[size == 0 ? 0 : data[0] % kArgs.size()];
  preptarget::Check(zentaprep::Convert(bytes, "fuzz.csv", args));
  return 0;
}
