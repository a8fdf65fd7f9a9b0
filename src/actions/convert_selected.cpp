#include "actions/convert_selected.h"

#include "platform/platform_services.h"
#include "actions/convert_action.h"

namespace {

// Puts the normal cursor back however the run ends.
class WaitCursorScope {
 public:
  WaitCursorScope() { SetPlatformWaitCursor(true); }
  ~WaitCursorScope() { SetPlatformWaitCursor(false); }
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};

}  // namespace

int ConvertFontFiles(const std::vector<std::string>& names, const GlyphFormat& format) {
  if (names.empty()) return 0;
  int converted = 0;
  bool stopped = false;
  {
    WaitCursorScope waitCursor;
    for (const std::string& name : names) {
      const std::string output = MakeOutputName(name);
      const ConvertResult result = ConvertFontFile(name, output, format);
      if (result == ConvertOk) {
        ++converted;
      } else {
        const std::string message = ConvertResultMessage(result, name, output);
        stopped = ShowPlatformMessage(message.c_str(), nullptr, MessageStyleExclamationOkCancel) ==
                  MessageButtonCancel;
      }
      YieldToPlatform();
      if (stopped) break;
    }
  }
  if (!stopped) ShowPlatformMessage("Compilation complete", "Font Compilation", MessageStylePlain);
  return converted;
}

void ShowConvertOutOfMemory() {
  ShowPlatformMessage("Out of memory", nullptr, MessageStyleExclamation);
}
