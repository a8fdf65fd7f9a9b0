#include "cli/progress_line.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <string_view>

#include "platform/file_handle.h"
#include "platform/visible_text.h"

namespace {

constexpr auto ShowAfter = std::chrono::seconds(1);

std::chrono::steady_clock::time_point SteadyNow() { return std::chrono::steady_clock::now(); }

// The terminal's width; a line as long wraps, and a wrapped line cannot be taken away.
size_t TerminalColumns(int handle) {
  winsize size{};
  if (::ioctl(handle, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col;
  return 80;
}

// The file as it fits in room columns: a long folder part gives way first ("...s/x.bdf"),
// the name itself only when it alone is too long.
std::string FittedFile(const std::string& file, size_t room) {
  if (file.size() <= room) return file;
  const size_t slash = file.rfind('/');
  const size_t nameLength = slash == std::string::npos ? file.size() : file.size() - slash - 1;
  constexpr std::string_view Ellipsis = "...";
  if (slash == std::string::npos || nameLength + Ellipsis.size() > room)
    return file.substr(0, room);
  return std::string(Ellipsis) + file.substr(file.size() - (room - Ellipsis.size()));
}

}  // namespace

ProgressLine::ProgressLine(int handle, size_t files, bool enabled, Clock clock)
    : handle_(handle),
      files_(files),
      enabled_(enabled && files > 1),
      clock_(clock != nullptr ? clock : SteadyNow),
      start_(clock_()) {}

ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::Started(size_t task, const std::string& file) {
  if (!enabled_) return;
  running_.emplace_back(task, file);
  Draw();
}

void ProgressLine::Ended(size_t task) {
  if (!enabled_) return;
  ++done_;
  std::erase_if(running_, [task](const auto& r) { return r.first == task; });
  Clear();
}

void ProgressLine::Redraw() {
  if (enabled_ && done_ < files_) Draw();
}

void ProgressLine::Clear() {
  if (shownLength_ == 0) return;
  // Room for the spaces plus a carriage return at each end: a 40-character line takes 42 bytes and
  // leaves the cursor in the first column.
  std::string blank(shownLength_ + 2, ' ');
  blank.front() = '\r';
  blank.back() = '\r';
  WriteFileHandle(handle_, blank.data(), static_cast<unsigned>(blank.size()));
  shownLength_ = 0;
}

void ProgressLine::Draw() {
  if (clock_() - start_ < ShowAfter) return;
  std::string line = "fonttool-convert: " + std::to_string(done_) + " of " +
                     std::to_string(files_) + " files done";
  const size_t columns = TerminalColumns(handle_) - 1;
  if (!running_.empty() && line.size() + 2 < columns) {
    line += "; " + FittedFile(VisibleText(running_.back().second), columns - line.size() - 2);
  }
  if (line.size() > columns) line.resize(columns);
  std::string text(1, '\r');
  text += line;
  if (line.size() < shownLength_) text.append(shownLength_ - line.size(), ' ');
  WriteFileHandle(handle_, text.data(), static_cast<unsigned>(text.size()));
  shownLength_ = std::max(line.size(), shownLength_);
}
