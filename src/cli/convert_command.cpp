#include "cli/convert_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "actions/convert_action.h"
#include "cli/convert_failure_line.h"
#include "cli/convert_options.h"
#include "cli/file_uses.h"
#include "cli/font_info_command.h"
#include "actions/output_plan.h"
#include "cli/parallel_tasks.h"
#include "cli/progress_line.h"
#include "cli/written_outputs.h"
#include "platform/available_processors.h"
#include "platform/visible_text.h"

namespace {

// '-' reads standard input, decoded like any other file.
std::string InputPath(const std::string& file) { return file == "-" ? "/dev/stdin" : file; }

// "PCF, glyph pad 1, scan unit 1, bit order msb, byte order msb": what -v says was written.
std::string WrittenForm(const OutputForm& form, const GlyphFormat& layout) {
  const FontFormat& format = OutputFormat(form);
  std::string text = FontFormatTitle(format);
  if (form.gzip) text += " (gzip)";
  if (form.lzw) text += " (compress)";
  if ((format.takes & TakesLayout) != 0) {
    text += ", glyph pad " + std::to_string(layout.glyphPad) + ", scan unit " +
            std::to_string(layout.scanUnit) + ", bit order " +
            (layout.bitOrder == HighBitFirst ? "msb" : "lsb") + ", byte order " +
            (layout.byteOrder == HighByteFirst ? "msb" : "lsb");
  }
  return text;
}

// One FILE of the run, with the names its messages use.
struct FileTask {
  std::string file;    // as given
  std::string input;   // as messages name it
  std::string output;  // the path written, or "standard output"
  bool toStandardOutput = false;
  OutputForm form;
  FileIdentity outputFile;         // what output is, looked at before the run
  std::vector<std::string> sizes;  // further FILEs, sizes of the same one output
};

struct Conversion {
  GlyphFormat format;
  bool force = false;
  Verbosity verbosity = Verbosity::Normal;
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
    report.messages = ConvertFailureLine(ConvertOpenOutputFailed, t.input, t.output, detail);
    return true;
  }

  // Why the output may not be written at all; empty when it may.
  std::string Refusal(const FileTask& t) const {
    if (t.toStandardOutput) {
      const FontFormat& output = OutputFormat(t.form);
      if ((t.form.gzip || !output.text) && ::isatty(STDOUT_FILENO) == 1) {
        return (t.form.gzip ? std::string("gzip") : FontFormatTitle(output)) +
               " data is not written to a terminal";
      }
      return {};
    }
    // A BDF is the file people edit: it is replaced only when asked.
    if ((OutputFormat(t.form).takes & TakesForce) != 0 && !force &&
        OutputReplacesOtherFile(t.output, InputPath(t.file))) {
      return "exists; --force replaces it";
    }
    return {};
  }

  TaskReport Run(size_t i) const {
    const FileTask& t = tasks[i];
    ConvertDetail detail;
    ConvertResult result;
    if (std::string why = Refusal(t); !why.empty()) {
      result = ConvertOpenOutputFailed;
      detail.reason = std::move(why);
    } else if (!t.sizes.empty()) {
      std::vector<std::string> inputs{InputPath(t.file)};
      for (const std::string& size : t.sizes) inputs.push_back(InputPath(size));
      if (t.toStandardOutput) {
        result = ConvertOpenOutputFailed;
        detail.reason = "several sizes go to a named file only";
      } else {
        result = ConvertFontFamily(inputs, t.output, format, &detail, t.form);
      }
    } else if (t.toStandardOutput) {
      std::fflush(stdout);
      int fd = ::dup(STDOUT_FILENO);
      FontStreamPtr stream;
      if (fd >= 0) stream = CreateOutputStreamOnHandle(fd, t.form);
      result = ConvertFontToStream(InputPath(t.file), std::move(stream), format, &detail, t.form);
    } else {
      result = ConvertFontFile(InputPath(t.file), t.output, format, &detail, t.form);
    }
    TaskReport report;
    report.ok = result == ConvertOk;
    // Warnings of the conversion (clipped or missing glyphs) come first; a quiet run
    // shows failures alone, and a failure is its one line.
    if (report.ok && verbosity != Verbosity::Quiet) {
      for (const std::string& note : detail.notes) {
        report.messages +=
            VisibleText(std::string(ConvertProgramName) + ": " + t.input + ": " + note) + "\n";
      }
    }
    if (!report.ok) {
      // Of several FILEs, the line names the one that failed.
      const bool ofInput = result == ConvertOpenInputFailed || result == ConvertReadFailed;
      // The folder that could not take the temporary file: -d writes elsewhere.
      if (result == ConvertOpenOutputFailed && detail.folderNotWritable)
        detail.reason += "; -d DIR writes the output into another folder";
      std::string line = ConvertFailureLine(
          result, ofInput && !detail.path.empty() ? detail.path : t.input, t.output, detail);
      // Of several sizes into one file, nothing is written when one fails.
      if (ofInput && !t.sizes.empty() && !t.toStandardOutput) {
        line.insert(line.size() - 1, "; " + VisibleText(t.output) + " was not written");
      }
      report.messages += line;
    } else if (verbosity == Verbosity::Verbose) {
      std::string inputs = t.input;
      for (const std::string& size : t.sizes) inputs += ", " + size;
      report.messages +=
          VisibleText(inputs + " -> " + t.output + ": " + WrittenForm(t.form, format) +
                      (detail.written.empty() ? "" : ", " + detail.written)) +
          "\n";
    }
    return report;
  }

  void Ended(size_t i, const TaskReport& report) {
    if (report.ok) written.Add(tasks[i].outputFile, tasks[i].input);
  }

  // What each FILE reads and writes, and its size, for running several at once; the
  // outputs' identities stay for Settle and Ended.
  std::vector<ParallelTask> Plan() {
    std::vector<std::vector<FileUse>> uses;
    uses.reserve(tasks.size());
    std::vector<ParallelTask> plan(tasks.size());
    for (size_t i = 0; i < tasks.size(); ++i) {
      FileTask& t = tasks[i];
      std::vector<FileUse> use;
      std::vector<std::string> inputs{t.file};
      inputs.insert(inputs.end(), t.sizes.begin(), t.sizes.end());
      for (const std::string& file : inputs) {
        if (file == "-") {
          use.push_back({StandardInputIdentity(), true});
        } else {
          uint64_t size = 0;
          use.push_back({IdentifyFile(file, &size), false});
          plan[i].size += size;
        }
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

// -d names a directory that must be there; false (and said why) when it is not.
bool CheckOutputDirectory(const std::string& dir) {
  struct stat st;
  errno = 0;
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    const char* why = errno != 0 ? std::strerror(errno) : std::strerror(ENOTDIR);
    std::fprintf(stderr, "%s: %s: cannot write into it: %s\n", ConvertProgramName,
                 VisibleText(dir).c_str(), why);
    return false;
  }
  return true;
}

}  // namespace

int RunConvertCommand(int argc, char** argv) {
  const ConvertCommand command = ParseConvertCommand(argc, argv);
  if (command.exitStatus >= 0) return command.exitStatus;
  const ConvertOptions& o = command.options;
  if (o.info) return RunFontInfo(o.files);
  if (o.hasOutputDir && !CheckOutputDirectory(o.outputDir)) return 1;
  Conversion run;
  run.format = o.layout;
  run.force = o.force;
  run.verbosity = o.verbosity;
  OutputForm form = o.form;
  form.psfGlyphs = &o.glyphs;
  form.family = o.hasFamily ? &o.family : nullptr;
  run.tasks.reserve(o.hasOutput ? 1 : o.files.size());  // no copies of a long list as it grows
  for (const std::string& file : o.files) {
    FileTask t;
    t.file = file;
    t.form = form;
    const bool fromStandardInput = file == "-";
    t.input = fromStandardInput ? "standard input" : file;  // as messages say
    t.toStandardOutput = o.hasOutput ? o.output == "-" : fromStandardInput;
    t.output = "standard output";
    if (o.hasOutput && !t.toStandardOutput) {
      t.output = o.output;
    } else if (!t.toStandardOutput) {
      PlannedOutput planned = PlanOutput(file, form, o.hasOutputDir ? &o.outputDir : nullptr);
      t.output = std::move(planned.path);
      t.form = planned.form;
    }
    // With -o, every FILE is a size of the one output (the options allow that only for a
    // format that holds several).
    if (o.hasOutput && !run.tasks.empty()) {
      run.tasks[0].sizes.push_back(file);
      continue;
    }
    run.tasks.push_back(std::move(t));
  }

  int jobs = o.jobs == 0 ? AvailableProcessors() : o.jobs;
  if (static_cast<size_t>(jobs) > run.tasks.size()) jobs = static_cast<int>(run.tasks.size());
  ProgressLine progress(STDERR_FILENO, run.tasks.size(),
                        o.verbosity != Verbosity::Quiet && ::isatty(STDERR_FILENO) == 1);
  ParallelTaskOps ops;
  ops.settle = [&](size_t i, TaskReport& report) {
    progress.Started(i, run.tasks[i].input);
    return run.Settle(i, report);
  };
  ops.run = [&](size_t i) { return run.Run(i); };
  ops.ended = [&](size_t i, const TaskReport& report) {
    progress.Ended(i);
    run.Ended(i, report);
  };
  ops.reported = [&] { progress.Redraw(); };
  ops.lost = [&](size_t i, const std::string& why) {
    return VisibleText(std::string(ConvertProgramName) + ": " + run.tasks[i].input +
                       ": not converted: " + why) +
           "\n";
  };
  return RunParallelTasks(run.Plan(), jobs, ops) ? 0 : 1;
}
