// The personal notes end to end on the real native library against the home server of the
// integration tests (a real one through VYNORA_TEST_HOMESERVER), with ordinary sync and the app's
// composition of the families. Anna's first load finds no pointer: one encrypted room "Notizen"
// without another member is made and named. She makes a folder, two notes, renames the folder and
// attaches an image. Her second device, with an empty account-data cache, finds the same room
// through the pointer and lists all of it; it deletes a note, which her first device hides after
// its sync, and her superseded versions are redacted without a reason. Bernd's store has a room of
// his own; Anna's room is not in his mirror and the server holds her notes only encrypted.
// Sign-out frees her store and closes its timeline.

#include "composed_accounts.h"
#include "matrix_http.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"

#include "backend/account_data/account_data_store.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "backend/timeline/room_timeline.h"
#include "base/diz_error.h"
#include "bridge/operations.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/history/account_timeline_stores.h"
#include "plugins/framework/history/personal_rooms.h"
#include "plugins/notes/personal/personal_notes_store.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace diz::testing::personal_notes_flow {
namespace {

using notes::NoteFolder;
using notes::PersonalNote;
using notes::PersonalNotesStore;

constexpr int kWait = 60000;

QByteArray pngImage() {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(QColor(0x20, 0x80, 0xC0));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

std::vector<Json> serverEventsOf(const NativeAccount& member, const QString& roomId, const std::string& type) {
  std::vector<Json> found;
  for (const Json& event : RoomPair::serverEvents(member, roomId)) {
    if (event.value("type", "") == type) found.push_back(event);
  }
  return found;
}

int roomsNamed(backend::AccountGraph& graph, const QString& name) {
  int count = 0;
  for (const backend::DizRoom& known : graph.roomsFacade().allRooms()) count += known.name == name ? 1 : 0;
  return count;
}

class PersonalNotesFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureNativeBridge();
    ASSERT_TRUE(dir.isValid());
  }
  void TearDown() override {
    accounts.signOutAll();
    backend::DizBackend::uninstall();
  }
  std::shared_ptr<backend::AccountGraph> composed(NativeAccount& account, const char* preferences) {
    return accounts.compose(account, dir.filePath(QString::fromLatin1(preferences)), kWait);
  }

  QTemporaryDir dir;
  ComposedAccounts accounts;
};

TEST_F(PersonalNotesFlow, AnnasNotesOnTwoDevicesAndBerndsOwnRoom) {
  NativeAccount anna = NativeAccount::registerNew("anna-notizen");
  anna.openMirror();
  const std::shared_ptr<backend::AccountGraph> first = composed(anna, "anna.json");
  ASSERT_TRUE(first);
  backend::DizBackend::install(std::make_unique<backend::DizBackend>(first));

  // 1. The first load makes one encrypted room "Notizen" without another member and names it.
  const std::shared_ptr<PersonalNotesStore> store = PersonalNotesStore::of(*first);
  EXPECT_EQ(PersonalNotesStore::of(*first), store);
  runTask(store->loadUnguarded(), kWait);
  const QString room = store->roomId();
  ASSERT_FALSE(room.isEmpty());
  EXPECT_TRUE(store->isHistoryComplete());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<Json> pointer = first->accountDataStore().read(plugins::kPersonalNotesRoomType);
        return pointer && pointer->value("room_id", "") == room.toStdString();
      },
      kWait));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<backend::DizRoom> made = first->roomsFacade().room(room);
        return made && made->name == plugins::kPersonalNotesRoomName && made->isEncrypted &&
               made->joinedMemberCount == 1;
      },
      kWait));
  EXPECT_EQ(runTask(store->notesRoom(), kWait), room);
  // Her keys go into the key backup, which a new device of hers opens with the recovery key.
  const bridge::BackupSetupResult backup = runTask(bridge::nativeSetUpKeyBackup(anna.mirror(), std::nullopt), kWait);
  ASSERT_FALSE(backup.recoveryKey.isEmpty());

  // 2. A folder, two notes, the folder renamed, an image on the first note.
  const NoteFolder folder = runTask(store->createFolder(QStringLiteral("Arbeit")), kWait);
  PersonalNote one;
  one.id = notes::newPersonalNoteId();
  one.createdAt = 1'700'000'000'000;
  const PersonalNote savedOne = runTask(store->saveNote(one, {.title = QStringLiteral("Besprechung"),
                                                              .body = QStringLiteral("Punkte"),
                                                              .folderId = std::optional<QString>(folder.id)}),
                                        kWait);
  PersonalNote two;
  two.id = notes::newPersonalNoteId();
  two.createdAt = 1'700'000'000'001;
  const QString delta = QStringLiteral(R"([{"insert":"Fett","attributes":{"bold":true}},{"insert":"\n"}])");
  const PersonalNote savedTwo = runTask(store->saveNote(two, {.title = QStringLiteral("Einkauf"),
                                                              .body = QStringLiteral("Fett"),
                                                              .deltaJson = std::optional<QString>(delta),
                                                              .colour = std::optional<qint64>(2)}),
                                        kWait);
  runTask(store->renameFolder(folder, QStringLiteral("Beruf")), kWait);
  const QByteArray image = pngImage();
  runTask(
      store->addAttachment(one.id, notes::NoteFile{image, QStringLiteral("skizze.png"), QStringLiteral("image/png")}),
      kWait);
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->attachmentsOf(one.id).size() == 1; }, kWait));
  // A version beyond the size an event may have fails the save (the core's refusal, or the
  // server's "M_TOO_LARGE"), and the index keeps the saved one.
  try {
    runTask(store->saveNote(savedOne, {.body = QString(70000, QLatin1Char('x'))}), kWait);
    ADD_FAILURE() << "a version beyond the size of an event was taken";
  } catch (const DizError& error) {
    const QString text = error.message();
    EXPECT_TRUE(text.contains(QStringLiteral("M_TOO_LARGE")) || text.contains(QStringLiteral("zu groß")))
        << text.toStdString();
  }
  EXPECT_EQ(store->note(one.id), savedOne);
  EXPECT_EQ(store->notesInFolder(folder.id), QList<PersonalNote>{savedOne});
  EXPECT_EQ(store->note(two.id), savedTwo);

  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return runTask(bridge::nativeBackupState(anna.mirror())) == bridge::DizSicherungsStand::eingerichtet; },
      kWait));

  // 3. The second device, whose account-data cache starts empty, opens the key backup and finds
  // the same room through the pointer.
  NativeAccount device = anna.signInAgain();
  device.openMirror();
  EXPECT_GE(runTask(bridge::nativeRestoreKeyBackup(device.mirror(), backup.recoveryKey), kWait), 1u);
  const std::shared_ptr<backend::AccountGraph> second = composed(device, "anna-zwei.json");
  ASSERT_TRUE(second);
  const std::shared_ptr<PersonalNotesStore> other = PersonalNotesStore::of(*second);
  runTask(other->loadUnguarded(), kWait);
  EXPECT_EQ(other->roomId(), room);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return other->notes().size() == 2 && other->attachmentsOf(one.id).size() == 1 && other->folders().size() == 1;
      },
      kWait))
      << "notes " << other->notes().size() << ", folders " << other->folders().size() << ", undecryptable "
      << std::count_if(other->timeline()->messageSnapshot().cbegin(), other->timeline()->messageSnapshot().cend(),
                       [](const backend::DizMessage& m) { return m.isUndecryptable; });
  EXPECT_EQ(other->note(one.id), savedOne);
  EXPECT_EQ(other->note(two.id), savedTwo);
  EXPECT_EQ(other->folders().value(folder.id), (NoteFolder{folder.id, QStringLiteral("Beruf"), folder.createdAt}));
  EXPECT_EQ(other->attachmentsOf(one.id).first().kind, backend::DizMessageKind::image);
  EXPECT_EQ(roomsNamed(*second, plugins::kPersonalNotesRoomName), 1);

  // 4. The second device deletes the second note; the first hides it after its sync, and the
  // superseded versions are redacted without a reason.
  runTask(other->deleteNote(two.id), kWait);
  EXPECT_FALSE(other->note(two.id));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !store->note(two.id); }, kWait));
  EXPECT_TRUE(store->note(one.id));
  const auto liveVersions = [&](const QString& type) {
    int live = 0;
    for (const backend::DizMessage& m : store->timeline()->messageSnapshot())
      live += m.eventType == type && !m.isRedacted ? 1 : 0;
    return live;
  };
  // One live version per note (the first's and the second's tombstone) and the folder's last.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return liveVersions(notes::kPersonalNoteType) == 2 && liveVersions(notes::kNoteFolderType) == 1; }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return serverEventsOf(anna, room, "m.room.redaction").size() >= 2; }, kWait));
  for (const Json& redaction : serverEventsOf(anna, room, "m.room.redaction")) {
    EXPECT_FALSE(redaction.at("content").contains("reason")) << redaction.dump();
    EXPECT_EQ(redaction.at("sender"), anna.credentials().userId);
  }

  // 5. Bernd's store: a room of his own; Anna's is not in his mirror, and the server holds her
  // notes only encrypted.
  NativeAccount berndAccount = NativeAccount::registerNew("bernd-notizen");
  berndAccount.openMirror();
  const std::shared_ptr<backend::AccountGraph> bernd = composed(berndAccount, "bernd.json");
  ASSERT_TRUE(bernd);
  const std::shared_ptr<PersonalNotesStore> his = PersonalNotesStore::of(*bernd);
  runTask(his->loadUnguarded(), kWait);
  ASSERT_FALSE(his->roomId().isEmpty());
  EXPECT_NE(his->roomId(), room);
  EXPECT_TRUE(his->notes().isEmpty());
  EXPECT_FALSE(bernd->roomsFacade().room(room));
  for (const char* type : {"com.diz.note", "com.diz.note_folder"})
    EXPECT_TRUE(serverEventsOf(anna, room, type).empty()) << type;
  EXPECT_FALSE(serverEventsOf(anna, room, "m.room.encrypted").empty());

  // 6. Sign-out on the first device frees the store and closes its timeline; a store made after
  // it starts empty.
  plugins::endAccountPlugins(*first);
  EXPECT_FALSE(plugins::AccountTimelineStores::find(*first));
  EXPECT_FALSE(store->timeline());
  EXPECT_FALSE(store->isHistoryComplete());
  const std::shared_ptr<PersonalNotesStore> next = PersonalNotesStore::of(*first);
  EXPECT_NE(next, store);
  EXPECT_TRUE(next->notes().isEmpty() && next->folders().isEmpty());
}

}  // namespace
}  // namespace diz::testing::personal_notes_flow
