#pragma once
// OS/2 in its version 4: the average width, weight and width classes, sub- and superscript
// and strikeout placement, the Unicode ranges covered, the style bits and the line metrics.
#include <array>
#include <cstdint>

#include "sfnt/sfnt_tables.h"

struct Os2Table {
  static constexpr SfntTag Tag = SfntTagOf("OS/2");
  uint16_t version = 4;
  int16_t xAvgCharWidth = 0;
  uint16_t usWeightClass = 0;
  uint16_t usWidthClass = 0;
  uint16_t fsType = 0;
  int16_t ySubscriptXSize = 0;
  int16_t ySubscriptYSize = 0;
  int16_t ySubscriptXOffset = 0;
  int16_t ySubscriptYOffset = 0;
  int16_t ySuperscriptXSize = 0;
  int16_t ySuperscriptYSize = 0;
  int16_t ySuperscriptXOffset = 0;
  int16_t ySuperscriptYOffset = 0;
  int16_t yStrikeoutSize = 0;
  int16_t yStrikeoutPosition = 0;
  int16_t sFamilyClass = 0;
  std::array<uint8_t, 10> panose{};
  std::array<uint32_t, 4> ulUnicodeRange{};
  std::array<uint8_t, 4> achVendID{};
  uint16_t fsSelection = 0;
  uint16_t usFirstCharIndex = 0;
  uint16_t usLastCharIndex = 0;
  int16_t sTypoAscender = 0;
  int16_t sTypoDescender = 0;
  int16_t sTypoLineGap = 0;
  uint16_t usWinAscent = 0;
  uint16_t usWinDescent = 0;
  std::array<uint32_t, 2> ulCodePageRange{};
  int16_t sxHeight = 0;
  int16_t sCapHeight = 0;
  uint16_t usDefaultChar = 0;
  uint16_t usBreakChar = 0;
  uint16_t usMaxContext = 0;

  template <typename Self, typename Visit>
  static constexpr void Fields(Self& t, Visit&& visit) {
    visit(t.version, t.xAvgCharWidth, t.usWeightClass, t.usWidthClass, t.fsType, t.ySubscriptXSize,
          t.ySubscriptYSize, t.ySubscriptXOffset, t.ySubscriptYOffset, t.ySuperscriptXSize,
          t.ySuperscriptYSize, t.ySuperscriptXOffset, t.ySuperscriptYOffset, t.yStrikeoutSize,
          t.yStrikeoutPosition, t.sFamilyClass, t.panose, t.ulUnicodeRange, t.achVendID,
          t.fsSelection, t.usFirstCharIndex, t.usLastCharIndex, t.sTypoAscender, t.sTypoDescender,
          t.sTypoLineGap, t.usWinAscent, t.usWinDescent, t.ulCodePageRange, t.sxHeight,
          t.sCapHeight, t.usDefaultChar, t.usBreakChar, t.usMaxContext);
  }
};
static_assert(SfntRecordBytes<Os2Table>() == 96);

// fsSelection bits.
constexpr uint16_t Os2Italic = 0x01;
constexpr uint16_t Os2Bold = 0x20;
constexpr uint16_t Os2Regular = 0x40;
constexpr uint16_t Os2UseTypoMetrics = 0x80;
constexpr uint16_t Os2Oblique = 0x200;

SfntTableBuilder BuildOs2Table;
