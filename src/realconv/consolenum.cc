#include "realconv/consolenum.h"

namespace realconv {

// Placeholders until the console formats land.
std::string IntText(int, int) { return {}; }
std::string RealText(double, int, int) { return {}; }
std::string EngineeringText(double, int, int) { return {}; }

}  // namespace realconv
