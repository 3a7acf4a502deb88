// The page saves the screen image itself (page.js, from the frame buffer):
// there is no file to write it to.
#include "platform/screen/screenimage.h"

namespace platform {

bool WriteScreenImage(const std::string&, std::string& error) {
  error = "the page saves the screen image with its own button";
  return false;
}

std::string WriteScreenImageIfAsked() {
  return {};
}

}  // namespace platform
