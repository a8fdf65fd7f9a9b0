#include "ttf/woff2_compress.h"

#include <dlfcn.h>
#include <woff2/encode.h>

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
    if (!library.convert(font, length, out.data(), &written, params)) {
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
