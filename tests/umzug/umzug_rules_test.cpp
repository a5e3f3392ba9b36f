// The migration's rules as tables: the start decision, when a run counts as done, the report's
// text, the progress texts, and the cleanup's conditions and size texts.
#include "backend/storage/preferences_store.h"
#include "language_scope.h"
#include "log/debug_log.h"
#include "test_text.h"
#include "umzug/check/legacy_store_cleanup.h"
#include "umzug/check/umzug_decision.h"
#include "umzug/check/umzug_progress_board.h"
#include "umzug/run/umzug_report.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace diz::umzug {
namespace {

// The flag opened is weighed first: while it is false, a full run is due even with complete set
// and 130 of 130 stored. Then comes complete, so an opened but unfinished state is caught up even
// at an old count of 0. The counts matter last, and a catch-up then needs more old than stored:
// 130 against 120 qualifies, 130 against 140 does not.
TEST(UmzugRulesTest, TheStartDecisionFollowsItsOrder) {
  struct Case {
    std::optional<int> oldCount;
    bool opened;
    bool complete;
    // On a completed run an empty stored count acts like 0: an old count of 5 calls for a
    // catch-up, 0 does not. An empty oldCount leads to nothing there.
    std::optional<int> stored;
    UmzugsAnstoss expected;
  };
  const std::vector<Case> cases = {
      {130, false, true, 130, UmzugsAnstoss::vollerUmzug},
      {std::nullopt, false, false, std::nullopt, UmzugsAnstoss::vollerUmzug},
      {0, true, false, std::nullopt, UmzugsAnstoss::nachholen},
      {130, true, true, 120, UmzugsAnstoss::nachholen},
      {130, true, true, 130, UmzugsAnstoss::nichts},
      {130, true, true, 140, UmzugsAnstoss::nichts},
      {0, true, true, std::nullopt, UmzugsAnstoss::nichts},
      {5, true, true, std::nullopt, UmzugsAnstoss::nachholen},
      {std::nullopt, true, true, std::nullopt, UmzugsAnstoss::nichts},
      {std::nullopt, true, true, 3, UmzugsAnstoss::nichts},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decideUmzugsAnstoss(c.oldCount, c.opened, c.complete, c.stored), c.expected)
        << c.oldCount.value_or(-1) << " " << c.opened << " " << c.complete << " " << c.stored.value_or(-1);
  }
}

// Arrivals must reach toMove, and a surplus is fine. Errors count against the result when
// automatic is true: 120 of 120 with one error is then not done, yet done when the flag is false.
// A shortfall such as 100 of 120 fails either way.
TEST(UmzugRulesTest, DoneMeansEverySessionToMoveArrived) {
  struct Case {
    UmzugHookOutcome outcome;
    bool automatic;
    bool fertig;
  };
  const std::vector<Case> cases = {
      {{120, 120, {}}, true, true},
      {{120, 125, {}}, true, true},  // five more came in the second round
      {{120, 119, {}}, true, false},
      {{120, 120, {s("Signaturbündel unlesbar")}}, true, false},
      {{120, 120, {s("Signaturbündel unlesbar")}}, false, true},
      {{120, 100, {}}, false, false},
      {{0, 0, {s("kein Anmelde-Token")}}, true, false},
      {{0, 0, {}}, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(judgeFertig(c.outcome, c.automatic), c.fertig)
        << c.outcome.toMove << "/" << c.outcome.arrived << " errors " << c.outcome.errors.size() << " auto "
        << c.automatic;
  }
}

// The step has to lie beyond eingelesen: 3 of 3 at that step is still incomplete, while 0 of 0 at
// parallel is complete. The signed flag and a listed obstacle do not hold completion back, as the
// signiert row shows, and the obstacle is absent from the text too.
TEST(UmzugRulesTest, AReportCompletesLateWithoutErrorAndWithEverythingArrived) {
  struct Case {
    UmzugReport report;
    bool complete;
    const char* text;
  };
  const std::vector<Case> cases = {
      {{UmzugsSchritt::parallel, 0, 0, true, {}, std::nullopt},
       true,
       "Umzug(parallel, gelesen=0, angekommen=0, signiert=true)"},
      {{UmzugsSchritt::signiert,
        4,
        4,
        false,
        {UmzugsHindernis::signaturschluesselNichtZwischengespeichert},
        std::nullopt},
       true,
       "Umzug(signiert, gelesen=4, angekommen=4, signiert=false)"},
      {{UmzugsSchritt::umgeschaltet, 0, 0, false, {}, std::nullopt},
       true,
       "Umzug(umgeschaltet, gelesen=0, angekommen=0, signiert=false)"},
      {{UmzugsSchritt::parallel, 3, 2, true, {}, std::nullopt},
       false,
       "Umzug(parallel, gelesen=3, angekommen=2, signiert=true)"},
      {{UmzugsSchritt::eingelesen, 3, 3, false, {}, std::nullopt},
       false,
       "Umzug(eingelesen, gelesen=3, angekommen=3, signiert=false)"},
      {{UmzugsSchritt::bereit, 0, 0, false, {}, s("kaputt")},
       false,
       "Umzug(bereit, gelesen=0, angekommen=0, signiert=false, FEHLER: kaputt)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isUmzugComplete(c.report), c.complete) << c.text;
    EXPECT_EQ(c.report.toText(), s(c.text));
  }
}

TEST(UmzugRulesTest, ProgressTextsByStepAndCount) {
  // The scope needs a name: an unnamed temporary would be destroyed at the end of this statement,
  // before the German texts are compared.
  const testing::LanguageScope german(ui::AppLanguage::german);
  EXPECT_EQ(progressLabel(s("ausgelesen")), s("Deine Nachrichtenschlüssel werden gesichtet …"));
  EXPECT_EQ(progressLabel(s("eingelesen")), s("Deine Nachrichtenschlüssel werden übertragen …"));
  EXPECT_EQ(progressLabel(s("parallel")), s("Deine Nachrichtenschlüssel werden übertragen …"));
  EXPECT_EQ(progressLabel(s("signiert")), s("Fast fertig …"));
  EXPECT_EQ(progressLabel(s("bereit")), s("Deine Daten werden vorbereitet …"));

  // The board is one shared instance, so a phase set here outlasts the test. The checks below are
  // EXPECT, so a failed one still reaches the last show(), which hides the board again.
  UmzugProgressBoard& board = UmzugProgressBoard::instance();
  board.show(UmzugProgress{UmzugsPhase::laeuft, s("Fast fertig …"), 0, 0});
  EXPECT_TRUE(board.shown());
  EXPECT_LT(board.fraction(), 0);  // indeterminate
  EXPECT_EQ(board.detail(), s("Bitte die App geöffnet lassen"));
  board.show(UmzugProgress{UmzugsPhase::laeuft, s("Fast fertig …"), 30, 120});
  EXPECT_DOUBLE_EQ(board.fraction(), 0.25);
  EXPECT_EQ(board.detail(), s("30 von 120 · Bitte die App geöffnet lassen"));
  // 200 of 120 would be about 1.67; the fraction is capped at 1.
  board.show(UmzugProgress{UmzugsPhase::laeuft, s("x"), 200, 120});
  EXPECT_DOUBLE_EQ(board.fraction(), 1.0);
  board.show(UmzugProgress{UmzugsPhase::fertig, s("Fertig."), 120, 120});
  EXPECT_TRUE(board.finished());
  EXPECT_EQ(board.detail(), QString());
  board.show(UmzugProgress{});
  EXPECT_FALSE(board.shown());
}

TEST(UmzugRulesTest, SizeTexts) {
  // Kilobytes round to the nearest whole number, halves upward: 511 bytes give 0, 512 give 1. The
  // unit is picked from the byte count before rounding, hence 1048575 reads 1024 kB and one byte
  // more reads 1.0 MB.
  const std::vector<std::pair<qint64, const char*>> cases = {
      {0, "0 kB"},          {511, "0 kB"},       {512, "1 kB"},       {1536, "2 kB"},
      {1048575, "1024 kB"}, {1048576, "1.0 MB"}, {1572864, "1.5 MB"}, {10 * 1048576, "10.0 MB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(LegacyStoreCleanup::sizeText(bytes), s(text)) << bytes;
}

TEST(UmzugRulesTest, TheCleanupDeletesOnlyWhenEverySessionIsAccountedFor) {
  struct Case {
    int moved;
    int total;
    bool deletes;
  };
  // Deleting needs moved to be at least total, so a surplus of one passes and 0 of 0 counts as
  // fully moved.
  const std::vector<Case> cases = {{125, 130, false}, {130, 130, true}, {0, 0, true}, {131, 130, true}};
  for (const Case& c : cases) {
    QTemporaryDir dir;
    const QString db = dir.filePath(s("diz_messenger_db.db"));
    // ASSERT_TRUE needs a function returning void; on failure it leaves this lambda, not the test.
    const auto write = [](const QString& path, int bytes) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(QByteArray(bytes, 'x'));
    };
    write(db, 2048);
    write(db + s("-wal"), 1024);
    // The test keeps its own reference, to look into the store after the temporary cleanup object
    // is gone.
    auto prefs = std::make_shared<backend::PreferencesStore>(dir.filePath(s("p.json")));
    prefs->setString(LegacyStoreCleanup::kPreviewCacheKey, s("{}"));
    // The log is a shared instance too; emptied right before clean(), it shows what that call
    // adds.
    log::DebugLog::instance().clear();
    LegacyStoreCleanup(db, prefs).clean(c.moved, c.total);
    EXPECT_EQ(QFile::exists(db), !c.deletes) << c.moved << "/" << c.total;
    EXPECT_EQ(QFile::exists(db + s("-wal")), !c.deletes);
    EXPECT_EQ(prefs->contains(LegacyStoreCleanup::kPreviewCacheKey), !c.deletes);
    const QList<log::DebugLogEntry> entries = log::DebugLog::instance().entriesSnapshot();
    if (c.deletes) {
      // ASSERT, because entries[0] is read next. The 3 kB in the text are both files together:
      // 2048 + 1024 = 3072 bytes.
      ASSERT_EQ(entries.size(), 1);
      EXPECT_EQ(entries[0].text, s("Altbestand geräumt — DB true (3 kB), alte Vorschauen true (Schlüsselbund bleibt — "
                                   "daran hängen die Mediendateien)"));
    } else {
      EXPECT_TRUE(entries.isEmpty());
    }
  }
}

TEST(UmzugRulesTest, ACleanupWithoutTheFileNotesNothingDeleted) {
  QTemporaryDir dir;
  log::DebugLog::instance().clear();
  // 0 of 0 meets the count condition, so the cleanup goes ahead and logs although there is no
  // file. With a null store the preview part still reads true, so that word does not prove that a
  // cache was removed.
  LegacyStoreCleanup(dir.filePath(s("diz_messenger_db.db")), nullptr).clean(0, 0);
  const QList<log::DebugLogEntry> entries = log::DebugLog::instance().entriesSnapshot();
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].text, s("Altbestand geräumt — DB false (0 kB), alte Vorschauen true (Schlüsselbund bleibt — "
                               "daran hängen die Mediendateien)"));
}

}  // namespace
}  // namespace diz::umzug
