#pragma once
// Platform services for tests: records every call and answers message boxes from a script.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform_services.h"

struct MessageBoxCall {
  std::string text;
  std::optional<std::string> caption;  // none when the caller passed null
  unsigned style;
};

class RecordingPlatformServices : public PlatformServices {
 public:
  int ShowMessageBox(const char* text, const char* caption, unsigned style) override;
  void SetWaitCursor(bool on) override;
  void Yield() override;

  std::vector<MessageBoxCall> messages;
  std::deque<int> answers;              // taken front first
  int defaultAnswer = MessageButtonOk;  // once the script has run out
  int waitCursorOnCount = 0;
  int waitCursorOffCount = 0;
  bool waitCursorShown = false;
  int yieldCount = 0;
};
