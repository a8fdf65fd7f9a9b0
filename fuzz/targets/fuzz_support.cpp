#include "fuzz/targets/fuzz_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bdf/bdf_reader.h"
#include "pcf/pcf_font_reader.h"
#include "pcf/pcf_writer.h"
#include "platform/font_stream.h"

namespace fuzzsupport {

GlyphFormat LayoutFromByte(uint8_t byte) {
  GlyphFormat f;
  f.bitOrder = byte & 1;
  f.byteOrder = (byte >> 1) & 1;
  f.glyphPad = static_cast<uint8_t>(1u << ((byte >> 2) & 3));
  f.scanUnit = static_cast<uint8_t>(1u << ((byte >> 4) % 3));
  return f;
}

FileHandle HandleOnBytes(const uint8_t* data, size_t size) {
  const int fd = memfd_create("fuzz-input", 0);
  if (fd < 0) return -1;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) {
      close(fd);
      return -1;
    }
    done += static_cast<size_t>(n);
  }
  if (lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

WrittenPcf WritePcfToBytes(const Font& font) {
  WrittenPcf written;
  const int fd = memfd_create("fuzz-output", 0);
  Check(fd >= 0, "memfd_create");
  const int streamFd = dup(fd);
  Check(streamFd >= 0, "dup");
  FontStreamPtr stream = CreateFontStreamOnHandle(streamFd);
  Check(stream != nullptr, "output stream");
  written.status = WritePcfFont(font, *stream);
  Check(CloseFontFile(std::move(stream)) == 0, "closing the written PCF");
  const off_t size = lseek(fd, 0, SEEK_END);
  Check(size >= 0, "lseek");
  written.bytes.resize(static_cast<size_t>(size));
  Check(pread(fd, written.bytes.data(), written.bytes.size(), 0) == size, "pread");
  close(fd);
  return written;
}

void CheckPcfReadsBack(const Font& font) {
  WrittenPcf written = WritePcfToBytes(font);
  if (written.status != StatusSuccess) return;  // a font the writer refuses (too many glyphs)
  Font again;
  PcfReadError error;
  const StatusCode status = ReadPcfFontBytes(again, written.bytes.data(), written.bytes.size(), HighBitFirst,
                                             HighByteFirst, 1, 1, &error);
  if (status != StatusSuccess) std::fprintf(stderr, "written PCF refused: %s\n", error.reason.c_str());
  Check(status == StatusSuccess, "a written PCF reads back");
  Check(again.bitmapFont && font.bitmapFont &&
            again.bitmapFont->glyphs.size() == font.bitmapFont->glyphs.size(),
        "a written PCF keeps its glyph count");
}

void Check(bool promise, const char* what) {
  if (promise) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

namespace {

// Removed with everything in it when the process ends.
struct Scratch {
  std::string path;
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

const std::string& ScratchDirectory() {
  static const Scratch scratch = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "norvane-fuzz-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    return Scratch{pattern};
  }();
  return scratch.path;
}

void ClearScratchDirectory() {
  for (const auto& entry : std::filesystem::directory_iterator(ScratchDirectory())) {
    std::filesystem::remove_all(entry.path());
  }
}

void WriteScratchFile(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream out(ScratchDirectory() + "/" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Check(static_cast<bool>(out), "writing a scratch file");
}

}  // namespace fuzzsupport
