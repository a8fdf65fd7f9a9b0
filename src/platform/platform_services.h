#pragma once
// The few services of the windowing platform that the actions use: message boxes, the
// wait cursor and yielding to other tasks. Replaceable: a console form by default, a
// recording form for tests (tests/support/recording_services.h), a dialog form in the shell.

// Message box styles: a plain box with OK, the same with an exclamation icon, that box
// with OK and Cancel, and a question with Yes and No.
constexpr unsigned MessageStylePlain = 0x00;
constexpr unsigned MessageStyleExclamation = 0x30;
constexpr unsigned MessageStyleExclamationOkCancel = 0x31;
constexpr unsigned MessageStyleQuestionYesNo = 0x24;
// Buttons a message box returns.
constexpr int MessageButtonOk = 1;
constexpr int MessageButtonCancel = 2;
constexpr int MessageButtonYes = 6;
constexpr int MessageButtonNo = 7;

class PlatformServices {
 public:
  virtual ~PlatformServices() = default;
  // caption may be null (the platform's default caption). Returns the button pressed.
  virtual int ShowMessageBox(const char* text, const char* caption, unsigned style) = 0;
  // On: the wait cursor while a long action runs; off: the normal cursor again.
  virtual void SetWaitCursor(bool on) = 0;
  // Lets other tasks run (once per file of a long action).
  virtual void Yield() = 0;
};

// The message and its caption on standard error, answered as OK; the cursor and yield
// do nothing. Installed when nothing else is.
class ConsolePlatformServices : public PlatformServices {
 public:
  int ShowMessageBox(const char* text, const char* caption, unsigned style) override;
  void SetWaitCursor(bool on) override;
  void Yield() override;
};

// The services in use.
PlatformServices& GetPlatformServices();
// Installs services the caller keeps alive while they are installed (null: the console
// form); returns the ones they replace.
PlatformServices* SetPlatformServices(PlatformServices* services);

// Installs services for a scope and puts the previous ones back at its end.
class ScopedPlatformServices {
 public:
  explicit ScopedPlatformServices(PlatformServices& services)
      : previous_(SetPlatformServices(&services)) {}
  ~ScopedPlatformServices() { SetPlatformServices(previous_); }
  ScopedPlatformServices(const ScopedPlatformServices&) = delete;
  ScopedPlatformServices& operator=(const ScopedPlatformServices&) = delete;

 private:
  PlatformServices* previous_;
};

// Shorthands for the services in use.
inline int ShowPlatformMessage(const char* text, const char* caption, unsigned style) {
  return GetPlatformServices().ShowMessageBox(text, caption, style);
}
inline void SetPlatformWaitCursor(bool on) { GetPlatformServices().SetWaitCursor(on); }
inline void YieldToPlatform() { GetPlatformServices().Yield(); }
