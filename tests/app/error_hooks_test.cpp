// The error hooks' counters and the inline error box's text.

#include "app/error_hooks.h"
#include "app/inline_error_text.h"
#include "log_capture.h"

#include <QCoreApplication>
#include <QQmlError>

#include <gtest/gtest.h>

using namespace diz::app;
using diz::testing::LogCapture;

namespace {

// Processes the pending events, which is where the reset that a build failure schedules gets to
// run. Without this call the counters would carry over into what a test treats as the next frame.
void endFrame() { QCoreApplication::processEvents(); }

TEST(ErrorHooks, FourBuildFailuresInOneFrameGiveThreeInlineBoxesThenThePlainDisplay) {
  ErrorHooks hooks;
  std::vector<bool> inlineBoxes;
  inlineBoxes.reserve(4);
  // The result tells which view the failed part gets: true for the inline box, false for the plain
  // display. The fourth call returns false but still counts, so the counter reads 4.
  for (int i = 0; i < 4; ++i) inlineBoxes.push_back(hooks.buildFailure(QStringLiteral("Teil %1").arg(i)));
  EXPECT_EQ(inlineBoxes, (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(hooks.buildFailureCount(), 4);
  EXPECT_TRUE(hooks.errorResetScheduled());

  endFrame();
  EXPECT_EQ(hooks.buildFailureCount(), 0);
  EXPECT_FALSE(hooks.errorResetScheduled());
  // With the count back at 0 this failure is the first of its frame, so it gets a box again and
  // the counter reads 1.
  EXPECT_TRUE(hooks.buildFailure(QStringLiteral("nächster Frame")));
  EXPECT_EQ(hooks.buildFailureCount(), 1);
}

TEST(ErrorHooks, OfFiveFrameworkReportsOnlyTheFirstThreeArePrintedAndLogged) {
  ErrorHooks hooks;
  // Must exist before the first report, or that report's lines would be missing from the
  // comparison.
  LogCapture capture;
  for (int i = 1; i <= 5; ++i) hooks.frameworkError(QStringLiteral("Bericht %1").arg(i));
  EXPECT_EQ(capture.linesStartingWith(QStringLiteral("[Startup] FrameworkError: ")),
            (QStringList{QStringLiteral("[Startup] FrameworkError: Bericht 1"),
                         QStringLiteral("[Startup] FrameworkError: Bericht 2"),
                         QStringLiteral("[Startup] FrameworkError: Bericht 3")}));
  // A printed report leaves two traces: the prefixed log line above and a warning with the bare
  // text.
  EXPECT_EQ(capture.warnings(),
            (QStringList{QStringLiteral("Bericht 1"), QStringLiteral("Bericht 2"), QStringLiteral("Bericht 3")}));
  // The counter runs on past the limit of three, so reports 4 and 5 are counted although nothing
  // shows them.
  EXPECT_EQ(hooks.frameworkErrorCount(), 5);
  // Frames end without resetting it: only a frame with a build failure does.
  endFrame();
  // This is report 6 by the running count, still beyond three, so the warnings stay at 3.
  hooks.frameworkError(QStringLiteral("Bericht 6"));
  EXPECT_EQ(capture.warnings().size(), 3);
}

TEST(ErrorHooks, AFrameWithABuildFailureResetsTheFrameworkCountToo) {
  ErrorHooks hooks;
  LogCapture capture;
  for (int i = 0; i < 4; ++i) hooks.frameworkError(QStringLiteral("vorher"));
  // Schedules the reset that the framework counter depends on; the four reports before it would
  // not bring one about.
  hooks.buildFailure(QStringLiteral("Teil"));
  endFrame();
  EXPECT_EQ(hooks.frameworkErrorCount(), 0);
  hooks.frameworkError(QStringLiteral("danach"));
  EXPECT_EQ(capture.linesStartingWith(QStringLiteral("[Startup] FrameworkError: ")).last(),
            QStringLiteral("[Startup] FrameworkError: danach"));
  // Three lines from "vorher", whose fourth report was swallowed, plus one from "danach". Without
  // the reset "danach" would be report 5 and the total would stay at 3.
  EXPECT_EQ(capture.linesStartingWith(QStringLiteral("[Startup] FrameworkError: ")).size(), 4);
}

TEST(ErrorHooks, QmlReportsLogTheirDescription) {
  ErrorHooks hooks;
  LogCapture capture;
  QQmlError report;
  report.setUrl(QUrl(QStringLiteral("qrc:/Teil.qml")));
  report.setLine(7);
  report.setDescription(QStringLiteral("ReferenceError: x is not defined"));
  hooks.frameworkError(report);
  EXPECT_EQ(capture.linesStartingWith(QStringLiteral("[Startup]")),
            QStringList{QStringLiteral("[Startup] FrameworkError: ReferenceError: x is not defined")});
  ASSERT_EQ(capture.warnings().size(), 1);
  // The warning keeps the whole report with its file and line, while the log line above carries
  // only the description.
  EXPECT_EQ(capture.warnings().first(), report.toString());
}

TEST(InlineErrorText, ShortensOnlyBeyond600Characters) {
  struct Case {
    qsizetype length;
    qsizetype shownLength;
    bool ellipsis;
  };
  // The lengths sit on both sides of the limit: 600 comes back whole, 601 is the first to be cut.
  for (const Case c :
       {Case{0, 0, false}, Case{599, 599, false}, Case{600, 600, false}, Case{601, 600, true}, Case{5000, 600, true}}) {
    SCOPED_TRACE(c.length);
    const QString text(c.length, QLatin1Char('x'));
    const QString shown = shortenForInlineBox(text);
    EXPECT_EQ(shown.size(), c.shownLength + (c.ellipsis ? 1 : 0));
    // For 601 the size alone proves nothing, since 600 kept characters plus the ellipsis are 601
    // again; the last character tells the two apart.
    EXPECT_EQ(shown.endsWith(QChar(0x2026)), c.ellipsis);
    EXPECT_TRUE(text.startsWith(shown.left(c.shownLength)));
  }
}

TEST(InlineErrorText, CountsCharactersNotHalvesOfThem) {
  const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
  QString text;
  for (int i = 0; i < 601; ++i) text += smiley;
  const QString shown = shortenForInlineBox(text);
  // 601 smileys are 1202 UTF-16 units; the first 600 of them take 1200 units, then comes the
  // ellipsis. Cutting by units would leave only 300 smileys.
  EXPECT_EQ(shown, text.left(1200) + QChar(0x2026));
  QString exact;
  for (int i = 0; i < 600; ++i) exact += smiley;
  EXPECT_EQ(shortenForInlineBox(exact), exact);
}

TEST(InlineErrorText, TheHooksHandItToQml) {
  ErrorHooks hooks;
  // One character over the limit, so a text handed on unshortened would fail the comparison.
  const QString text(601, QLatin1Char('y'));
  EXPECT_EQ(hooks.inlineBoxText(text), shortenForInlineBox(text));
}

}  // namespace
