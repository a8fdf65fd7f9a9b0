#pragma once
// Small inputs for the failure tests: every allocation of a run is failed in turn, so the
// runs must be short.
#include <cstdint>
#include <string>
#include <vector>

namespace failinject {

// A three-glyph BDF font named fontName: one string and one derived property, an encoding
// in a second row, and glyphs smaller than their cell so that they are padded to it.
std::string TinyBdfText(const std::string& fontName);

// Writes the tiny font to path, packed by the named program ("gzip", "compress") when
// packer is not null; false when that failed.
bool WriteTinyBdf(
    const std::string& path, const char* packer,
    const std::string& fontName = "-norvane-tiny-medium-r-normal--4-40-75-75-c-40-iso8859-1");

// Fills directory with one font of each kind the build reads: a PCF, a BDF and a gzip'd
// PCF, and a fonts.scale of one entry; false when a file could not be made.
bool MakeSmallFontDirectory(const std::string& directory);

// What a PCF file shows of its font, read back by the PCF reader: the properties but
// X_HEIGHT, and per encoded character its advance and inked pixels relative to the origin;
// "unreadable: why" when the reader refuses it. Two files that describe alike draw alike,
// however their glyphs are framed and whatever optional tables they hold.
std::string DescribeDrawnFont(const std::vector<uint8_t>& pcf);

// Whether a failure reason names exhausted memory.
bool SaysOutOfMemory(const std::string& reason);

}  // namespace failinject
