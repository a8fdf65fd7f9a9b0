// Double-clicking a font file opens its preview; the grid draws only what is in view.
#include <QScrollBar>

#include "dialog/qt/dialog_fixture.h"
#include "dialog/qt/qt_glyph_grid.h"
#include "dialog/qt/qt_preview_window.h"

using dialogtest::DialogTest;
using dialogtest::TinyBdf;

namespace {

using PreviewWindowTest = DialogTest;

TEST_F(PreviewWindowTest, DoubleClickOnAFontOpensItsPreview) {
  Add("tiny.bdf", TinyBdf("-norvane-tiny-medium-r-normal--8-80-75-75-c-80-iso8859-1"));
  Open();
  DoubleClick(Control<QListWidget>(ControlFileList), QStringLiteral("tiny.bdf"));
  // The preview can be found this way because it is a child object of the dialog; isWindow() below
  // then checks that it is still a window of its own and not drawn inside the dialog.
  const QList<PreviewWindow*> windows = dialog_->findChildren<PreviewWindow*>();
  // front() must not be called on an empty list, so a missing window ends the test here.
  ASSERT_EQ(windows.size(), 1);
  PreviewWindow* window = windows.front();
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->isWindow());
  EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("tiny.bdf")));
  const QString summary = window->Summary();
  EXPECT_TRUE(
      summary.contains(QStringLiteral("-norvane-tiny-medium-r-normal--8-80-75-75-c-80-iso8859-1")));
  // The size is shown in whole points; the 80 in the font's name counts tenths of a point.
  EXPECT_TRUE(summary.contains(QStringLiteral("8 pt at 75 × 75 dpi"))) << summary.toStdString();
  EXPECT_TRUE(summary.contains(QStringLiteral("1 glyphs"))) << summary.toStdString();
  EXPECT_TRUE(services_.messages.empty());
}

TEST_F(PreviewWindowTest, AFileThatIsNoFontGetsAMessage) {
  Add("junk.bdf", "just some text\n");
  // This file begins as a BDF font does but breaks off after its third line, so it gets past the
  // check that turns junk.bdf away and fails in the reading, with a line number.
  Add("broken.bdf", "STARTFONT 2.1\nFONT x\nSIZE 8 75 75\n");
  Open();
  DoubleClick(Control<QListWidget>(ControlFileList), QStringLiteral("junk.bdf"));
  DoubleClick(Control<QListWidget>(ControlFileList), QStringLiteral("broken.bdf"));
  EXPECT_TRUE(dialog_->findChildren<PreviewWindow*>().isEmpty());
  ASSERT_EQ(services_.messages.size(), 2u);
  EXPECT_EQ(services_.messages[0].text, "Cannot preview 'junk.bdf': not a BDF or PCF font");
  EXPECT_EQ(services_.messages[0].caption, "Font Preview");
  EXPECT_EQ(services_.messages[0].style, MessageStyleExclamation);
  // rfind with position 0 can match only at the start, which makes it a prefix test. The reason
  // that follows the line number is left open.
  EXPECT_EQ(services_.messages[1].text.rfind("Cannot preview 'broken.bdf': line 3: ", 0), 0u)
      << services_.messages[1].text;
  EXPECT_FALSE(services_.waitCursorShown);
}

// A font the size of Unifont: 57,086 glyphs of 16 x 16 pixels.
std::shared_ptr<FontPreview> LargeFont() {
  // All glyphs share one image at offset 0, so the font is large in number but small in memory: 16
  // rows of 2 bytes make the 32 bytes. The 16 rows are 14 above the baseline and 2 below. The
  // codes run to 57085, which still fits in uint16_t, so no two are alike.
  auto preview = std::make_shared<FontPreview>();
  const CharMetrics box{0, 16, 16, 14, 2, 0};
  preview->minBounds = box;
  preview->maxBounds = box;
  preview->glyphCount = 57086;
  preview->images.assign(32, 0xFF);
  for (int i = 0; i < preview->glyphCount; ++i)
    preview->glyphs.push_back({static_cast<uint16_t>(i), box, 0});
  return preview;
}

TEST(GlyphGrid, DrawsOnlyTheCellsInView) {
  GlyphGrid grid(LargeFont());
  grid.resize(640, 480);
  grid.show();
  // The column count and the view height are settled only once the window is on the screen, so
  // they are read after this.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  const QSize cell = grid.CellSize();
  const int columns = grid.Columns();
  const int viewHeight = grid.viewport()->height();
  // The 2 stands for the rows cut off at the top and the bottom of the view. With a view of 480
  // and cells 50 high, 9 rows fit whole, and a scroll position between rows can show parts of 2
  // more, 11 in all.
  const int inView = columns * (viewHeight / cell.height() + 2);
  auto paintAt = [&grid](int scroll) {
    grid.verticalScrollBar()->setValue(scroll);
    // repaint() draws before it returns, where update() would only ask for a later paint, so the
    // count read next belongs to this scroll position.
    grid.viewport()->repaint();
    return grid.PaintedCells();
  };
  EXPECT_GT(paintAt(0), 0);
  EXPECT_LE(grid.PaintedCells(), inView);
  // The number of rows is rounded up so that a partly filled last row can be reached. With 12
  // columns, 57086 glyphs need (57086 + 11) / 12 = 4758 rows.
  EXPECT_EQ(grid.verticalScrollBar()->maximum(),
            (57086 + columns - 1) / columns * cell.height() - viewHeight);
  // At the end, the last row may be partly filled.
  const int atEnd = paintAt(grid.verticalScrollBar()->maximum());
  EXPECT_GT(atEnd, 0);
  EXPECT_LE(atEnd, inView);

  const int before = cell.width();
  grid.SetZoom(grid.Zoom() + 2);
  EXPECT_GT(grid.CellSize().width(), before);
  // Columns and cell height are asked for again, since the new zoom changed both and inView no
  // longer holds.
  EXPECT_LE(paintAt(0), grid.Columns() * (viewHeight / grid.CellSize().height() + 2));
  // A zoom above the limit is cut down to it, not refused.
  grid.SetZoom(GlyphGrid::MaximumZoom + 5);
  EXPECT_EQ(grid.Zoom(), GlyphGrid::MaximumZoom);
}

TEST(GlyphGrid, DrawsTheGlyphPixels) {
  auto preview = std::make_shared<FontPreview>();
  // One 8 x 2 glyph: the top row has its leftmost pixel set, the bottom row its rightmost.
  const CharMetrics box{0, 8, 8, 2, 0, 0};
  preview->minBounds = box;
  preview->maxBounds = box;
  preview->glyphCount = 1;
  // One byte holds one row of 8 pixels, with the highest bit at the left.
  preview->images = {0x80, 0x01};
  preview->glyphs.push_back({0x41, box, 0});
  GlyphGrid grid(preview);
  grid.SetZoom(4);
  grid.resize(200, 200);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  const QImage image = grid.viewport()->grab().toImage();
  // The box is centred in the cell, 3 pixels from its top.
  const int left = (grid.CellSize().width() - 8 * 4) / 2;
  auto dark = [&image](int x, int y) { return qGray(image.pixel(x, y)) < 64; };
  // Each font pixel is a square of 4 x 4, and the samples lie 1 pixel inside one to keep off its
  // edges. left + 5 falls in the second square of the top row; left + 29 falls in the eighth,
  // where the bottom row is set and the top row is not.
  EXPECT_TRUE(dark(left + 1, 3 + 1));
  EXPECT_FALSE(dark(left + 5, 3 + 1));
  EXPECT_TRUE(dark(left + 7 * 4 + 1, 3 + 4 + 1));
  EXPECT_FALSE(dark(left + 1, 3 + 4 + 1));
}

}  // namespace
