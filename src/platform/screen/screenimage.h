// The screen as a PNG image: 640x480, indexed colour, the 16-colour palette,
// each pixel's value its palette index.
#pragma once

#include <string>

namespace platform {

// Writes the screen to `path`; on failure false, with the reason in `error`.
bool WriteScreenImage(const std::string& path, std::string& error);

// With ZENTAVIO_SCREEN=FILE set, writes the screen to FILE; a failure is one
// warning on the standard error. Called at the end of a run that used
// graphics mode. Returns the file written, or empty.
std::string WriteScreenImageIfAsked();

}  // namespace platform
