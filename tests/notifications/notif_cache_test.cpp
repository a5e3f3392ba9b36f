// The preview cache on a real preferences file and event stream: which events it keeps and how,
// its bound of 200 by "ts", the seal of what it stores, one write per round, and its reset.

#include "notifications/notif_cache.h"
#include "backend/base/json.h"
#include "backend/services/room_event_stream.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "backend/vault/vault_envelope.h"
#include "log/debug_log.h"
#include "manual_time.h"
#include "run_task.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace diz::notifications {
namespace {

using testing::runTask;

using backend::DizMessage;
using backend::DizMessageKind;
using backend::FetchedRoomMessage;

// Builds one event in the room "!raum:server". The kind stays text even when a test passes another
// event type, so a difference in how the cache treats two of these events comes from the type, the
// body or the sender and not from the kind.
DizMessage textFrom(const QString& eventId, const QString& sender, const QString& body,
                    const QString& type = QStringLiteral("m.room.message")) {
  DizMessage message;
  message.eventId = eventId;
  message.eventType = type;
  message.kind = DizMessageKind::text;
  message.roomId = QStringLiteral("!raum:server");
  message.senderId = sender;
  message.body = body;
  return message;
}

class NotifCacheTest : public ::testing::Test {
 protected:
  // A failed ASSERT here ends the test before its body runs, so no test works on a directory that
  // could not be made.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The store belongs to the fixture and not to one cache. Two caches made one after the other
    // therefore share what was written, which is how a test plays an earlier and a later run.
    preferences = std::make_shared<backend::PreferencesStore>(dir.filePath(QStringLiteral("p.json")));
  }

  // Builds the cache without starting it. The parts hold a raw pointer to the secure store and a
  // lambda over the fixture, so the cache must go before the fixture does; the tests keep it in a
  // local variable for that.
  std::unique_ptr<NotifCache> made() {
    NotifCache::Parts parts;
    parts.preferences = preferences;
    parts.secureStore = &secure;
    // The clock moves only when a test advances it, so the "ts" of an entry and the due time of an
    // update can be compared exactly.
    parts.clock = clock.asClock();
    // As the mirror's members: the display name, else the user id's short name's source.
    parts.memberName = [this](const QString&, const QString& userId) { return names.value(userId, userId); };
    return std::make_unique<NotifCache>(std::move(parts));
  }
  // Waits for the start to end, so the seal key and the entries of an earlier run are in place
  // before the first round arrives.
  std::unique_ptr<NotifCache> started() {
    std::unique_ptr<NotifCache> cache = made();
    runTask(cache->start(stream));
    return cache;
  }
  // Hands the whole list over in one emission, which makes it one round. The tests read entries()
  // right after this call without running the event loop, so the cache has to take the events up
  // within the emission; the write to the preferences comes later.
  void round(const QList<DizMessage>& messages) {
    QList<FetchedRoomMessage> events;
    for (const DizMessage& message : messages) events.append(FetchedRoomMessage{message, message.roomId});
    stream.emitFetchedEvents(events);
  }
  // The stored cache as the push worker opens it with the key of the secure store.
  QHash<QString, NotifCache::Entry> stored() {
    // Reads the preferences anew on each call. Nothing stored and a text that cannot be opened
    // both come out as an empty map, so a condition polled through this keeps waiting until a
    // readable cache is there.
    const std::optional<QString> text = preferences->getString(NotifCache::kCacheKey);
    if (!text) return {};
    const QByteArray key = QByteArray::fromBase64(secure.entries().value(NotifCache::kSealKeyName).toLatin1());
    return NotifCache::open(*text, key).value_or(QHash<QString, NotifCache::Entry>{});
  }
  bool storedHolds(const QString& eventId) { return stored().contains(eventId); }

  // Declared first and so destroyed last: the store over the file inside it is gone before the
  // directory is removed.
  QTemporaryDir dir;
  std::shared_ptr<backend::PreferencesStore> preferences;
  backend::InMemorySecureStore secure;
  backend::RoomEventStream stream;
  backend::testing::ManualClock clock;
  // Only Anna has a display name. For other users memberName gives back the full user id, and the
  // cache has to shorten it itself.
  QHash<QString, QString> names{{QStringLiteral("@anna:server"), QStringLiteral("Anna Berg")}};
};

TEST_F(NotifCacheTest, AMessageIsCachedSealedUnderAKeyOfTheSecureStore) {
  const std::unique_ptr<NotifCache> cache = started();
  ASSERT_TRUE(secure.entries().contains(NotifCache::kSealKeyName)) << "the start made the seal key";
  round({textFrom(QStringLiteral("$eins"), QStringLiteral("@anna:server"), QStringLiteral("Treffen um acht?"))});
  // The round is in memory already, but the sealed copy is written only once the event loop runs,
  // hence the wait before stored() is read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return storedHolds(QStringLiteral("$eins")); }));
  const NotifCache::Entry entry = stored().value(QStringLiteral("$eins"));
  EXPECT_EQ(entry.sender, QStringLiteral("Anna Berg"));
  EXPECT_EQ(entry.body, QStringLiteral("Treffen um acht?"));
  EXPECT_EQ(entry.roomId, QStringLiteral("!raum:server"));
  // The time is the cache's own clock in milliseconds, kept as a string; textFrom sets no time on
  // the message.
  EXPECT_EQ(entry.ts, QString::number(clock.now().toMSecsSinceEpoch()));
  // The raw text is checked here, since stored() would open it and so could not show whether it
  // was sealed.
  const QString text = *preferences->getString(NotifCache::kCacheKey);
  EXPECT_FALSE(text.contains(QStringLiteral("Treffen"))) << "no text in clear in the preferences";
  EXPECT_TRUE(backend::isVaultEnvelope(Json::parse(text.toStdString())));

  // The next run takes the stored cache over with the same key.
  const std::unique_ptr<NotifCache> next = started();
  // The second cache can hold this entry only if its start reused the key in the secure store. A
  // newly made key would not open the stored text.
  EXPECT_TRUE(next->entries().contains(QStringLiteral("$eins")));
}

TEST_F(NotifCacheTest, TheShapesOfTheEntries) {
  const std::unique_ptr<NotifCache> cache = started();
  // Carl has no display name, so his name has to come from the id: "@carl:host" gives "carl".
  DizMessage invite =
      textFrom(QStringLiteral("$anruf"), QStringLiteral("@carl:host"), {}, QStringLiteral("m.call.invite"));
  DizMessage hangup =
      textFrom(QStringLiteral("$auflegen"), QStringLiteral("@carl:host"), {}, QStringLiteral("m.call.hangup"));
  // This event and the next share one type and differ in the body, which decides here: the empty
  // one is dropped, the one with "Karte" is kept.
  DizMessage emptyTool =
      textFrom(QStringLiteral("$werkzeug"), QStringLiteral("@anna:server"), {}, QStringLiteral("com.diz.kanban.card"));
  DizMessage toolWithBody = textFrom(QStringLiteral("$karte"), QStringLiteral("@anna:server"), QStringLiteral("Karte"),
                                     QStringLiteral("com.diz.kanban.card"));
  // It carries a body on purpose, so that its absence from the cache comes from its type and not
  // from a missing text.
  DizMessage reaction = textFrom(QStringLiteral("$reaktion"), QStringLiteral("@anna:server"), QStringLiteral("x"),
                                 QStringLiteral("m.reaction"));
  DizMessage undecryptable = textFrom(QStringLiteral("$zu"), QStringLiteral("@anna:server"), {});
  undecryptable.isUndecryptable = true;
  DizMessage unnamed = textFrom(QStringLiteral("$ohne"), QStringLiteral("@dora:server"), QStringLiteral("Hallo"));
  // Without a sender id there is nothing to derive a name from, and the entry falls back to
  // "Jemand".
  DizMessage empty = textFrom(QStringLiteral("$leer"), QString(), QStringLiteral("Hallo"));
  // The log is one shared instance, so it is emptied to leave just the notes of this round for the
  // checks below.
  log::DebugLog::instance().clear();
  round({invite, hangup, emptyTool, toolWithBody, reaction, undecryptable, unnamed, empty});

  const QHash<QString, NotifCache::Entry>& entries = cache->entries();
  EXPECT_EQ(entries.value(QStringLiteral("$anruf")).kind, QStringLiteral("call"));
  EXPECT_EQ(entries.value(QStringLiteral("$anruf")).sender, QStringLiteral("carl"));
  EXPECT_EQ(entries.value(QStringLiteral("$anruf")).body, QStringLiteral("Eingehender Anruf"));
  // A hangup is kept, unlike a dropped event, as an entry that carries the suppress mark with
  // neither text nor room.
  EXPECT_TRUE(entries.value(QStringLiteral("$auflegen")).suppress);
  EXPECT_TRUE(entries.value(QStringLiteral("$auflegen")).body.isEmpty());
  EXPECT_TRUE(entries.value(QStringLiteral("$auflegen")).roomId.isEmpty());
  EXPECT_FALSE(entries.contains(QStringLiteral("$werkzeug"))) << "an app event without text";
  EXPECT_EQ(entries.value(QStringLiteral("$karte")).body, QStringLiteral("Karte"));
  EXPECT_FALSE(entries.contains(QStringLiteral("$reaktion")));
  EXPECT_FALSE(entries.contains(QStringLiteral("$zu")));
  EXPECT_EQ(entries.value(QStringLiteral("$ohne")).sender, QStringLiteral("dora")) << "a member without a name";
  EXPECT_EQ(entries.value(QStringLiteral("$leer")).sender, QStringLiteral("Jemand"));

  QStringList notes;
  for (const log::DebugLogEntry& entry : log::DebugLog::instance().entriesSnapshot()) notes.append(entry.text);
  EXPECT_TRUE(notes.contains(QStringLiteral("Anruf: Einladung im Abgleich gesehen: $anruf")));
  // "$werkzeug" is a "$" and eight letters. The note keeps the last eight characters behind an
  // ellipsis, while shorter ids such as "$karte" appear whole.
  EXPECT_TRUE(notes.contains(QStringLiteral("Vorschau übersprungen: …werkzeug, Typ com.diz.kanban.card")))
      << "the id of 9 characters shortened";
  EXPECT_TRUE(notes.contains(QStringLiteral("Vorschau leer: $zu, unlesbar=true")));
  EXPECT_TRUE(notes.contains(QStringLiteral("Vorschau hinterlegt: $karte")));
}

TEST_F(NotifCacheTest, ABodyIsCutAfter200Characters) {
  const std::unique_ptr<NotifCache> cache = started();
  // One body lies just over the bound and one exactly on it. The 201 characters become 200 and an
  // ellipsis, so the result is again 201 long; the 200 stay as they are, without an ellipsis.
  round({textFrom(QStringLiteral("$lang"), QStringLiteral("@anna:server"), QString(201, QLatin1Char('x'))),
         textFrom(QStringLiteral("$genau"), QStringLiteral("@anna:server"), QString(200, QLatin1Char('y')))});
  EXPECT_EQ(cache->entries().value(QStringLiteral("$lang")).body, QString(200, QLatin1Char('x')) + QChar(0x2026));
  EXPECT_EQ(cache->entries().value(QStringLiteral("$genau")).body, QString(200, QLatin1Char('y')));
}

TEST_F(NotifCacheTest, OnlyTheFullPreviewModeKeepsAText) {
  const std::array<std::pair<const char*, bool>, 3> modes{{{"full", true}, {"senderOnly", false}, {"none", false}}};
  const std::unique_ptr<NotifCache> cache = started();
  int n = 0;
  for (const auto& [mode, keepsText] : modes) {
    // The mode changes after the start, so the cache has to read it again for each round instead
    // of keeping the value it started with.
    preferences->setString(NotifCache::kPreviewModeKey, QString::fromLatin1(mode));
    // Each mode gets its own id, "$m1" to "$m3", so an entry of an earlier mode cannot stand in
    // for the one checked.
    const QString id = QStringLiteral("$m") + QString::number(++n);
    round({textFrom(id, QStringLiteral("@anna:server"), QStringLiteral("Geheimer Text"))});
    EXPECT_EQ(cache->entries().value(id).body.isEmpty(), !keepsText) << mode;
    // value() returns a default entry for an unknown id, whose body would be empty too. The sender
    // shows that the entry exists and lost nothing but its text.
    EXPECT_EQ(cache->entries().value(id).sender, QStringLiteral("Anna Berg")) << mode;
  }
}

TEST_F(NotifCacheTest, The201stEntryEvictsTheOldestByTsAndUnreadableTsCountsAsOldest) {
  // An earlier run left an entry with an unreadable "ts" among 199 readable ones.
  const QByteArray key(32, 'k');
  // The key must be in the secure store before the start, in the base64 form the cache reads.
  // Otherwise the start would not find the key that sealed the entries below.
  runTask(secure.write(NotifCache::kSealKeyName, QString::fromLatin1(key.toBase64())));
  QHash<QString, NotifCache::Entry> earlier;
  // The readable times run from 1000 for "$alt0" to 1198 for "$alt198", so the order of eviction
  // is known.
  for (int i = 0; i < 199; ++i) {
    earlier.insert(QStringLiteral("$alt%1").arg(i), NotifCache::Entry{QStringLiteral("a"),
                                                                      QStringLiteral("b"),
                                                                      QStringLiteral("!r"),
                                                                      QString::number(1000 + i),
                                                                      {},
                                                                      false});
  }
  earlier.insert(QStringLiteral("$kaputt"), NotifCache::Entry{QStringLiteral("a"),
                                                              QStringLiteral("b"),
                                                              QStringLiteral("!r"),
                                                              QStringLiteral("gestern"),
                                                              {},
                                                              false});
  // Entries are turned into an object and sealed by the cache's own functions, so the start meets
  // the format it writes itself.
  preferences->setString(NotifCache::kCacheKey, NotifCache::seal(NotifCache::entriesObject(earlier), key));
  const std::unique_ptr<NotifCache> cache = started();
  // 199 and 1 make 200, which fills the cache without passing the bound, so loading evicts
  // nothing, not even the unreadable entry.
  ASSERT_EQ(cache->entries().size(), 200);

  round({textFrom(QStringLiteral("$neu1"), QStringLiteral("@anna:server"), QStringLiteral("eins"))});
  EXPECT_EQ(cache->entries().size(), 200);
  // The new entry is the 201st, and the one with "gestern" goes, ahead of "$alt0" with its 1000.
  EXPECT_FALSE(cache->entries().contains(QStringLiteral("$kaputt")));
  // With the unreadable entry gone the numbers decide: 1000 leaves and 1001 stays.
  round({textFrom(QStringLiteral("$neu2"), QStringLiteral("@anna:server"), QStringLiteral("zwei"))});
  EXPECT_FALSE(cache->entries().contains(QStringLiteral("$alt0"))) << "then the smallest ts";
  EXPECT_TRUE(cache->entries().contains(QStringLiteral("$alt1")));
  EXPECT_TRUE(cache->entries().contains(QStringLiteral("$neu1")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return storedHolds(QStringLiteral("$neu2")); }));
  EXPECT_EQ(stored().size(), 200);
}

TEST_F(NotifCacheTest, ARoundIsWrittenOnce) {
  const std::unique_ptr<NotifCache> cache = started();
  // Connected after the start, so the count leaves out what was written before this line.
  QSignalSpy writes(preferences.get(), &backend::PreferencesStore::changed);
  QList<DizMessage> messages;
  // 500 events go far over the bound of 200, so a write per event or per eviction would show
  // clearly in the count.
  for (int i = 0; i < 500; ++i) {
    messages.append(textFrom(QStringLiteral("$e%1").arg(i), QStringLiteral("@anna:server"), QStringLiteral("Text")));
  }
  round(messages);
  EXPECT_EQ(writes.count(), 0) << "nothing written while the round's events arrive";
  ASSERT_TRUE(QTest::qWaitFor([&] { return writes.count() > 0; }));
  // Gives a second write that may still be queued the chance to happen before the count is
  // checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(writes.count(), 1);
  // The signal's first argument is the changed key, which shows that the one write was the cache
  // itself.
  EXPECT_EQ(writes.first().first().toString(), NotifCache::kCacheKey);
  EXPECT_EQ(stored().size(), 200);
}

TEST_F(NotifCacheTest, AnOlderCacheInClearIsDroppedAtTheStart) {
  // Valid JSON, but a plain object instead of a sealed envelope. The start must not take its
  // entries over.
  preferences->setString(NotifCache::kCacheKey,
                         QStringLiteral(R"({"$alt":{"sender":"anna","body":"Klartext","room_id":"!r","ts":"1"}})"));
  const std::unique_ptr<NotifCache> cache = started();
  EXPECT_TRUE(cache->entries().isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] {
    const std::optional<QString> text = preferences->getString(NotifCache::kCacheKey);
    // Asks for a text that is there and no longer holds the old words, so the clear copy must be
    // replaced by a new write; a mere removal of the key would not end the wait.
    return text && !text->contains(QStringLiteral("Klartext"));
  }));
}

TEST_F(NotifCacheTest, WithoutAReachableSecureStoreNothingIsWritten) {
  // Must come before the start, because that is where the seal key is read or made.
  secure.setReachable(false);
  const std::unique_ptr<NotifCache> cache = started();
  round({textFrom(QStringLiteral("$eins"), QStringLiteral("@anna:server"), QStringLiteral("Hallo"))});
  EXPECT_TRUE(cache->entries().contains(QStringLiteral("$eins"))) << "kept in memory";
  // Forces the write that would otherwise wait for the event loop. Without it the missing key
  // could simply mean that the write was not yet due.
  cache->flush();
  EXPECT_FALSE(preferences->contains(NotifCache::kCacheKey));
}

TEST_F(NotifCacheTest, TheResetLeavesTheStreamAndRemovesWhatTheAccountLeft) {
  const std::unique_ptr<NotifCache> cache = started();
  // Nothing in this test lets the cache write this key, yet the reset has to remove it along with
  // the cache's own.
  preferences->setString(NotifCache::kMegolmSessionsKey, QStringLiteral("x"));
  round({textFrom(QStringLiteral("$eins"), QStringLiteral("@anna:server"), QStringLiteral("Hallo"))});
  // Writes at once, so the check after it needs no wait and the reset really has something to
  // remove.
  cache->flush();
  ASSERT_TRUE(preferences->contains(NotifCache::kCacheKey));
  runTask(cache->reset());
  EXPECT_FALSE(cache->isStarted());
  EXPECT_FALSE(preferences->contains(NotifCache::kCacheKey));
  EXPECT_FALSE(preferences->contains(NotifCache::kMegolmSessionsKey));
  // The key goes together with the text it sealed, so the next start cannot carry on with the old
  // one.
  EXPECT_FALSE(secure.entries().contains(NotifCache::kSealKeyName));
  // Covers two things at once: the entry "$eins" is gone from memory, and a new round no longer
  // reaches the cache.
  round({textFrom(QStringLiteral("$zwei"), QStringLiteral("@anna:server"), QStringLiteral("Hallo"))});
  EXPECT_TRUE(cache->entries().isEmpty()) << "no longer following the stream";
  // The same object is started again, so a reset must leave it able to connect to the stream once
  // more.
  runTask(cache->start(stream));
  round({textFrom(QStringLiteral("$drei"), QStringLiteral("@anna:server"), QStringLiteral("Hallo"))});
  EXPECT_TRUE(cache->entries().contains(QStringLiteral("$drei"))) << "the next sign-in starts it again";
}

TEST_F(NotifCacheTest, TheSyncBasedUpdateFollowsChangedRoundsAndEvery120Seconds) {
  // Not started on purpose: the timing of the updates needs neither the stream nor the seal key.
  const std::unique_ptr<NotifCache> cache = made();
  EXPECT_EQ(cache->lastSyncUpdate().toMSecsSinceEpoch(), 0) << "the epoch at creation";
  // Measured from the epoch the interval has long passed, so the first round is due even without a
  // change, and it moves the last update to now.
  EXPECT_TRUE(cache->noteSyncRound(false)) << "long ago";
  EXPECT_EQ(cache->lastSyncUpdate(), clock.now());
  // 119 of the 120 seconds have passed, so an unchanged round is not due, while a changed one is
  // due at any time and starts the interval anew.
  clock.advance(std::chrono::seconds(119));
  EXPECT_FALSE(cache->noteSyncRound(false));
  EXPECT_TRUE(cache->noteSyncRound(true)) << "a round that changed rooms";
  EXPECT_EQ(cache->lastSyncUpdate(), clock.now());
  // Counted from the changed round, exactly one interval has passed, so reaching the bound is
  // enough.
  clock.advance(NotifCache::kBadgeRefresh);
  EXPECT_TRUE(cache->noteSyncRound(false));
  // Back at the epoch, the first round after the reset is due again.
  runTask(cache->reset());
  EXPECT_EQ(cache->lastSyncUpdate().toMSecsSinceEpoch(), 0);
}

TEST_F(NotifCacheTest, TheWorkersTraceMovesIntoTheDebugLog) {
  const std::unique_ptr<NotifCache> cache = started();
  preferences->setStringList(NotifCache::kTraceKey, {QStringLiteral("gezeigt $a"), QStringLiteral("still $b")});
  // The comparison below covers the whole log, so lines from the start must not be left in it.
  log::DebugLog::instance().clear();
  runTask(cache->fetchTrace());
  QStringList lines;
  for (const log::DebugLogEntry& entry : log::DebugLog::instance().entriesSnapshot()) lines.append(entry.text);
  // Each line gets the prefix "Dienst: " and the order of the list is kept.
  EXPECT_EQ(lines, (QStringList{QStringLiteral("Dienst: gezeigt $a"), QStringLiteral("Dienst: still $b")}));
  // The list is removed once it is moved, so a second fetch does not log the same lines again.
  EXPECT_FALSE(preferences->contains(NotifCache::kTraceKey));
}

}  // namespace
}  // namespace diz::notifications
