#include "platform/platform_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_services.h"
#include "support/test_support.h"

namespace {

TEST(PlatformServices, RecordingFormRecordsCallsAndAnswersFromItsScript) {
  RecordingPlatformServices recording;
  // Answers are used up in order, one per message. The third message finds the list empty and gets
  // the default, OK; the fourth gets Cancel because the default was changed just before it.
  recording.answers = {MessageButtonCancel, MessageButtonOk};
  {
    ScopedPlatformServices scope(recording);
    EXPECT_EQ(&GetPlatformServices(), &recording);
    SetPlatformWaitCursor(true);
    EXPECT_EQ(ShowPlatformMessage("Could not read input file 'a.bdf'", nullptr,
                                  MessageStyleExclamationOkCancel),
              MessageButtonCancel);
    YieldToPlatform();
    YieldToPlatform();
    EXPECT_EQ(ShowPlatformMessage("second", "", MessageStyleExclamation), MessageButtonOk);
    EXPECT_EQ(ShowPlatformMessage("Compilation complete", "Norvane Font Tool", MessageStylePlain),
              MessageButtonOk);
    recording.defaultAnswer = MessageButtonCancel;
    EXPECT_EQ(ShowPlatformMessage("fourth", nullptr, MessageStylePlain), MessageButtonCancel);
    SetPlatformWaitCursor(false);
  }
  EXPECT_NE(&GetPlatformServices(), &recording);  // the scope put the console form back

  ASSERT_EQ(recording.messages.size(), 4u);
  EXPECT_EQ(recording.messages[0].text, "Could not read input file 'a.bdf'");
  // A null caption is recorded as no value, which keeps it distinct from the empty caption of the
  // second message.
  EXPECT_FALSE(recording.messages[0].caption.has_value());
  EXPECT_EQ(recording.messages[0].style, 0x31u);
  EXPECT_EQ(recording.messages[1].caption, std::optional<std::string>(""));  // empty is not null
  EXPECT_EQ(recording.messages[1].style, 0x30u);
  EXPECT_EQ(recording.messages[2].caption, std::optional<std::string>("Norvane Font Tool"));
  EXPECT_EQ(recording.messages[2].style, 0u);
  EXPECT_TRUE(recording.answers.empty());
  EXPECT_EQ(recording.waitCursorOnCount, 1);
  EXPECT_EQ(recording.waitCursorOffCount, 1);
  EXPECT_FALSE(recording.waitCursorShown);
  EXPECT_EQ(recording.yieldCount, 2);
}

TEST(PlatformServices, ConsoleFormWritesToStandardErrorAndAnswersOk) {
  RecordingPlatformServices other;
  // The setter returns the services it replaces, which is how the earlier ones are kept for
  // restoring at the end.
  PlatformServices* previous = SetPlatformServices(&other);
  EXPECT_EQ(SetPlatformServices(nullptr), &other);  // null installs the console form
  PlatformServices& console = GetPlatformServices();
  EXPECT_NE(dynamic_cast<ConsolePlatformServices*>(&console), nullptr);

  testsupport::StandardErrorCapture capture;
  ASSERT_TRUE(capture.ok());
  // The console form has nobody to ask, so it answers OK even where the style offers Cancel.
  int first = console.ShowMessageBox("Could not open input file 'x.bdf'", nullptr,
                                     MessageStyleExclamationOkCancel);
  int second = console.ShowMessageBox("Directory built", "Norvane Font Tool", MessageStylePlain);
  // Both calls fall inside the capture, so the exact text expected below also proves that they
  // print nothing.
  console.SetWaitCursor(true);
  console.Yield();
  const std::string written = capture.Finish();
  SetPlatformServices(previous);

  EXPECT_EQ(first, MessageButtonOk);
  EXPECT_EQ(second, MessageButtonOk);
  EXPECT_EQ(written, "Could not open input file 'x.bdf'\nNorvane Font Tool: Directory built\n");
}

}  // namespace
