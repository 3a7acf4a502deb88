// Flate streams (zlib's format) for the documents and images we write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// `raw` as a zlib stream: compressed with zlib where the build has it,
// else in stored blocks, which every reader takes alike.
std::string Flate(std::string_view raw);

// The CRC-32 of PNG and zip, continued from `crc` (0 to begin).
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0);

}  // namespace platform
