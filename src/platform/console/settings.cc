/*
 * Builds a one-line warning about an environment setting and sends it through Warn, remembering
 * the variable so that it is reported once until the reset.
 */
#include "platform/console/settings.h"

#include <set>

#include "platform/console/console.h"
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
  // The insert reports false for a variable already warned about, whatever its value now.
  if (!settings.warned.insert(variable).second) return;
  std::string text = variable;
  text += "=";
  text += LocaleTextToSjis(value);  // shown safely: control bytes become '?' on a terminal
  text += " ";
  text += problem;
  text += "; ";
  text += instead;
  text += " is used";
  Warn(text);
}

void ResetSettingWarnings() {
  settings = SettingsState{};
}

}  // namespace platform
