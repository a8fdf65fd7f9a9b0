#include "support/recording_services.h"

int RecordingPlatformServices::ShowMessageBox(const char* text, const char* caption,
                                              unsigned style) {
  MessageBoxCall call{text != nullptr ? text : "", std::nullopt, style};
  if (caption != nullptr) call.caption = caption;
  messages.push_back(std::move(call));
  if (answers.empty()) return defaultAnswer;
  int answer = answers.front();
  answers.pop_front();
  return answer;
}

void RecordingPlatformServices::SetWaitCursor(bool on) {
  ++(on ? waitCursorOnCount : waitCursorOffCount);
  waitCursorShown = on;
}

void RecordingPlatformServices::Yield() { ++yieldCount; }
