/*
 * Compares two font records with expectations that let the run go on, so one failing test can
 * report several differing fields. Only a different number of properties ends the comparison
 * early.
 */
#pragma once
// Field-by-field comparison of two FontInfo records, for the information reader tests.
#include <gtest/gtest.h>

#include "font/font_model.h"

inline void ExpectSameFontInfo(const FontInfo& a, const FontInfo& b) {
  EXPECT_EQ(a.minColumn, b.minColumn);
  EXPECT_EQ(a.maxColumn, b.maxColumn);
  EXPECT_EQ(a.minRow, b.minRow);
  EXPECT_EQ(a.maxRow, b.maxRow);
  EXPECT_EQ(a.defaultChar, b.defaultChar);
  EXPECT_EQ(a.noGlyphOverlap, b.noGlyphOverlap);
  EXPECT_EQ(a.terminalCell, b.terminalCell);
  EXPECT_EQ(a.uniformMetrics, b.uniformMetrics);
  EXPECT_EQ(a.uniformWidth, b.uniformWidth);
  EXPECT_EQ(a.inkWithinCell, b.inkWithinCell);
  EXPECT_EQ(a.hasInkMetrics, b.hasInkMetrics);
  EXPECT_EQ(a.allEncoded, b.allEncoded);
  EXPECT_EQ(a.direction, b.direction);
  EXPECT_EQ(a.greatestOverlap, b.greatestOverlap);
  EXPECT_EQ(a.maxMetrics, b.maxMetrics);
  EXPECT_EQ(a.minMetrics, b.minMetrics);
  EXPECT_EQ(a.inkMaxMetrics, b.inkMaxMetrics);
  EXPECT_EQ(a.inkMinMetrics, b.inkMinMetrics);
  EXPECT_EQ(a.cellAscent, b.cellAscent);
  EXPECT_EQ(a.cellDescent, b.cellDescent);
  EXPECT_EQ(a.propertyCount, b.propertyCount);
  // Equal sizes are required before the loop, which indexes both lists with the same i. A failure
  // here returns from this function alone: propertyIsString is then not compared, and the calling
  // test carries on.
  ASSERT_EQ(a.properties.size(), b.properties.size());
  for (size_t i = 0; i < a.properties.size(); ++i) {
    // Names are compared as atoms; AtomName only turns the number into readable text for the
    // message.
    EXPECT_EQ(a.properties[i].nameAtom, b.properties[i].nameAtom)
        << AtomName(b.properties[i].nameAtom);
    EXPECT_EQ(a.properties[i].value, b.properties[i].value) << AtomName(b.properties[i].nameAtom);
  }
  EXPECT_EQ(a.propertyIsString, b.propertyIsString);
}
