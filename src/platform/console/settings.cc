#include "platform/console/settings.h"

#include <set>

#include "platform/console/console.h"
#include "platform/runtime/runtime.h"
#include "platform/text/consoletext.h"

namespace platform {
namespace {

struct SettingsState {
  std::set<std::string> warned;
};
SettingsState settings;

}  // namespace

void WarnSetting(const char* variable, const char* value, const std::string& problem,
                 const std::string& instead) {
  if (!settings.warned.insert(variable).second) return;
  std::string text = ProgramName();
  text += ": warning: ";
  text += variable;
  text += "=";
  text += LocaleTextToSjis(value);  // shown safely: control bytes become '?' on a terminal
  text += " ";
  text += problem;
  text += "; ";
  text += instead;
  text += " is used\n";
  ErrWrite(text);
}

void ResetSettingWarnings() {
  settings = SettingsState{};
}

}  // namespace platform
