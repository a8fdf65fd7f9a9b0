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

int ConvertFontFiles(const std::vector<std::string>& names, const GlyphFormat& format,
                     ConvertRunCounts* counts, const OutputForm& form) {
  ConvertRunCounts run;
  if (counts != nullptr) *counts = run;
  if (names.empty()) return 0;
  int converted = 0;
  int tried = 0;
  bool stopped = false;
  {
    WaitCursorScope waitCursor;
    for (const std::string& name : names) {
      const OutputForm written = OutputFormForName(name, form);
      const std::string output = MakeOutputName(name, written);
      const ConvertResult result = ConvertFontFile(name, output, format, nullptr, written);
      ++tried;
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
  if (counts != nullptr) {
    counts->written = converted;
    counts->failed = tried - converted;
    counts->notTried = static_cast<int>(names.size()) - tried;
  }
  if (!stopped) ShowPlatformMessage("Compilation complete", "Font Compilation", MessageStylePlain);
  return converted;
}

std::string ConvertRunSummary(const ConvertRunCounts& counts) {
  std::string text = "Convert: " + std::to_string(counts.written) +
                     (counts.written == 1 ? " file" : " files") + " written, " +
                     std::to_string(counts.failed) + " failed";
  if (counts.notTried > 0) text += ", " + std::to_string(counts.notTried) + " not converted";
  return text;
}

void ShowConvertOutOfMemory() {
  ShowPlatformMessage("Out of memory", nullptr, MessageStyleExclamation);
}
