#include "platform/printer.h"

namespace platform {

// Placeholder until the printer targets land.
void PrinterByte(std::uint8_t) {}
void PrinterFlush() {}
void PrinterToMemory(std::string*) {}

}  // namespace platform
