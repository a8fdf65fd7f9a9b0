#include "cli/convert_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "actions/convert_action.h"
#include "cli/convert_options.h"
#include "cli/file_uses.h"
#include "cli/parallel_tasks.h"
#include "cli/written_outputs.h"

namespace {

// The output beside FILE: its directory, and its base name up to the first '.'.
std::string DefaultOutput(const std::string& file, const OutputForm& form) {
  size_t slash = file.rfind('/');
  if (slash == std::string::npos) return MakeOutputName(file, form);
  return file.substr(0, slash + 1) + MakeOutputName(file.substr(slash + 1), form);
}

// '-' reads standard input, decoded like any other file.
std::string InputPath(const std::string& file) { return file == "-" ? "/dev/stdin" : file; }

std::string FailureText(ConvertResult result, const std::string& input, const std::string& output,
                        const ConvertDetail& detail) {
  std::string text = ConvertResultMessage(result, input, output) + "\n";
  std::string where = detail.path;
  if (where.empty()) {
    where = result == ConvertOpenInputFailed || result == ConvertReadFailed ? input : output;
  }
  text += std::string(ConvertProgramName) + ": " + where + ":";
  if (result == ConvertReadFailed && detail.line > 0) text += std::to_string(detail.line) + ":";
  return text + " " + detail.reason + "\n";
}

// One FILE of the run, with the names its messages use.
struct FileTask {
  std::string file;    // as given
  std::string input;   // as messages name it
  std::string output;  // the path written, or "standard output"
  bool toStandardOutput = false;
  FileIdentity outputFile;  // what output is, looked at before the run
};

struct Conversion {
  GlyphFormat format;
  OutputForm form;
  std::vector<FileTask> tasks;
  WrittenOutputs written;

  // An output an earlier FILE wrote fails this one without converting it.
  bool Settle(size_t i, TaskReport& report) const {
    const FileTask& t = tasks[i];
    const std::string earlier = written.EarlierInput(t.outputFile);
    if (earlier.empty()) return false;
    ConvertDetail detail;
    detail.reason = "already written from '" + earlier + "' in this run";
    report.ok = false;
    report.messages = FailureText(ConvertOpenOutputFailed, t.input, t.output, detail);
    return true;
  }

  TaskReport Run(size_t i) const {
    const FileTask& t = tasks[i];
    ConvertDetail detail;
    ConvertResult result;
    if (t.toStandardOutput) {
      std::fflush(stdout);
      int fd = ::dup(STDOUT_FILENO);
      FontStreamPtr stream;
      if (fd >= 0) stream = CreateOutputStreamOnHandle(fd, form);
      result = ConvertFontToStream(InputPath(t.file), std::move(stream), format, &detail, form);
    } else {
      result = ConvertFontFile(InputPath(t.file), t.output, format, &detail, form);
    }
    TaskReport report;
    report.ok = result == ConvertOk;
    if (!report.ok) report.messages = FailureText(result, t.input, t.output, detail);
    return report;
  }

  void Ended(size_t i, const TaskReport& report) {
    if (report.ok) written.Add(tasks[i].outputFile, tasks[i].input);
  }

  // What each FILE reads and writes, and its size, for running several at once; the
  // outputs' identities stay for Settle and Ended.
  std::vector<ParallelTask> Plan() {
    std::vector<std::vector<FileUse>> uses;
    std::vector<ParallelTask> plan(tasks.size());
    for (size_t i = 0; i < tasks.size(); ++i) {
      FileTask& t = tasks[i];
      std::vector<FileUse> use;
      if (t.file == "-") {
        use.push_back({StandardInputIdentity(), true});
      } else {
        use.push_back({IdentifyFile(t.file, &plan[i].size), false});
      }
      t.outputFile = t.toStandardOutput ? IdentifyHandle(STDOUT_FILENO) : IdentifyFile(t.output);
      use.push_back({t.outputFile, true});
      uses.push_back(std::move(use));
    }
    std::vector<std::vector<size_t>> waits = OrderFileUses(uses);
    for (size_t i = 0; i < tasks.size(); ++i) plan[i].waits = std::move(waits[i]);
    return plan;
  }
};

}  // namespace

int RunConvertCommand(int argc, char** argv) {
  const ConvertCommand command = ParseConvertCommand(argc, argv);
  if (command.exitStatus >= 0) return command.exitStatus;
  const ConvertOptions& o = command.options;
  Conversion run;
  run.format = o.layout;
  run.form = o.form;
  for (const std::string& file : o.files) {
    FileTask t;
    t.file = file;
    const bool fromStandardInput = file == "-";
    t.input = fromStandardInput ? "standard input" : file;  // as messages say
    t.toStandardOutput = o.hasOutput ? o.output == "-" : fromStandardInput;
    t.output = "standard output";
    if (!t.toStandardOutput) {
      t.output = o.hasOutput ? o.output : DefaultOutput(file, run.form);
    }
    run.tasks.push_back(std::move(t));
  }

  int jobs = o.jobs == 0 ? AvailableProcessors() : o.jobs;
  if (static_cast<size_t>(jobs) > o.files.size()) jobs = static_cast<int>(o.files.size());
  ParallelTaskOps ops;
  ops.settle = [&](size_t i, TaskReport& report) { return run.Settle(i, report); };
  ops.run = [&](size_t i) { return run.Run(i); };
  ops.ended = [&](size_t i, const TaskReport& report) { run.Ended(i, report); };
  ops.lost = [&](size_t i, const std::string& why) {
    return std::string(ConvertProgramName) + ": " + run.tasks[i].input + ": " + why + "\n";
  };
  return RunParallelTasks(run.Plan(), jobs, ops) ? 0 : 1;
}
