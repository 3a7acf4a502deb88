// The printer: a byte stream to the target named by ZENTAVIO_PRINTER.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

void PrinterByte(std::uint8_t byte);
// The bytes so far leave (after each hardcopy, line feed and form feed).
void PrinterFlush();
// For tests and fuzzing: bytes are appended to `sink` instead (null: the target again).
void PrinterToMemory(std::string* sink);

}  // namespace platform
