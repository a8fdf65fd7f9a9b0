#include "otb/png_image.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "support/test_support.h"

namespace otbtest {
namespace {

uint32_t Be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The order of the comparisons settles ties and has to match the encoder's. For a=8, b=11, c=10, p
// is 9 and the distances are 1, 2 and 1, so a wins over c.
int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool ReadPngInk(const std::string& path, InkImage& image, std::string* error) {
  const std::vector<uint8_t> file = testsupport::ReadWholeFile(path);
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 8 || std::memcmp(file.data(), signature, 8) != 0)
    return Fail(error, path + " is no PNG file");
  uint32_t width = 0, height = 0, channels = 0;
  std::vector<uint8_t> packed;
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t length = Be32(&file[at]);
    if (length > file.size() - at - 12) return Fail(error, "PNG chunk runs past the end");
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    const uint8_t* data = &file[at + 8];
    if (type == "IHDR") {
      width = Be32(data);
      height = Be32(data + 4);
      const uint8_t depth = data[8], colour = data[9], interlace = data[12];
      channels = colour == 0 ? 1 : colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 0;
      if (depth != 8 || channels == 0 || interlace != 0) return Fail(error, "unsupported PNG form");
    } else if (type == "IDAT") {
      packed.insert(packed.end(), data, data + length);
    }
    at += 12 + size_t{length};
  }
  const size_t stride = size_t{width} * channels;
  std::vector<uint8_t> raw((stride + 1) * height);
  uLongf rawLength = static_cast<uLongf>(raw.size());
  if (width == 0 ||
      uncompress(raw.data(), &rawLength, packed.data(), static_cast<uLong>(packed.size())) !=
          Z_OK ||
      rawLength != raw.size()) {
    return Fail(error, "PNG image data does not inflate to its size");
  }
  std::vector<uint8_t> pixels(stride * height), previous(stride, 0);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t filter = raw[y * (stride + 1)];
    const uint8_t* in = &raw[y * (stride + 1) + 1];
    uint8_t* out = &pixels[y * stride];
    for (size_t i = 0; i < stride; ++i) {
      const int a = i >= channels ? out[i - channels] : 0, b = previous[i],
                c = i >= channels ? previous[i - channels] : 0;
      const int predictor = filter == 1   ? a
                            : filter == 2 ? b
                            : filter == 3 ? (a + b) / 2
                            : filter == 4 ? Paeth(a, b, c)
                                          : 0;
      out[i] = static_cast<uint8_t>(in[i] + predictor);
    }
    std::memcpy(previous.data(), out, stride);
  }
  image.width = width;
  image.height = height;
  image.ink.assign(size_t{width} * height, 0);
  for (size_t p = 0; p < image.ink.size(); ++p) {
    const uint8_t* px = &pixels[p * channels];
    const int grey = channels >= 3 ? (px[0] + px[1] + px[2]) / 3 : px[0];
    const int alpha = channels == 2 ? px[1] : channels == 4 ? px[3] : 255;
    const int overWhite = (grey * alpha + 255 * (255 - alpha)) / 255;  // composited over white
    image.ink[p] = overWhite < 128 ? 1 : 0;
    bool whole = alpha == 0 || alpha == 255;
    for (size_t c = 0; c < (channels >= 3 ? 3u : 1u); ++c)
      whole = whole && (px[c] == 0 || px[c] == 255);
    image.partial += whole ? 0 : 1;
  }
  return true;
}

}  // namespace otbtest
