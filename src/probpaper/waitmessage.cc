#include "probpaper/waitmessage.h"

namespace probpaper {

// Placeholder until the acknowledged message lands.
void WaitMessage(platform::Chars, platform::Chars) {}

}  // namespace probpaper
