// Settings from the environment whose value is not understood.
#pragma once

#include <string>

namespace platform {

// One line on the standard error, once a run for each variable:
// "NAME: warning: VARIABLE=VALUE PROBLEM; INSTEAD is used", e.g.
// "zentavio: warning: ZENTAVIO_BEEP=loud is not on or off; on is used".
void WarnSetting(const char* variable, const char* value, const std::string& problem,
                 const std::string& instead);

// For tests: every variable may be warned about again.
void ResetSettingWarnings();

}  // namespace platform
