// The signature view's drawing and the signature pad's strokes.
#include "shared/signature_view.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

using diz::shared::SignaturePadController;
using diz::shared::signaturePath;
using diz::shared::SignatureStrokes;
using diz::shared::SignatureView;

namespace {

// One stroke as QML hands it over (a list inside the list).
QVariantList oneStroke(const QVariantList& numbers) { return QVariantList{QVariant(numbers)}; }

// Runs the view's paint without a window or scene. The view and the image are both 100 by 50, so a
// fraction in a stroke maps straight to a pixel: 0.5 becomes x 50 or y 25.
QImage drawn(const QVariantList& strokes) {
  SignatureView view;
  view.setSize({100, 50});
  view.setStrokes(strokes);
  QImage image(100, 50, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  view.paint(&painter);
  return image;
}

bool allWhite(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
    }
  }
  return true;
}

TEST(SignaturePath, EachStrokeIsOnePathScaledToTheArea) {
  struct Case {
    const char* name;
    SignatureStrokes strokes;
    QList<QPointF> points;
  };
  // The numbers are x, y pairs given as fractions of the area: 0.1, 0.2 on 100 by 50 becomes (10,
  // 10). A last number without a partner drops out, and a stroke without a full pair adds no
  // element at all. Two strokes of two points give four elements, because the second starts with
  // its own move instead of a line from the first.
  const QList<Case> cases = {
      {"one line", {{0.1, 0.2, 0.5, 0.6}}, {{10, 10}, {50, 30}}},
      {"the third number is ignored", {{0.1, 0.2, 0.5}}, {{10, 10}}},
      {"fewer than two numbers are skipped", {{0.3}, {}}, {}},
      {"two strokes", {{0, 0, 1, 1}, {0.5, 0.5, 0.5, 1}}, {{0, 0}, {100, 50}, {50, 25}, {50, 50}}},
  };
  for (const Case& c : cases) {
    const QPainterPath path = signaturePath(c.strokes, {100, 50});
    // Stops the test on a mismatch, because the loop below uses the path's element count to index
    // the expected points.
    ASSERT_EQ(path.elementCount(), c.points.size()) << c.name;
    for (int i = 0; i < path.elementCount(); ++i) {
      EXPECT_EQ(QPointF(path.elementAt(i)), c.points[i]) << c.name << " point " << i;
    }
  }
}

TEST(SignatureView, PaintsTheStrokesInInkAndNothingForAStrokeWithoutALine) {
  const QImage line = drawn(oneStroke({0.0, 0.5, 1.0, 0.5}));
  // The ink is checked by its character, bluish and dark, so the exact shade may change without
  // breaking this test.
  const QColor ink(line.pixel(50, 25));
  EXPECT_GT(ink.blue(), ink.red());
  EXPECT_LT(ink.lightness(), 128);
  EXPECT_EQ(line.pixel(50, 5), qRgb(255, 255, 255));
  // One point and a spare number leave a path with a start but no line, so not even a dot may
  // appear.
  EXPECT_TRUE(allWhite(drawn(oneStroke({0.1, 0.2, 0.5}))));
}

TEST(SignatureView, RepaintsOnlyForAnotherStrokeList) {
  SignatureView view;
  QSignalSpy changed(&view, &SignatureView::strokesChanged);
  const QVariantList strokes = oneStroke({0.1, 0.1, 0.2, 0.2});
  view.setStrokes(strokes);
  view.setStrokes(strokes);
  EXPECT_EQ(changed.count(), 1);
  view.setStrokes(oneStroke({0.3, 0.3, 0.4, 0.4}));
  EXPECT_EQ(changed.count(), 2);
}

TEST(SignaturePad, IsEmptyUntilAStrokeHasTwoPointsAndClearingAlwaysNotifies) {
  SignaturePadController pad;
  QSignalSpy changed(&pad, &SignaturePadController::changed);
  EXPECT_TRUE(pad.isEmpty());
  pad.clear();
  EXPECT_EQ(changed.count(), 1) << "clearing an empty pad notifies too";

  pad.beginStroke({1, 1});
  pad.beginStroke({5, 5});
  EXPECT_TRUE(pad.isEmpty()) << "single taps only";
  // Extends the stroke begun last, so (6, 6) joins (5, 5) and the tap at (1, 1) stays a single
  // point.
  pad.extendStroke({6, 6});
  EXPECT_FALSE(pad.isEmpty());
  // Both taps are kept as strokes. isEmpty asks whether any stroke has two points, not whether the
  // list has entries.
  EXPECT_EQ(pad.strokes().size(), 2);
  EXPECT_EQ(pad.strokes().last(), (QList<QPointF>{{5, 5}, {6, 6}}));

  pad.clear();
  EXPECT_TRUE(pad.isEmpty());
  EXPECT_TRUE(pad.strokes().isEmpty());
}

}  // namespace
