#include "actions/convert_selected.h"

#include <algorithm>

#include "actions/convert_action.h"
#include "actions/output_plan.h"
#include "platform/platform_services.h"

namespace {

// Puts the normal cursor back however the run ends.
class WaitCursorScope {
 public:
  WaitCursorScope() { SetPlatformWaitCursor(true); }
  ~WaitCursorScope() { SetPlatformWaitCursor(false); }
  WaitCursorScope(const WaitCursorScope&) = delete;
  WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};

struct RunState {
  const ConvertRunChoice& choice;
  ConvertRunCounts counts;
  std::vector<std::string> writtenFrom;  // the input of each of counts.outputs

  // A BDF is the file people edit: it is replaced only when the user says so.
  bool MayWrite(const PlannedOutput& plan, const std::string& input) {
    if ((OutputFormat(plan.form).takes & TakesForce) == 0 ||
        !OutputReplacesOtherFile(plan.path, input)) {
      return true;
    }
    const std::string question = "'" + plan.path + "' exists. Replace it?";
    if (ShowPlatformMessage(question.c_str(), ConvertReportCaption, MessageStyleQuestionYesNo) ==
        MessageButtonYes) {
      return true;
    }
    ++counts.kept;
    return false;
  }

  void Record(ConvertResult result, const std::string& input, const PlannedOutput& plan,
              const ConvertDetail& detail) {
    for (const std::string& note : detail.notes) counts.notes.push_back(input + ": " + note);
    if (result != ConvertOk) {
      ++counts.failed;
      const bool ofInput = result == ConvertOpenInputFailed || result == ConvertReadFailed;
      counts.failures.push_back(ConvertFailureText(
          result, ofInput && !detail.path.empty() ? detail.path : input, plan.path, detail));
      return;
    }
    ++counts.written;
    counts.outputs.push_back(plan.path);
    writtenFrom.push_back(input);
  }

  // The input an earlier file of the run was written from into the same output; empty
  // when none was.
  std::string EarlierInput(const std::string& output) const {
    const auto found = std::find(counts.outputs.begin(), counts.outputs.end(), output);
    if (found == counts.outputs.end()) return {};
    return writtenFrom[static_cast<size_t>(found - counts.outputs.begin())];
  }

  void ConvertOne(const std::string& name) {
    const PlannedOutput plan = PlanOutput(name, choice.form, nullptr);
    ConvertDetail detail;
    ConvertResult result = ConvertOpenOutputFailed;
    if (const std::string earlier = EarlierInput(plan.path); !earlier.empty()) {
      detail.reason = "already written from '" + earlier + "' in this run";
    } else if (!MayWrite(plan, name)) {
      return;
    } else {
      result = ConvertFontFile(name, plan.path, choice.layout, &detail, plan.form);
    }
    Record(result, name, plan, detail);
  }

  void ConvertSizes(const std::vector<std::string>& names) {
    const PlannedOutput plan = PlanFamilyOutput(names, choice.form);
    ConvertDetail detail;
    const ConvertResult result =
        ConvertFontFamily(names, plan.path, choice.layout, &detail, plan.form);
    Record(result, names.front(), plan, detail);
  }
};

std::string NamesInBrief(const std::vector<std::string>& names) {
  constexpr size_t Shown = 3;
  std::string text;
  for (size_t i = 0; i < names.size() && i < Shown; ++i) text += (i > 0 ? ", " : "") + names[i];
  if (names.size() > Shown) text += ", …";
  return text;
}

}  // namespace

ConvertRunCounts ConvertFontFiles(const std::vector<std::string>& names,
                                  const ConvertRunChoice& choice) {
  RunState run{choice, {}, {}};
  if (names.empty()) return run.counts;
  WaitCursorScope waitCursor;
  if (choice.oneFileForAllSizes && names.size() > 1 &&
      OutputFormat(choice.form).writeSizes != nullptr) {
    run.ConvertSizes(names);
    YieldToPlatform();
    return run.counts;
  }
  for (const std::string& name : names) {
    run.ConvertOne(name);
    YieldToPlatform();
  }
  return run.counts;
}

std::string ConvertRunSummary(const ConvertRunCounts& counts) {
  std::string text = "Convert: " + std::to_string(counts.written) +
                     (counts.written == 1 ? " file" : " files") + " written";
  if (!counts.outputs.empty()) text += " (" + NamesInBrief(counts.outputs) + ")";
  text += ", " + std::to_string(counts.failed) + " failed";
  if (counts.kept > 0) text += ", " + std::to_string(counts.kept) + " kept as they were";
  return text;
}

std::string ConvertRunReport(const ConvertRunCounts& counts) {
  std::string text;
  if (!counts.failures.empty()) {
    text = std::to_string(counts.failures.size()) +
           (counts.failures.size() == 1 ? " file was" : " files were") + " not converted:\n";
    for (const std::string& line : counts.failures) text += line + "\n";
  }
  if (!counts.notes.empty()) {
    if (!text.empty()) text += "\n";
    text += "Warnings:\n";
    for (const std::string& line : counts.notes) text += line + "\n";
  }
  if (!text.empty()) text.pop_back();
  return text;
}

void ShowConvertOutOfMemory() {
  ShowPlatformMessage("Out of memory", nullptr, MessageStyleExclamation);
}
