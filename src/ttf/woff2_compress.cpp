#include "ttf/woff2_compress.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
#include <woff2/encode.h>

#include <cctype>
#include <cstdio>
#include <mutex>

#include <new>
#include <string>
#include <utility>

namespace {

// The programs carry their own C++ run-time; the library brings the shared one with it,
// so it is loaded only when a WOFF2 font is written, not at every start. Its entries are
// C++ functions, looked up by their mangled names; the declarations of its header give
// their types.
constexpr const char* LibraryName = "libwoff2enc.so.1.0.2";
constexpr const char* LibraryNames[] = {LibraryName, "libwoff2enc.so"};
constexpr const char* ConvertName = "_ZN5woff217ConvertTTFToWOFF2EPKhmPhPmRKNS_11WOFF2ParamsE";
constexpr const char* MaxSizeName = "_ZN5woff222MaxWOFF2CompressedSizeEPKhm";

using ConvertEntry = bool (*)(const uint8_t*, size_t, uint8_t*, size_t*, const woff2::WOFF2Params&);
using MaxSizeEntry = size_t (*)(const uint8_t*, size_t);
// These fail to compile should the header declare the entries otherwise.
using CheckedConvert = decltype(static_cast<ConvertEntry>(&woff2::ConvertTTFToWOFF2));
using CheckedMaxSize = decltype(static_cast<MaxSizeEntry>(&woff2::MaxWOFF2CompressedSize));

struct Woff2Library {
  ConvertEntry convert = nullptr;
  MaxSizeEntry maxSize = nullptr;
  std::string error;
};

// Loaded once and kept to the end of the run (conversions may run on several threads).
const Woff2Library& Library() {
  static const Woff2Library library = [] {
    Woff2Library loaded;
    void* handle = nullptr;
    for (const char* name : LibraryNames) {
      handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
      if (handle != nullptr) break;
    }
    if (handle == nullptr) {
      const char* why = ::dlerror();
      loaded.error = std::string("cannot load the WOFF2 library (") + LibraryName +
                     ", Debian package libwoff1): " + (why ? why : "not found");
      return loaded;
    }
    loaded.convert = reinterpret_cast<ConvertEntry>(::dlsym(handle, ConvertName));
    loaded.maxSize = reinterpret_cast<MaxSizeEntry>(::dlsym(handle, MaxSizeName));
    if (loaded.convert == nullptr || loaded.maxSize == nullptr)
      loaded.error = std::string("the WOFF2 library lacks its entries: ") + LibraryName;
    return loaded;
  }();
  return library;
}

// The library reports each font it compresses on standard error ("Compressed 7408 to
// 2365."). While it runs, descriptor 2 goes to a file in memory; what
// else was written there meanwhile (other conversions' messages) goes on to standard error
// once it is done, without that report.
class StderrSieve {
 public:
  StderrSieve() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    capture_ = ::memfd_create("woff2-stderr", MFD_CLOEXEC);
    if (saved_ < 0 || capture_ < 0 || ::dup2(capture_, STDERR_FILENO) < 0) Restore();
  }
  ~StderrSieve() {
    if (saved_ < 0 || capture_ < 0) return;
    std::fflush(stderr);
    Restore();
    std::string text;
    char block[4096];
    ssize_t n = 0;
    for (off_t at = 0; (n = ::pread(capture_, block, sizeof block, at)) > 0; at += n)
      text.append(block, static_cast<size_t>(n));
    DropReport(text);
    for (size_t at = 0; at < text.size();) {
      const ssize_t written = ::write(STDERR_FILENO, text.data() + at, text.size() - at);
      if (written <= 0) break;
      at += static_cast<size_t>(written);
    }
    ::close(capture_);
  }
  StderrSieve(const StderrSieve&) = delete;
  StderrSieve& operator=(const StderrSieve&) = delete;

 private:
  void Restore() {
    if (saved_ >= 0) {
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
    }
    saved_ = -1;
  }
  // Removes the first "Compressed N to M." line.
  static void DropReport(std::string& text) {
    for (size_t at = text.find("Compressed "); at != std::string::npos;
         at = text.find("Compressed ", at + 1)) {
      size_t i = at + 11;
      auto digits = [&] {
        const size_t from = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        return i > from;
      };
      if (!digits() || text.compare(i, 4, " to ") != 0) continue;
      i += 4;
      if (!digits() || i >= text.size() || text[i] != '.') continue;
      ++i;
      if (i < text.size() && text[i] == '\n') ++i;
      text.erase(at, i - at);
      return;
    }
  }
  int saved_ = -1;
  int capture_ = -1;
};

// One compression at a time: standard error is the process's.
std::mutex compressing;

bool Fail(Failure* failure, std::string reason) {
  if (failure) failure->reason = std::move(reason);
  return false;
}

}  // namespace

bool CompressWoff2(const uint8_t* font, size_t length, int quality, std::vector<uint8_t>& out,
                   Failure* failure) {
  const Woff2Library& library = Library();
  if (!library.error.empty()) return Fail(failure, library.error);
  woff2::WOFF2Params params;
  params.brotli_quality = quality;
  try {
    out.resize(library.maxSize(font, length));
    size_t written = out.size();
    bool converted = false;
    {
      const std::lock_guard<std::mutex> one(compressing);
      const StderrSieve sieve;
      converted = library.convert(font, length, out.data(), &written, params);
    }
    if (!converted) {
      out.clear();
      return Fail(failure, "the WOFF2 library refused the font");
    }
    out.resize(written);
  } catch (const std::bad_alloc&) {
    out.clear();
    return Fail(failure, "out of memory");
  }
  return true;
}
