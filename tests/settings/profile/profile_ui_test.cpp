// The profile tab offscreen, without a QML warning: its three views, the profile with and
// without contacts, the name editor, the handle dialog through its check, the password dialog's
// refusal, and the renewal and sign-out questions with their answers reaching the controller.

#include "coroutine_gate.h"
#include "profile_users.h"
#include "qml_fixture.h"
#include "settings/profile/profile_controller.h"
#include "shots.h"
#include "test_text.h"
#include "window_input.h"

#include <QQmlEngineExtensionPlugin>

#include "app_plugin_import.h"

namespace diz::profile {
namespace {

using backend::DizUser;
using diz::testing::CoroutineGate;
using testing::user;

// The controller gets parts that answer from the fields at the end of this class, so a test plays
// the backend by setting fields. The lambdas read them when they are called and not when the parts
// are built: a change made in mid-test counts from the next call on.
class ProfileScreenUi : public diz::testing::QmlFixture {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    ProfileController::setPartsSource([this] {
      ProfileParts parts;
      parts.ownUserId = [] { return std::optional<QString>(s("@anna:vynora.app")); };
      parts.profileFromMirror = [] { return std::optional<DizUser>(); };
      parts.fetchProfile = [this](QString) -> QCoro::Task<std::optional<DizUser>> {
        // The gate pointer is looked at as the task starts, and null lets it run straight through.
        // The failure flag is read after the gate, so the fetch in the loading test is first held
        // and then fails.
        if (fetchGate) co_await fetchGate->wait();
        if (fetchFails) throw std::runtime_error("weg");
        co_return user("@anna:vynora.app", "Anna Berg");
      };
      parts.storedHandle = [this] { return handle; };
      parts.saveHandle = [this](QString saved) -> QCoro::Task<void> {
        // Writes the field that storedHandle reads, so a saved handle is what the next read
        // answers.
        handle = saved;
        co_return;
      };
      parts.searchUsers = [this](QString) -> QCoro::Task<QList<DizUser>> {
        if (searchGate) co_await searchGate->wait();
        // An empty answer means nobody holds the handle searched for, which the dialog reports as
        // available.
        co_return QList<DizUser>{};
      };
      parts.setDisplayName = [](QString) -> QCoro::Task<void> { co_return; };
      parts.ownVerified = []() -> QCoro::Task<bool> { co_return true; };
      parts.loadContacts = [this]() -> QCoro::Task<QList<DizUser>> {
        QList<DizUser> copy = contacts;
        co_return copy;
      };
      // Points at the fixture's own object, so a test announces new contacts by emitting changed()
      // itself.
      parts.contactChanges = &changes;
      parts.contactCode = [] { return std::optional<QString>(s("AbCdEfGhJkMn23456789")); };
      parts.changePassword = [this](QString, QString next) -> QCoro::Task<void> {
        // The second argument is recorded and the first one ignored, so the tests can count the
        // calls and see what was set, but not what came first.
        passwords.append(next);
        co_return;
      };
      parts.signOut = [this]() -> QCoro::Task<void> {
        // Counted before the gate: signOuts is already 1 while a held sign-out is still under way,
        // so the count alone does not say that it has ended.
        ++signOuts;
        if (signOutGate) co_await signOutGate->wait();
      };
      parts.shortUserId = [](const QString& id) { return id.section(QLatin1Char(':'), 0, 0); };
      // For "@anna:vynora.app" the part before the colon is "@anna", and mid(1) drops the sign to
      // leave "anna", the name the invitation link carries.
      parts.shortUserName = [](const QString& id) { return id.section(QLatin1Char(':'), 0, 0).mid(1); };
      parts.webHost = [] { return s("vynora.app"); };
      parts.snackBar = [this](const QString& text) { snacks.append(text); };
      // Plain and error messages share one list, so an empty list rules out both and an exact
      // comparison also catches an unexpected error.
      parts.errorSnackBar = [this](const QString& text) { snacks.append(text); };
      parts.push = [this](const QString& route) { routes.append(route); };
      // The chat parts carry a push of their own; both write to routes.
      parts.chat.push = [this](const QString& route) { routes.append(route); };
      return parts;
    });
  }
  void TearDown() override {
    // The source captured this, so it is replaced by an empty one before the fixture is destroyed.
    ProfileController::setPartsSource({});
    QmlFixture::TearDown();
  }

  // Loads the screen and returns once it has taken the window's new width, since positions read or
  // clicked before that could still shift. It returns null if the screen did not load, so callers
  // assert on it. Fields meant for the first load, such as fetchGate or contacts, have to be set
  // before this call.
  QQuickItem* show() {
    QQuickItem* screen =
        showElement("import Vynora.Profile", "ProfileScreen { anchors.fill: parent }", "profileScreen");
    if (!screen) return nullptr;
    m_window->resize(720, 1100);
    // EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(QTest::qWaitFor([&] { return qFuzzyCompare(screen->width(), 720.0); }));
    return screen;
  }
  QQuickItem* find(const char* name) const { return findInWindow(m_window, s(name)); }
  // A missing item and a hidden one both read as false, so a view may either be hidden or not
  // exist at all.
  bool shown(const char* name) const {
    QQuickItem* item = find(name);
    return item && item->isVisible();
  }
  ProfileController* controllerOf(QQuickItem* screen) const {
    return screen->property("controller").value<ProfileController*>();
  }
  // The item of that name in the dialog of that name.
  QQuickItem* inDialog(const char* dialogName, const char* name) const {
    // The search stays inside one dialog because names repeat: the sign-out and the renewal
    // question both have a questionCancel and a questionConfirm.
    QObject* found = dialog(dialogName);
    QQuickItem* item = found ? found->findChild<QQuickItem*>(s(name)) : nullptr;
    if (!item) ADD_FAILURE() << name << " is not in " << dialogName;
    // The failure is already recorded, so the window's content item stands in and the caller can
    // go on without a null check.
    return item ? item : m_window->contentItem();
  }
  // The dialog has to exist and be invisible, so a wrong name is not taken for a closed dialog. A
  // Qt Quick popup stays visible until its exit transition is over, which makes this a later
  // moment than opened turning false.
  bool dialogGone(const char* name) const {
    QObject* found = dialog(name);
    return found && !found->property("visible").toBool();
  }
  // Whether the dialog of that name is open.
  bool opened(const char* name) const {
    // A Qt Quick popup counts as opened when its enter transition has finished, so waiting for
    // this keeps the next click from hitting a dialog that is still moving. A missing dialog reads
    // as false.
    for (QObject* root : m_engine->rootObjects()) {
      if (QObject* dialog = root->findChild<QObject*>(s(name))) return dialog->property("opened").toBool();
    }
    return false;
  }
  // A popup is a QObject and not an item, so it is looked for by object name below the engine's
  // root objects. The first match is taken.
  QObject* dialog(const char* name) const {
    for (QObject* root : m_engine->rootObjects()) {
      if (QObject* found = root->findChild<QObject*>(s(name))) return found;
    }
    return nullptr;
  }
  int visibleContacts() const {
    int count = 0;
    // Tiles that exist but are hidden do not count; each visible one adds true as 1.
    for (QQuickItem* tile : findItems(m_window->contentItem(), s("profileContact"))) count += tile->isVisible();
    return count;
  }

  // The gates are borrowed and live on the stack of the test that sets them. The test opens its
  // gate before it returns, so that no task is left waiting on a destroyed object.
  CoroutineGate* fetchGate = nullptr;
  CoroutineGate* searchGate = nullptr;
  CoroutineGate* signOutGate = nullptr;
  bool fetchFails = false;
  std::optional<QString> handle = s("anna.berg");
  QList<DizUser> contacts;
  people::ContactChanges changes;
  QStringList passwords;
  int signOuts = 0;
  QStringList snacks;
  QStringList routes;
};

TEST_F(ProfileScreenUi, TheLoadingAndErrorViewsComeBeforeTheProfile) {
  CoroutineGate fetch;
  fetchGate = &fetch;
  // Held and failing together, one fetch passes through two views: loading while the gate is shut,
  // the error once it opens.
  fetchFails = true;
  QQuickItem* screen = show();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(shown("profileLoading"));
  EXPECT_FALSE(shown("profileView"));
  fetch.open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("profileError"); }));
  // Both are cleared before the retry is pressed, because the new fetch reads them as it runs and
  // would otherwise fail again.
  fetchGate = nullptr;
  fetchFails = false;
  click(m_window, find("profileRetry"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("profileView"); }));
  EXPECT_EQ(textOf(find("shownName")), s("Anna Berg"));
}

TEST_F(ProfileScreenUi, TheProfileWithItsContactsAndWithout) {
  // Set before show(), so that the first load already finds both.
  contacts = {user("@bert:vynora.app", "Bert Adler"), user("@carla:vynora.app", "Carla Stein")};
  QQuickItem* screen = show();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("profileView"); }));
  EXPECT_EQ(textOf(find("shownName")), s("Anna Berg"));
  EXPECT_EQ(textOf(find("handleLine")), s("@anna.berg"));
  EXPECT_TRUE(shown("ownVerifiedBadge")) << "the answer came as true";
  // The link joins webHost, the user name without its sign and server, and the contact code as the
  // parameter c.
  EXPECT_EQ(find("profileQr")->property("text").toString(),
            s("https://vynora.app/invite/user/anna?c=AbCdEfGhJkMn23456789"));
  EXPECT_EQ(textOf(find("contactsTitle")), s("Kontakte (2)"));
  EXPECT_EQ(visibleContacts(), 2);
  EXPECT_TRUE(shown("manageContacts"));
  saveShot(m_window, s("profile_with_contacts"));
  click(m_window, find("manageContacts"));
  EXPECT_EQ(routes, QStringList{s("/contacts")});

  contacts.clear();
  // The list alone tells the controller nothing; the signal makes it load again. With no contacts
  // the title drops its number instead of showing "(0)".
  emit changes.changed();
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("contactsTitle")) == s("Kontakte"); }));
  EXPECT_EQ(visibleContacts(), 0);
  saveShot(m_window, s("profile_without_contacts"));
}

TEST_F(ProfileScreenUi, SharingOpensTheSharePanelBelowItsButtonWithTheWebLink) {
  QQuickItem* screen = show();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("profileView"); }));
  QQuickItem* button = find("shareProfile");
  click(m_window, button);
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened("sharePanel"); }));
  EXPECT_EQ(textOf(inDialog("sharePanel", "shareText")),
            s("https://vynora.app/invite/user/anna?c=AbCdEfGhJkMn23456789"));
  QObject* panel = dialog("sharePanel");
  // The button's lower edge is mapped to scene coordinates, because its own y is relative to its
  // parent and could not be compared with the panel's.
  const qreal buttonBottom = button->mapToScene(QPointF(0, button->height())).y();
  EXPECT_GE(panel->property("y").toReal(), buttonBottom) << "anchored below the button that asked";
  EXPECT_EQ(textOf(inDialog("sharePanel", "shareCopy")), s("Link kopieren"));
}

TEST_F(ProfileScreenUi, TheNameEditorReplacesTheRowAndCancelBringsItBack) {
  QQuickItem* screen = show();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("profileView"); }));
  // The row itself is the button that opens the editor, and the two take each other's place: the
  // row is hidden while the field shows the current name.
  click(m_window, find("nameRow"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("nameEditor"); }));
  EXPECT_FALSE(shown("nameRow"));
  EXPECT_FALSE(shown("ownVerifiedBadge")) << "never while editing";
  EXPECT_EQ(textOf(find("nameField")), s("Anna Berg"));
  click(m_window, find("nameCancel"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("nameRow"); }));
}

TEST_F(ProfileScreenUi, TheHandleDialogChecksThenOffersToSaveAndAnEditTakesThatBack) {
  CoroutineGate search;
  // Set after construction but before the check is pressed; the held search keeps the spinner on
  // screen long enough to be seen.
  searchGate = &search;
  QQuickItem* screen = show();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("profileView"); }));
  click(m_window, find("handleRow"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened("handleDialog"); }));
  EXPECT_EQ(textOf(find("handleField")), s("anna.berg"));
  EXPECT_FALSE(shown("handleMessageRow"));
  // The draft is set through the controller and not typed. Its capitals matter: what is saved
  // further down comes out in lower case.
  controllerOf(screen)->setHandleDraft(s("Sport.Club_7"));
  click(m_window, find("handleCheck"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("handleSpinner"); }));
  EXPECT_FALSE(find("handleCheck")->isEnabled()) << "disabled while checking";
  search.open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("handleSave"); }));
  EXPECT_FALSE(shown("handleCheck"));
  EXPECT_EQ(textOf(find("handleMessage")), s("Handle ist verfügbar"));
  EXPECT_TRUE(shown("handleVerdictIcon"));
  saveShot(m_window, s("handle_dialog"));
  // A verdict holds for the text that was checked. One changed character withdraws the message and
  // the save button, otherwise a handle nobody had looked up could be saved.
  controllerOf(screen)->setHandleDraft(s("Sport.Club_8"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("handleMessageRow"); }));
  EXPECT_TRUE(shown("handleCheck"));
  EXPECT_FALSE(shown("handleSave"));
  searchGate = nullptr;
  click(m_window, find("handleCheck"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("handleSave"); }));
  click(m_window, find("handleSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !opened("handleDialog"); }));
  // "Sport.Club_8" was saved as "sport.club_8", and the line on the profile reads it back with the
  // sign in front.
  EXPECT_EQ(textOf(find("handleLine")), s("@sport.club_8"));
  EXPECT_EQ(snacks, QStringList{s("Handle gespeichert")});
}

TEST_F(ProfileScreenUi, ThePasswordDialogShowsItsRefusalAndClosesForAGoodPassword) {
  QQuickItem* screen = show();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("profileView"); }));
  click(m_window, find("changePasswordRow"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened("passwordDialog"); }));
  ASSERT_TRUE(diz::testing::typeThrough(m_window, find("newPassword"), s("Abcdefg1")));
  // Differs from the first field in its last character alone, so the refusal is about the mismatch
  // and not about the password's form.
  ASSERT_TRUE(diz::testing::typeThrough(m_window, find("confirmPassword"), s("Abcdefg2")));
  click(m_window, find("passwordSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("passwordRefusal"); }));
  EXPECT_EQ(textOf(find("passwordRefusal")), s("Passwörter stimmen nicht überein"));
  EXPECT_TRUE(opened("passwordDialog")) << "it stays open";
  // Just the confirmation is typed again: the new password has kept its text through the refusal.
  ASSERT_TRUE(diz::testing::typeThrough(m_window, find("confirmPassword"), s("Abcdefg1")));
  click(m_window, find("passwordSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogGone("passwordDialog"); }));
  // A single entry shows that the refused attempt did not reach changePassword.
  EXPECT_EQ(passwords, QStringList{s("Abcdefg1")});
  EXPECT_EQ(snacks, QStringList{s("Passwort geändert")});
  EXPECT_TRUE(textOf(inDialog("passwordDialog", "newPassword")).isEmpty()) << "the fields are emptied as it closes";
}

TEST_F(ProfileScreenUi, TheSignOutAndRenewalQuestionsAnswerTheController) {
  QQuickItem* screen = show();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("profileView"); }));
  click(m_window, find("signOut"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened("signOutDialog"); }));
  EXPECT_EQ(dialog("signOutDialog")->property("title").toString(), s("Abmelden"));
  click(m_window, inDialog("signOutDialog", "questionCancel"));
  // Waits for the dialog to be gone and not merely closing, since the next click goes to the page
  // beneath it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogGone("signOutDialog"); }));
  // Cancelling must not reach the signOut part; the same question confirmed below raises the count
  // to 1.
  EXPECT_EQ(signOuts, 0);
  click(m_window, find("signOut"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened("signOutDialog"); }));
  click(m_window, inDialog("signOutDialog", "questionConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return signOuts == 1; }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogGone("signOutDialog"); }));

  click(m_window, find("renewLink"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened("renewalDialog"); }));
  EXPECT_EQ(dialog("renewalDialog")->property("title").toString(), s("Link erneuern?"));
  EXPECT_EQ(textOf(inDialog("renewalDialog", "questionConfirm")), s("Link erneuern"));
  click(m_window, inDialog("renewalDialog", "questionCancel"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogGone("renewalDialog"); }));
  EXPECT_TRUE(snacks.isEmpty()) << "cancelled: nothing renewed";
}

// While the account finishes its last writes the sign-out shows it runs and takes no second press.
TEST_F(ProfileScreenUi, TheSignOutButtonShowsTheSignOutUnderWay) {
  QQuickItem* screen = show();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("profileView"); }));
  // On the stack, so the test opens it and waits for the button to recover before it returns.
  CoroutineGate finishing;
  signOutGate = &finishing;
  QQuickItem* button = find("signOut");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(textOf(button), s("Abmelden"));
  click(m_window, button);
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened("signOutDialog"); }));
  click(m_window, inDialog("signOutDialog", "questionConfirm"));
  // The task has reached the gate by now, so the text, the disabled button and signingOut() are
  // checked while the sign-out is certainly unfinished.
  ASSERT_TRUE(QTest::qWaitFor([&] { return finishing.isWaiting(); }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(button) == s("Abmeldung läuft …"); }))
      << textOf(button).toStdString();
  EXPECT_FALSE(button->isEnabled());
  EXPECT_TRUE(controllerOf(screen)->signingOut());

  finishing.open();
  signOutGate = nullptr;
  // The signOut part here merely returns and the screen stays, so the button has to become usable
  // again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(button) == s("Abmelden"); })) << textOf(button).toStdString();
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(signOuts, 1);
}

}  // namespace
}  // namespace diz::profile
