// RunMainDialog: the run with the Qt services, the refusal without a display, and the
// entry of the module fonttool loads it from.
#include <QApplication>
#include <QTimer>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dialog/qt/dialog_fixture.h"
#include "dialog/dialog_module.h"
#include "dialog/qt/qt_platform_services.h"

namespace {

TEST(RunMainDialog, ShowsTheDialogWithTheQtServicesUntilQuit) {
  bool shown = false;
  bool qtServices = false;
  // Queued before the call, because RunMainDialog blocks until the dialog ends. The timer fires in
  // the dialog's own event loop, looks at the state there and then closes the dialog so that the
  // run can return.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<MainDialog*>(QApplication::activeModalWidget());
    shown = dialog != nullptr;
    qtServices = dynamic_cast<QtPlatformServices*>(&GetPlatformServices()) != nullptr;
    if (dialog != nullptr) dialog->reject();
  });
  char name[] = "fonttool";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(RunMainDialog(1, argv), 0);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(qtServices);
  // The Qt services are in place only during the run; afterwards the cast must fail again.
  EXPECT_EQ(dynamic_cast<QtPlatformServices*>(&GetPlatformServices()), nullptr)
      << "put back afterwards";
}

TEST(RunMainDialog, WithoutADisplaySaysSoInOneLine) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  // A child process is used so that clearing the environment and redirecting stderr do not touch
  // the other tests.
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], 2);
    close(pipeEnds[0]);
    // QT_QPA_PLATFORM has to go as well, since it can name a platform that needs no display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(name);
    char name[] = "/usr/bin/fonttool";
    char* argv[] = {name, nullptr};
    // _exit leaves without the exit handlers and without writing out buffers copied from the
    // parent, so nothing of the test program's own output is repeated.
    _exit(RunMainDialog(1, argv));
  }
  // While the parent holds the writing end open, read() would never report the end of the data and
  // the loop below would hang.
  close(pipeEnds[1]);
  std::string said;
  char buffer[512];
  // Reads to the end before waiting for the child, so that the child cannot get stuck on a full
  // pipe.
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  // The line must start with the bare program name although argv[0] holds a full path.
  EXPECT_EQ(said.rfind("fonttool: no display", 0), 0u) << said;
  EXPECT_NE(said.find("fonttool DIRECTORY..."), std::string::npos) << said;
}

// The module's entry, found by its name, runs its own copy of the dialog in this
// application until it is quit.
TEST(RunMainDialog, TheModuleEntryRunsTheDialogUntilQuit) {
  // RTLD_LOCAL keeps the module's symbols out of the lookup for other libraries. RTLD_NODELETE
  // leaves its code mapped after dlclose, so anything that still points into it stays valid.
  void* module = dlopen(NORVANE_DIALOG_MODULE_FILE, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  ASSERT_NE(module, nullptr) << dlerror();
  auto entry = reinterpret_cast<DialogModuleEntry>(dlsym(module, DialogModuleEntryName));
  ASSERT_NE(entry, nullptr) << dlerror();
  QString className, title;
  QTimer::singleShot(0, [&] {
    // The module has its own MainDialog with its own meta-object, so a cast to this program's
    // MainDialog would not match. The test casts to QDialog, which both share through Qt, and
    // compares the class by name.
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      className = QString::fromLatin1(dialog->metaObject()->className());
      title = dialog->windowTitle();
      dialog->reject();
    }
  });
  char name[] = "fonttool";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(entry(1, argv), 0);
  EXPECT_EQ(className, QStringLiteral("MainDialog"));
  EXPECT_EQ(title, QStringLiteral("Norvane Font Tool"));
  dlclose(module);
}

}  // namespace
