// The profile tab's controller on parts the test holds: the load from the mirror and then the
// server, the display name, the handle dialog with its check and save, the picture picked on
// this device (kept per account), the password dialog, the link renewal, the contacts and the
// sign-out, each failure with its snack bar.

#include "settings/profile/profile_controller.h"
#include "backend/base/detached_task.h"
#include "backend/base/user_message_error.h"
#include "backend/storage/preferences_store.h"
#include "coroutine_gate.h"
#include "language_scope.h"
#include "people/contact_code.h"
#include "people/contact_code_service.h"
#include "people/contact_service.h"
#include "people/contacts/chat_opening.h"
#include "profile_users.h"
#include "run_task.h"
#include "test_text.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

namespace diz::profile {
namespace {

using backend::DizUser;
using diz::testing::CoroutineGate;
using diz::testing::runTask;

using testing::user;

// The local part of this id is "anna", which is what the links, the QR text and the name fallbacks
// below contain.
const QString kOwn = QStringLiteral("@anna:hs");
const QString kCode = QStringLiteral("AbCdEfGhJkMn23456789");

// Holds the state behind every part of the controller. The lambdas read these members when they
// are called, not when the controller is made, so a test can change an answer or switch on a
// failure between two steps of the same controller.
class ProfileControllerTest : public ::testing::Test {
 protected:
  // Each test gets its own preferences file in a temporary directory, so a picture path kept by
  // one test cannot appear in another.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    preferences = std::make_shared<backend::PreferencesStore>(dir.filePath(QStringLiteral("p.json")));
  }

  // The lambdas capture this fixture, and two parts are plain pointers to its members, so a
  // controller must not outlive it. The tests keep their controllers in local variables, which end
  // before the fixture does.
  ProfileParts parts() {
    ProfileParts p;
    p.ownUserId = [this] { return ownId; };
    p.profileFromMirror = [this] { return mirrored; };
    // The user id is recorded before the gate, so a test can see that the server was asked while
    // the answer is still held back. The failure flag and the answer are read after the gate, so
    // they count as they stand when it opens. as_const makes the answer a copy and leaves the
    // member filled for the next load.
    p.fetchProfile = [this](QString userId) -> QCoro::Task<std::optional<DizUser>> {
      fetchedFor.append(userId);
      if (fetchGate) co_await fetchGate->wait();
      if (fetchFails) throw std::runtime_error("nicht erreichbar");
      co_return std::as_const(server);
    };
    p.storedHandle = [this] { return storedHandle; };
    // A refusal is thrown before anything is recorded, so savedHandles lists successful saves
    // only. A success also updates storedHandle, which the storedHandle part returns from then on.
    p.saveHandle = [this](QString handle) -> QCoro::Task<void> {
      if (saveFails) throw backend::UserMessageError(s("Speichern abgelehnt"));
      savedHandles.append(handle);
      storedHandle = handle;
      co_return;
    };
    // The term is recorded before the gate and the failure, so failed searches are listed too. A
    // term missing from the directory gives an empty list, which means that nobody has that name.
    p.searchUsers = [this](QString term) -> QCoro::Task<QList<DizUser>> {
      searched.append(term);
      if (searchGate) co_await searchGate->wait();
      if (searchFails) throw std::runtime_error("Suche kaputt");
      co_return directory.value(term);
    };
    // Records the name but leaves the server's profile as it is; a test that expects the reload to
    // bring the new name has to change that profile itself.
    p.setDisplayName = [this](QString name) -> QCoro::Task<void> {
      if (nameFails) throw backend::UserMessageError(s("Name abgelehnt"));
      names.append(name);
      co_return;
    };
    // Joins file name, MIME type and byte count into one line, such as "avatar.png image/png 4",
    // so one comparison covers all three. An empty uploadAnswer stands for a server that did not
    // take the picture.
    p.upload = [this](QByteArray bytes, QString fileName, QString mimeType) -> QCoro::Task<std::optional<QUrl>> {
      uploads.append(fileName + s(" ") + mimeType + s(" ") + QString::number(bytes.size()));
      co_return std::as_const(uploadAnswer);
    };
    p.setAvatar = [this](QUrl uri) -> QCoro::Task<void> {
      avatars.append(uri.toString());
      co_return;
    };
    p.ownVerified = [this]() -> QCoro::Task<bool> {
      if (badgeGate) co_await badgeGate->wait();
      co_return verified;
    };
    p.loadContacts = [this]() -> QCoro::Task<QList<DizUser>> {
      ++contactLoads;
      co_return std::as_const(contacts);
    };
    p.contactChanges = &changes;
    p.contactCodes = &codes;
    p.contactCode = [this] { return codes.linkCode(); };
    // The arrow between the two passwords keeps them apart in the record: an empty current
    // password gives "→Abcdefg1".
    p.changePassword = [this](QString current, QString next) -> QCoro::Task<void> {
      if (passwordFails) throw std::runtime_error("M_FORBIDDEN");
      passwords.append(current + s("→") + next);
      co_return;
    };
    p.signOut = [this]() -> QCoro::Task<void> {
      ++signOuts;
      co_return;
    };
    // For "@anna:hs" this gives "@anna", while the short name below also drops the first character
    // and gives "anna". The two differ on purpose: one feeds the handle line and the other the
    // shown name.
    p.shortUserId = [](const QString& id) { return id.section(QLatin1Char(':'), 0, 0); };
    p.shortUserName = [](const QString& id) { return id.section(QLatin1Char(':'), 0, 0).mid(1); };
    p.preferences = preferences;
    p.webHost = [] { return s("vynora.app"); };
    p.snackBar = [this](const QString& text) { snacks.append(text); };
    p.errorSnackBar = [this](const QString& text) { errorSnacks.append(text); };
    // The exception has to be rethrown to learn its type. A UserMessageError shows its own
    // message; anything else becomes one general sentence, so raw texts such as "nicht erreichbar"
    // do not reach the expected snack bars.
    p.errorText = [](const std::exception_ptr& failure) {
      try {
        std::rethrow_exception(failure);
      } catch (const backend::UserMessageError& e) {
        return e.message();
      } catch (...) {
        return s("Etwas ist schiefgegangen");
      }
    };
    p.push = [this](const QString& route) { routes.append(route); };
    // The room id contains the user id, as in "!dm:@bert:hs", so the recorded route proves which
    // contact was opened.
    p.chat.directRoomIdWith = [](const QString& id) { return std::optional<QString>(s("!dm:") + id); };
    p.chat.push = [this](const QString& route) { routes.append(route); };
    return p;
  }
  // Every call builds a fresh controller over the same fixture state, which lets a test imitate
  // the next start of the app by calling it again.
  std::unique_ptr<ProfileController> make() { return std::make_unique<ProfileController>(parts()); }
  // Writes four bytes, matching the size given to the controller, since the controller looks for a
  // real file when it restores the picture. The file is closed when the local QFile ends, so the
  // content is on disk before the path is used.
  QString writePicture(const char* name) {
    const QString path = dir.filePath(s(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG");
    return path;
  }

  // The expected texts in this class are German, so the language is fixed for the fixture's whole
  // life.
  diz::testing::LanguageScope german{ui::AppLanguage::german};
  QTemporaryDir dir;
  std::shared_ptr<backend::PreferencesStore> preferences;
  std::optional<QString> ownId = kOwn;
  std::optional<DizUser> mirrored;
  std::optional<DizUser> server = user("@anna:hs", "Anna", "mxc://hs/anna");
  // A gate pointer that stays null means the part runs through without waiting. The load is then
  // finished when make() returns, which is why most tests check the result straight away.
  CoroutineGate* fetchGate = nullptr;
  bool fetchFails = false;
  QStringList fetchedFor;
  std::optional<QString> storedHandle;
  bool saveFails = false;
  QStringList savedHandles;
  QHash<QString, QList<DizUser>> directory;
  CoroutineGate* searchGate = nullptr;
  bool searchFails = false;
  QStringList searched;
  bool nameFails = false;
  QStringList names;
  std::optional<QUrl> uploadAnswer = QUrl(s("mxc://hs/neu"));
  QStringList uploads;
  QStringList avatars;
  CoroutineGate* badgeGate = nullptr;
  bool verified = false;
  QList<DizUser> contacts;
  int contactLoads = 0;
  people::ContactChanges changes;
  std::map<QString, Json> accountData;
  // The real service runs over a plain map: an asynchronous read, an asynchronous write and an
  // immediate read. A refused write throws before the map is touched, so the former content
  // survives. The lambdas look at the map and at accountWriteFails when called, so tests can
  // change both later.
  people::ContactCodeService codes{people::ContactCodeService::AccountData{
      [this](QString type) -> QCoro::Task<std::optional<Json>> {
        const auto it = accountData.find(type);
        co_return it == accountData.end() ? std::optional<Json>() : std::optional<Json>(it->second);
      },
      [this](QString type, Json content) -> QCoro::Task<void> {
        if (accountWriteFails) throw std::runtime_error("write refused");
        accountData[type] = std::move(content);
        co_return;
      },
      [this](const QString& type) -> std::optional<Json> {
        const auto it = accountData.find(type);
        return it == accountData.end() ? std::optional<Json>() : std::optional<Json>(it->second);
      }}};
  bool accountWriteFails = false;
  bool passwordFails = false;
  QStringList passwords;
  int signOuts = 0;
  QStringList snacks;
  QStringList errorSnacks;
  QStringList routes;
};

// Two gates split the start into three observable moments: only the mirror, then the server's
// profile, then the badge. The mirror's name differs from the server's, so the test can tell which
// of them is shown.
TEST_F(ProfileControllerTest, TheMirrorShowsAtOnceThenTheServerAndTheBadgeWhenItsAnswerCame) {
  mirrored = user("@anna:hs", "Anna im Spiegel");
  CoroutineGate fetch;
  CoroutineGate badge;
  fetchGate = &fetch;
  badgeGate = &badge;
  verified = true;
  contacts = {user("@bert:hs", "Bert"), user("@carl:hs"), user("@dora:hs", "Dora")};
  const std::unique_ptr<ProfileController> profile = make();
  EXPECT_EQ(profile->view(), 2) << "the mirror's profile shows while the server is asked";
  EXPECT_EQ(profile->shownName(), s("Anna im Spiegel"));
  EXPECT_FALSE(profile->verified());
  EXPECT_EQ(fetchedFor, QStringList{kOwn});
  // Opening the gate continues the waiting coroutine within this call, so the next line already
  // sees the server's profile without an event loop turning.
  fetch.open();
  EXPECT_EQ(profile->shownName(), s("Anna"));
  EXPECT_EQ(profile->avatarUrl(), s("mxc://hs/anna"));
  EXPECT_EQ(profile->handleLine(), s("@Anna")) << "no stored handle: the display name";
  EXPECT_FALSE(profile->verified()) << "only once the answer came";
  badge.open();
  EXPECT_TRUE(profile->verified());
  EXPECT_EQ(profile->contactsTitle(), s("Kontakte (3)"));
  EXPECT_EQ(profile->contacts()->count(), 3);
}

// Each row varies the server's profile and the stored handle. With "sport.club" stored, the handle
// line is "@sport.club" although the name is "Anna"; without a name or even a profile, both fall
// back to the id, giving "anna" and "@anna".
TEST_F(ProfileControllerTest, TheNameAndTheHandleLineFallBackWhenTheServerGivesNothing) {
  const struct {
    const char* name;
    std::optional<DizUser> server;
    std::optional<QString> stored;
    const char* shownName;
    const char* handleLine;
  } cases[] = {
      {"a stored handle", user("@anna:hs", "Anna"), s("sport.club"), "Anna", "@sport.club"},
      {"no handle", user("@anna:hs", "Anna B."), std::nullopt, "Anna B.", "@Anna B."},
      {"no name", user("@anna:hs"), std::nullopt, "anna", "@anna"},
      {"no profile at all", std::nullopt, std::nullopt, "anna", "@anna"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server = c.server;
    storedHandle = c.stored;
    const std::unique_ptr<ProfileController> profile = make();
    EXPECT_EQ(profile->view(), 2);
    EXPECT_EQ(profile->shownName(), s(c.shownName));
    EXPECT_EQ(profile->handleLine(), s(c.handleLine));
    EXPECT_EQ(profile->contactsTitle(), s("Kontakte")) << "no number without contacts";
    if (!c.server) {
      EXPECT_TRUE(profile->avatarUrl().isEmpty()) << "and no picture";
    }
  }
}

// The error view needs both a failed load and nothing to show. The first controller has no
// mirrored profile and lands in view 1, and a retry with the failure gone moves the same
// controller to view 2.
TEST_F(ProfileControllerTest, AFailedLoadWithoutAProfileShowsTheErrorUntilTheRetryLoads) {
  fetchFails = true;
  const std::unique_ptr<ProfileController> profile = make();
  EXPECT_EQ(profile->view(), 1);
  EXPECT_EQ(profile->error(), s("Etwas ist schiefgegangen"));
  fetchFails = false;
  profile->retry();
  EXPECT_EQ(profile->view(), 2);
  EXPECT_EQ(profile->shownName(), s("Anna"));

  // With the mirror's profile shown a failure changes nothing.
  mirrored = user("@anna:hs", "Anna im Spiegel");
  fetchFails = true;
  const std::unique_ptr<ProfileController> second = make();
  EXPECT_EQ(second->view(), 2);
  EXPECT_EQ(second->shownName(), s("Anna im Spiegel"));
}

// One controller goes through a blank name, a refused one and a saved one. The editor closes only
// on the save that worked or on cancelling, so the user's text is not lost to a failure.
TEST_F(ProfileControllerTest, TheDisplayNameIsSavedTrimmedAndABlankOneIsNot) {
  const std::unique_ptr<ProfileController> profile = make();
  profile->startEditingName();
  EXPECT_TRUE(profile->editingName());
  EXPECT_EQ(profile->nameDraft(), s("Anna")) << "the editor starts with the name shown";
  profile->setNameDraft(s("   "));
  runTask(profile->runSaveDisplayName());
  EXPECT_TRUE(names.isEmpty());
  EXPECT_TRUE(profile->editingName()) << "blanks are not saved";

  nameFails = true;
  profile->setNameDraft(s("  Anna Berg "));
  runTask(profile->runSaveDisplayName());
  EXPECT_EQ(errorSnacks, QStringList{s("Name abgelehnt")});
  EXPECT_TRUE(profile->editingName());
  EXPECT_EQ(profile->shownName(), s("Anna"));

  nameFails = false;
  // The server's profile is changed by hand because the setDisplayName part only records.
  // Otherwise the reload after the save would bring back "Anna".
  server = user("@anna:hs", "Anna Berg", "mxc://hs/anna");
  runTask(profile->runSaveDisplayName());
  EXPECT_EQ(names, QStringList{s("Anna Berg")});
  EXPECT_FALSE(profile->editingName());
  EXPECT_EQ(profile->shownName(), s("Anna Berg"));
  EXPECT_EQ(profile->avatarUrl(), s("mxc://hs/anna")) << "the picture stays";
  // One load came from make() and one from the successful save; the blank and the refused attempt
  // did not load anything.
  EXPECT_EQ(fetchedFor.size(), 2) << "and the profile is loaded again";

  profile->startEditingName();
  profile->setNameDraft(s("Weg"));
  profile->cancelEditingName();
  EXPECT_FALSE(profile->editingName());
  EXPECT_EQ(profile->nameDraft(), s("Weg")) << "cancelling leaves the editor's text";
}

// Covers three ways to a verdict. " Sport.Club_7 " is searched as "sport.club_7" and found only on
// the own account, so it is available; "vergeben" matches another account's "Vergeben" despite the
// capital; "ab" and "a-b" fail the rule. For "egal" the search throws, and the handle still counts
// as available.
TEST_F(ProfileControllerTest, TheHandleCheckTellsTheRuleTheDirectoryAndAFailure) {
  directory.insert(s("sport.club_7"), {user("@anna:hs", "sport.club_7")});
  directory.insert(s("vergeben"), {user("@bert:hs", "Vergeben")});
  const struct {
    const char* typed;
    const char* message;
    std::optional<bool> available;
    bool failing;
  } cases[] = {
      {" Sport.Club_7 ", "Handle ist verfügbar", true, false},
      {"vergeben", "Dieser Handle ist bereits vergeben", false, false},
      {"frei", "Handle ist verfügbar", true, false},
      {"ab", "Mindestens 3 Zeichen", false, false},
      {"a-b", "Nur Kleinbuchstaben, Zahlen, Punkte und Unterstriche", false, false},
      {"egal", "Handle ist verfügbar", true, true},
  };
  const std::unique_ptr<ProfileController> profile = make();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    searchFails = c.failing;
    // The dialog is opened again for each case, so the draft of the previous one is replaced
    // before the new text is typed.
    profile->editHandle();
    profile->setHandleDraft(s(c.typed));
    runTask(profile->runCheckHandle());
    EXPECT_EQ(profile->handleMessage(), s(c.message));
    EXPECT_EQ(profile->handleCheck().available, c.available);
    EXPECT_FALSE(profile->handleChecking());
  }
  // "egal" is in the list because the term is recorded before the search fails. "ab" and "a-b" are
  // missing, which proves that the rule is applied before the directory is asked.
  EXPECT_EQ(searched, (QStringList{s("sport.club_7"), s("vergeben"), s("frei"), s("egal")}))
      << "the rule's refusals ask nobody";
}

TEST_F(ProfileControllerTest, WhileTheCheckRunsItSaysSoAndAnEditRemovesTheVerdict) {
  CoroutineGate search;
  searchGate = &search;
  const std::unique_ptr<ProfileController> profile = make();
  QSignalSpy opened(profile.get(), &ProfileController::handleDialogRequested);
  profile->editHandle();
  EXPECT_EQ(opened.count(), 1);
  EXPECT_EQ(profile->handleDraft(), s("Anna")) << "preset to the handle shown";
  profile->setHandleDraft(s("neuer.name"));
  // checkHandle() starts the check and returns while the gate holds the search, so the running
  // state can be looked at. The other tests run the awaitable runCheckHandle() to its end instead.
  profile->checkHandle();
  EXPECT_TRUE(profile->handleChecking());
  EXPECT_EQ(profile->handleMessage(), s("Prüfe Verfügbarkeit..."));
  EXPECT_FALSE(profile->handleAvailable());
  search.open();
  EXPECT_TRUE(profile->handleAvailable());
  profile->setHandleDraft(s("neuer.name2"));
  EXPECT_TRUE(profile->handleMessage().isEmpty()) << "an edit removes the message";
  EXPECT_FALSE(profile->handleAvailable()) << "and the save button with it";
  // The save is called directly, past the button, to show that the controller itself refuses a
  // draft whose verdict was removed by the edit.
  runTask(profile->runSaveHandle());
  EXPECT_TRUE(savedHandles.isEmpty()) << "nothing is saved unchecked";
}

// The draft is checked once and saved twice. The failed save leaves the verdict in place, so the
// second attempt works without another check.
TEST_F(ProfileControllerTest, SavingTheHandleClosesTheDialogAndAFailureKeepsItOpen) {
  const std::unique_ptr<ProfileController> profile = make();
  QSignalSpy closed(profile.get(), &ProfileController::handleDialogClosed);
  profile->editHandle();
  profile->setHandleDraft(s(" Sport.Club_7 "));
  runTask(profile->runCheckHandle());
  ASSERT_TRUE(profile->handleAvailable());

  saveFails = true;
  runTask(profile->runSaveHandle());
  EXPECT_EQ(closed.count(), 0);
  EXPECT_EQ(errorSnacks, QStringList{s("Speichern abgelehnt")});

  saveFails = false;
  runTask(profile->runSaveHandle());
  EXPECT_EQ(savedHandles, QStringList{s("sport.club_7")}) << "trimmed and lower-cased";
  EXPECT_EQ(closed.count(), 1);
  // The line now comes from the stored handle; before the save it was made from the display name.
  EXPECT_EQ(profile->handleLine(), s("@sport.club_7"));
  EXPECT_EQ(snacks, QStringList{s("Handle gespeichert")});
}

// Follows the picture through an accepted upload, a refused one, two restarts with different
// accounts and the loss of its file. The picture on this device and the one on the server are
// separate: the first is kept even when the second fails.
TEST_F(ProfileControllerTest, APickedPictureShowsAtOnceIsKeptForTheAccountAndARefusalSaysSo) {
  const std::unique_ptr<ProfileController> profile = make();
  const QString png = writePicture("a.png");
  // The upload is named "avatar" plus an ending instead of "a.png", so the name of the file on the
  // user's device is not sent.
  runTask(profile->runChangeAvatar(QByteArray("\x89PNG", 4), s("image/png"), png));
  EXPECT_EQ(profile->localAvatarPath(), png);
  EXPECT_EQ(uploads, QStringList{s("avatar.png image/png 4")});
  EXPECT_EQ(avatars, QStringList{s("mxc://hs/neu")});
  EXPECT_TRUE(errorSnacks.isEmpty());
  EXPECT_TRUE(snacks.isEmpty()) << "no notice on success";
  EXPECT_EQ(preferences->getString(ProfileController::localAvatarKey(kOwn)), png);
  EXPECT_FALSE(preferences->contains(s("localAvatarPath"))) << "never the device-wide key";

  // From here the upload gives no address. There is then nothing to set as the avatar, so the list
  // of set avatars stays at one entry.
  uploadAnswer.reset();
  const QString jpg = writePicture("b.jpg");
  runTask(profile->runChangeAvatar(QByteArray("jpeg"), s("image/jpeg"), jpg));
  EXPECT_EQ(uploads.last(), s("avatar.jpg image/jpeg 4"));
  EXPECT_EQ(avatars.size(), 1) << "nothing set after the refusal";
  EXPECT_EQ(errorSnacks, QStringList{s("Fehler beim Hochladen: Der Server hat das Bild nicht angenommen.")});
  EXPECT_EQ(profile->localAvatarPath(), jpg) << "the picked picture still shows";
  EXPECT_EQ(preferences->getString(ProfileController::localAvatarKey(kOwn)), jpg);

  // The next start shows it again while its file is there; another account does not.
  EXPECT_EQ(make()->localAvatarPath(), jpg);
  // The key is built from the own user id, so a controller made for another account finds no entry
  // although the file and the preferences are unchanged.
  ownId = s("@bert:hs");
  EXPECT_EQ(make()->localAvatarPath(), std::nullopt) << "the picture is the account's, not the device's";
  ownId = kOwn;
  // With the file removed, the next controller does two things: it shows no picture, and it
  // deletes the stored path, so later starts do not look for it again.
  ASSERT_TRUE(QFile::remove(jpg));
  EXPECT_EQ(make()->localAvatarPath(), std::nullopt);
  EXPECT_FALSE(preferences->contains(ProfileController::localAvatarKey(kOwn))) << "a gone file's key goes";
}

// The table fixes the order of the checks. "Ab1" against "xyz" is both too short and different,
// and the length is reported; "Ab1defg" has the needed kinds of characters but only seven of them;
// the mismatch is reported only for a password that is good in itself.
TEST_F(ProfileControllerTest, ThePasswordDialogClosesOnlyForAGoodNewPasswordAndTheChangeSaysHowItWent) {
  const struct {
    const char* next;
    const char* confirmation;
    const char* refusal;
  } refusals[] = {
      {"abcdefgh", "abcdefgh", "Passwort braucht Groß-, Kleinbuchstaben und eine Ziffer"},
      {"Ab1defg", "Ab1defg", "Passwort muss mindestens 8 Zeichen lang sein"},
      {"Ab1", "xyz", "Passwort muss mindestens 8 Zeichen lang sein"},
      {"Abcdefg1", "Abcdefg2", "Passwörter stimmen nicht überein"},
  };
  const std::unique_ptr<ProfileController> profile = make();
  QSignalSpy asked(profile.get(), &ProfileController::passwordDialogRequested);
  QSignalSpy closed(profile.get(), &ProfileController::passwordDialogClosed);
  profile->changePassword();
  ASSERT_EQ(asked.count(), 1);
  for (const auto& c : refusals) {
    // submitPasswords() returns the refusal for the dialog to show and an empty text when it
    // accepts. A refusal neither closes the dialog nor starts a change.
    EXPECT_EQ(profile->submitPasswords(s("alt"), s(c.next), s(c.confirmation)), s(c.refusal)) << c.next;
  }
  EXPECT_EQ(closed.count(), 0);
  EXPECT_TRUE(passwords.isEmpty());
  // An empty current password does not stop the change.
  EXPECT_EQ(profile->submitPasswords(QString(), s("Abcdefg1"), s("Abcdefg1")), QString());
  EXPECT_EQ(closed.count(), 1);
  EXPECT_EQ(passwords, QStringList{s("→Abcdefg1")});
  EXPECT_EQ(snacks, QStringList{s("Passwort geändert")});

  // The part now throws "M_FORBIDDEN". The expected snack bar has a fixed sentence of its own, so
  // neither that code nor the general error text is shown.
  passwordFails = true;
  profile->changePassword();
  profile->submitPasswords(s("alt"), s("Abcdefg1"), s("Abcdefg1"));
  EXPECT_EQ(errorSnacks, QStringList{s("Fehler: Passwortänderung fehlgeschlagen")});

  profile->changePassword();
  profile->cancelPasswords();
  // The single entry is the first, successful change. The failed one threw before it could be
  // recorded, and the cancelled one never called the part.
  EXPECT_EQ(passwords.size(), 1) << "cancelled: nothing is sent";
}

// The stored content has the requirement off and one extra key, so the test can tell a merge from
// an overwrite: after the renewal the code is new, "pflicht" is true and "x" is still 1.
TEST_F(ProfileControllerTest, TheRenewedLinkIsRequiredAndTheQrCodeCarriesItAtOnce) {
  accountData[people::kContactCodeType] = Json::parse(R"({"code":"AbCdEfGhJkMn23456789","pflicht":false,"x":1})");
  const std::unique_ptr<ProfileController> profile = make();
  EXPECT_EQ(profile->qrText(), s("https://vynora.app/invite/user/anna?c=") + kCode);
  EXPECT_EQ(profile->shareText(), s("https://vynora.app/invite/user/anna?c=") + kCode);
  QSignalSpy asked(profile.get(), &ProfileController::renewalDialogRequested);
  // The spy is attached after the load, so it counts only the changes that the renewal causes.
  QSignalSpy redrawn(profile.get(), &ProfileController::changed);

  profile->renewContactLink();
  ASSERT_EQ(asked.count(), 1);
  profile->answerRenewal(false);
  EXPECT_EQ(accountData[people::kContactCodeType]["code"], kCode.toStdString()) << "no: nothing changes";

  profile->renewContactLink();
  profile->answerRenewal(true);
  // The new code is read from the account data rather than from the controller, so the QR text
  // below is compared with what was really stored.
  const std::optional<people::ContactCode> renewed = people::parseContactCode(accountData[people::kContactCodeType]);
  ASSERT_TRUE(renewed.has_value());
  EXPECT_NE(renewed->code, kCode);
  EXPECT_TRUE(renewed->pflicht) << "required, though it was not before";
  EXPECT_EQ(accountData[people::kContactCodeType]["x"], 1) << "the other keys stay";
  EXPECT_GE(redrawn.count(), 1);
  EXPECT_EQ(profile->qrText(), s("https://vynora.app/invite/user/anna?c=") + renewed->code);
  EXPECT_EQ(snacks, QStringList{s("Dein Link ist erneuert. Teile ab jetzt den neuen.")});

  // A refused write leaves the account data alone, and the controller must not show a code that
  // was never stored. The QR text therefore still carries the code of the earlier, successful
  // renewal.
  accountWriteFails = true;
  profile->renewContactLink();
  profile->answerRenewal(true);
  EXPECT_EQ(errorSnacks, QStringList{s("Das Erneuern hat gerade nicht geklappt. Bitte versuche es noch einmal.")});
  EXPECT_EQ(profile->qrText(), s("https://vynora.app/invite/user/anna?c=") + renewed->code) << "the old code stays";
}

// "kurz" is not a valid code and is treated like none. The QR code then falls back to "@anna",
// while sharing still produces a link, only without the c parameter.
TEST_F(ProfileControllerTest, WithoutACodeTheQrCodeShowsTheLocalPartAndSharingStillGivesTheWebLink) {
  accountData[people::kContactCodeType] = Json::parse(R"({"code":"kurz"})");
  const std::unique_ptr<ProfileController> profile = make();
  EXPECT_EQ(profile->qrText(), s("@anna"));
  EXPECT_EQ(profile->shareText(), s("https://vynora.app/invite/user/anna"));
}

// The list is empty at first; filling it changes nothing until the change signal is sent. The
// controller then loads again and the title gains its number.
TEST_F(ProfileControllerTest, ContactsFollowTheirChangesAndOpenTheirChat) {
  const std::unique_ptr<ProfileController> profile = make();
  EXPECT_EQ(profile->contactsTitle(), s("Kontakte"));
  contacts = {user("@bert:hs", "Bert")};
  emit changes.changed();
  EXPECT_EQ(profile->contactsTitle(), s("Kontakte (1)"));
  profile->openContact(s("@bert:hs"));
  EXPECT_EQ(routes, QStringList{contacts::chatRoute(s("!dm:@bert:hs"))}) << "its direct chat";
  profile->manageContacts();
  EXPECT_EQ(routes.last(), s("/contacts"));
}

// confirmSignOut() only asks. The part runs from answerSignOut(true), and after a no the question
// can be asked again.
TEST_F(ProfileControllerTest, TheSignOutRunsOnlyAfterItsYes) {
  const std::unique_ptr<ProfileController> profile = make();
  QSignalSpy asked(profile.get(), &ProfileController::signOutDialogRequested);
  profile->confirmSignOut();
  ASSERT_EQ(asked.count(), 1);
  profile->answerSignOut(false);
  EXPECT_EQ(signOuts, 0);
  profile->confirmSignOut();
  profile->answerSignOut(true);
  EXPECT_EQ(signOuts, 1);
}

// Three things are unfinished when the controller goes: the load behind the gate, the renewal
// question and the sign-out question. Opening the gate afterwards continues the load without its
// owner, which must neither touch the destroyed controller nor report anything.
TEST_F(ProfileControllerTest, AnAnswerAfterTheScreenWentChangesNothing) {
  CoroutineGate fetch;
  fetchGate = &fetch;
  std::unique_ptr<ProfileController> profile = make();
  profile->renewContactLink();
  profile->confirmSignOut();
  profile.reset();
  fetch.open();
  EXPECT_EQ(signOuts, 0) << "an open question ends as a no";
  EXPECT_TRUE(snacks.isEmpty());
}

}  // namespace
}  // namespace diz::profile
