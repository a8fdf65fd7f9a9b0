#pragma once
// The platform services in a Qt application: message boxes as QMessageBox, the wait
// cursor as the application's override cursor, and yielding as processing the pending
// events other than user input, so that windows repaint while an action runs.
#include "platform/platform_services.h"

class QtPlatformServices : public PlatformServices {
 public:
  QtPlatformServices() = default;
  ~QtPlatformServices() override;
  QtPlatformServices(const QtPlatformServices&) = delete;
  QtPlatformServices& operator=(const QtPlatformServices&) = delete;

  int ShowMessageBox(const char* text, const char* caption, unsigned style) override;
  void SetWaitCursor(bool on) override;
  void Yield() override;

 private:
  int waitCursorDepth_ = 0;
};
