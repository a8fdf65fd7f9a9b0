#include "actions/directory_action.h"

#include <climits>
#include <new>

#include "fontdir/directory_path.h"
#include "fontdir/font_file_types.h"
#include "platform/directory.h"
#include "platform/platform_services.h"

const char* DirectoryBuildMessage(DirectoryBuildResult result) {
  switch (result) {
    case DirBuildOk:
      return "Directory complete";
    case DirBuildNoTable:
      return "Could not initialize font table";
    case DirBuildScanFailed:
      return "Could not load directory; the old fonts.dir, if any, was kept";
    case DirBuildScaleFailed:
      return "Could not load scalable";
    case DirBuildWriteFailed:
      return "Could not write font directory";
  }
  return nullptr;
}

DirectoryActionOutcome BuildWorkingDirectoryFonts() {
  DirectoryActionOutcome outcome;
  SetPlatformWaitCursor(true);
  RegisterBuiltinFontFileTypes();
  // "." serves when the full path cannot be had (too long, a directory removed meanwhile):
  // every path is then relative to the working directory all the same.
  char directory[PATH_MAX];
  const char* where = GetWorkingDirectory(directory, sizeof directory) != nullptr ? directory : ".";
  try {
    outcome.directory = where;
  } catch (const std::bad_alloc&) {
    // It stays "." (the string is left as it was), which names the same place.
  }
  outcome.result = BuildFontDirectory(where, &outcome.notes, &outcome.written);
  SetPlatformWaitCursor(false);
  return outcome;
}

bool ShownInBatchMode(const DirectoryBuildNote& note) {
  return note.kind != DirectoryNoteKind::DuplicateFont;
}

std::string DirectoryNoteText(const DirectoryBuildNote& note, const std::string& directory) {
  switch (note.kind) {
    case DirectoryNoteKind::FileSkipped:
      return JoinDirectoryPath(directory, note.file) + ": skipped: " + note.reason;
    case DirectoryNoteKind::DirectoryUnlisted:
      return "cannot list " + directory + ": " + note.reason;
    case DirectoryNoteKind::FontsDirNotCreated:
      return "cannot create " + JoinDirectoryPath(directory, note.file) + ": " + note.reason;
    case DirectoryNoteKind::FormListed:
      return JoinDirectoryPath(directory, note.file) + ": listed; the same font in " + note.reason +
             " left out";
    case DirectoryNoteKind::FileFailed:
    case DirectoryNoteKind::DuplicateFont:
      break;
  }
  return JoinDirectoryPath(directory, note.file) + ": " + note.reason;
}

std::string DirectoryWrittenText(const DirectoryActionOutcome& outcome) {
  if (outcome.written < 0) return "no fonts, no fonts.dir written";
  return "fonts.dir written with " + std::to_string(outcome.written) +
         (outcome.written == 1 ? " font" : " fonts");
}

std::string DirectoryOutcomeText(const DirectoryActionOutcome& outcome) {
  const char* message = DirectoryBuildMessage(outcome.result);
  std::string text = message != nullptr ? message : "";
  for (size_t i = 0; i < outcome.notes.size(); ++i) {
    // A blank line sets the notes off from the result's text, then one line break parts each note
    // from the next, with none after the last.
    text += i == 0 ? "\n\n" : "\n";
    text += DirectoryNoteText(outcome.notes[i], outcome.directory);
  }
  return text;
}

DirectoryBuildResult MakeFontDirectoryAction(bool batch) {
  const DirectoryActionOutcome outcome = BuildWorkingDirectoryFonts();
  const DirectoryBuildResult result = outcome.result;
  // A result without a text ends here with no box, not even for its notes; below, the message is
  // never null.
  if (DirectoryBuildMessage(result) == nullptr) return result;
  // The build is over by now, so running out of memory for the texts must not lose its result. In
  // batch mode the notes not yet shown are then dropped.
  try {
    if (batch) {
      for (const DirectoryBuildNote& note : outcome.notes) {
        if (!ShownInBatchMode(note)) continue;
        const std::string line = DirectoryNoteText(note, outcome.directory);
        ShowPlatformMessage(line.c_str(), nullptr, MessageStyleExclamation);
      }
      if (result != DirBuildOk)
        ShowPlatformMessage(DirectoryBuildMessage(result), nullptr, MessageStyleExclamation);
      return result;
    }
    const std::string text = DirectoryOutcomeText(outcome);
    if (result == DirBuildOk) {
      ShowPlatformMessage(text.c_str(), DirectoryCompleteCaption, MessageStylePlain);
    } else {
      ShowPlatformMessage(text.c_str(), nullptr, MessageStyleExclamation);
    }
  } catch (const std::bad_alloc&) {
    // The fixed text needs no memory of its own.
    ShowPlatformMessage(DirectoryBuildMessage(result),
                        result == DirBuildOk ? DirectoryCompleteCaption : nullptr,
                        result == DirBuildOk ? MessageStylePlain : MessageStyleExclamation);
  }
  return result;
}
