// The shell's screen parts offscreen, without a QML warning: the call overlay, the question
// before joining a space, the file drop zone fed real "text/uri-list" drags, the welcome slides
// and the app root over a real shell.

#include "app/shell/app_shell.h"
#include "app/shell/call_overlay.h"
#include "app/shell/call_provider.h"
#include "app/shell/join_prompt.h"
#include "app/shell/onboarding_controller.h"
#include "app/shell/shell_composition.h"
#include "app/start/app_lifecycle.h"
#include "app/start/app_settings_controller.h"
#include "backend/base/detached_task.h"
#include "backend/storage/preferences_store.h"
#include "elements/file_drop_handler.h"
#include "fake_call_source.h"
#include "language_scope.h"
#include "notifications/reception_status.h"
#include "qml_fixture.h"
#include "ui/i18n.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QQmlEngineExtensionPlugin>
#include <QRawFont>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <array>
#include <memory>
#include <vector>
#include "app_plugin_import.h"
#include "test_text.h"

using diz::app::DizCallStage;
using diz::testing::callRecord;
using diz::testing::FakeCallSource;

namespace {

// Shows parts of the shell in a real window and checks how screen and C++ object act on each
// other. A test builds the objects a screen binds to, passes them to `load` as properties of a
// small QML host, then acts by click, key, drag event or signal and waits until the other side has
// followed. The objects belong to `kept`, which TearDown empties after the engine and newest
// first, so an object may hold a pointer to one made before it. The drop-zone fixture adds files
// on disk and hand-made drag events to the same base.
class ShellParts : public diz::testing::QmlFixture {
 protected:
  // GoogleTest builds a new fixture for each test, so preferences and dropped files of one test
  // can't leak into the next. The directory is removed with the fixture.
  QTemporaryDir dir;
  // What the screens bind to outlives the engine, so that no binding sees it go.
  std::vector<std::unique_ptr<QObject>> kept;

  // Builds a T and gives it to `kept`; T has to derive from QObject. The reference stays good
  // while the vector grows, because the vector moves the pointers and not the objects.
  template <class T, class... Args>
  T& keep(Args&&... args) {
    kept.push_back(std::make_unique<T>(std::forward<Args>(args)...));
    return static_cast<T&>(*kept.back());
  }
  // Pops from the back because a vector's own clearing promises no order. In the call test the
  // provider and the overlay go before the source they were given a pointer to.
  void TearDown() override {
    m_engine.reset();
    while (!kept.empty()) kept.pop_back();
    QmlFixture::TearDown();
  }

  // A window whose content is `body`, with the objects handed in as its required properties.
  QQuickWindow* load(const QByteArray& properties, const QByteArray& body, const QVariantMap& objects) {
    // `body` reaches the objects through the id `host`, as in `host.overlay`. The keys of
    // `objects` must match the declared names: QML doesn't create a component whose required
    // property is left unset, and the tests check for a null window.
    return loadHost(dir.path(), properties, body, objects);
  }
  // Looks the item up anew on each call, so a polling condition also finds an item that is created
  // late.
  QQuickItem* find(QQuickWindow* window, const char* name) { return findInWindow(window, s(name)); }
  // Accepts null, so it can be polled before the item exists. `isVisible` takes hidden parents
  // into account, while `opacity` is the item's own value; a visible item at opacity 0 counts as
  // not shown.
  bool shownOnScreen(QQuickItem* item) { return item && item->isVisible() && item->opacity() > 0; }
};

// Navigation and the provider's parts are left empty, so the answer to the call is read from the
// fake source's `accepted` list.
TEST_F(ShellParts, TheCallOverlayShowsTheCallAndItsAnswer) {
  auto& source = keep<FakeCallSource>();
  auto& overlay = keep<diz::app::CallOverlayState>(&source, diz::app::CallOverlayState::Navigate());
  auto& provider = keep<diz::app::CallProvider>(&source, diz::app::CallProvider::Parts());
  QQuickWindow* window =
      load("required property CallOverlayState overlay\nrequired property CallProvider provider",
           "CallOverlay { anchors.fill: parent; overlay: host.overlay; provider: host.provider }",
           {{s("overlay"), QVariant::fromValue(&overlay)}, {s("provider"), QVariant::fromValue(&provider)}});
  ASSERT_NE(window, nullptr);
  QQuickItem* layer = find(window, "callOverlay");
  ASSERT_NE(layer, nullptr);
  // The layer is there from the start and merely hidden while no call exists.
  EXPECT_FALSE(layer->isVisible());

  diz::app::CallRecord call = callRecord("c1", DizCallStage::ringing);
  // A name that looks like markup has to reach the label character for character.
  call.partnerDisplayName = s("<b>Anna</b>");
  source.current = call;
  // The record is already in `current` when the signals go out, so a slot that reads it finds the
  // new call. Assigning the field tells nobody, hence the signals by hand.
  emit source.callChanged();
  emit source.showCallRequested(call);
  ASSERT_TRUE(QTest::qWaitFor([&] { return layer->isVisible(); }, 5000));
  EXPECT_EQ(textOf(find(window, "incomingCallKind")), s("Eingehender Anruf"));
  EXPECT_EQ(textOf(find(window, "incomingCallName")), s("<b>Anna</b>"));
  QQuickItem* accept = find(window, "incomingCallAcceptButton");
  ASSERT_TRUE(shownOnScreen(accept));
  click(window, accept);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !source.accepted.isEmpty(); }, 5000));
  // One entry with the call's own id: a single click accepts once.
  EXPECT_EQ(source.accepted, QStringList{s("c1")});
  EXPECT_FALSE(layer->isVisible());
}

// Asks twice through the same prompt, first answered by the button and then by the keyboard, which
// also shows that an answered prompt can ask again.
TEST_F(ShellParts, TheJoinQuestionNamesTheSpaceAndOnlyItsButtonJoins) {
  auto& prompt = keep<diz::app::JoinPrompt>();
  QQuickWindow* window =
      load("required property JoinPrompt prompt", "JoinSpaceDialog { anchors.fill: parent; prompt: host.prompt }",
           {{s("prompt"), QVariant::fromValue(&prompt)}});
  ASSERT_NE(window, nullptr);
  // Empty means the question is still open, which keeps "not answered yet" apart from "no".
  std::optional<bool> answer;
  // The coroutine reaches its captures through the lambda object, so `ask` needs a name and must
  // live until the answer is in; a temporary lambda would be gone at the first suspension.
  const auto ask = [&]() -> QCoro::Task<void> { answer = co_await prompt.ask(s("Kegelclub")); };
  diz::backend::startDetached(ask());
  QQuickItem* text = nullptr;
  // The text is searched for in every round, as it may not be there before the question opens.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        text = find(window, "joinSpaceText");
        return shownOnScreen(text);
      },
      5000));
  EXPECT_EQ(textOf(text), s("Möchtest du dem Space „Kegelclub“ beitreten?"));
  QQuickItem* confirm = find(window, "joinSpaceConfirm");
  ASSERT_NE(confirm, nullptr);
  click(window, confirm);
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 5000));
  EXPECT_EQ(answer, std::optional<bool>(true));

  // Escape says no.
  answer.reset();
  // Without the reset above, the wait for the second answer would end at once on the old `true`.
  diz::backend::startDetached(ask());
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownOnScreen(find(window, "joinSpaceText")); }, 5000));
  // The key goes to the window and not to an item, so the open dialog must have the focus to
  // receive it.
  QTest::keyClick(window, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 5000));
  EXPECT_EQ(answer, std::optional<bool>(false));
}

// The dialog also serves this question, with its own sentence and its own label on the confirm
// button. "No" comes first, so the second round asks after a refusal.
TEST_F(ShellParts, TheQuestionBeforeANewChatNamesThePersonAndOnlyItsButtonStartsIt) {
  auto& prompt = keep<diz::app::JoinPrompt>();
  QQuickWindow* window =
      load("required property JoinPrompt prompt", "JoinSpaceDialog { anchors.fill: parent; prompt: host.prompt }",
           {{s("prompt"), QVariant::fromValue(&prompt)}});
  ASSERT_NE(window, nullptr);
  for (const bool yes : {false, true}) {
    // The detached coroutine writes into this round's variable, so the round has to wait for the
    // answer before the variable goes out of scope.
    std::optional<bool> answer;
    const auto ask = [&]() -> QCoro::Task<void> { answer = co_await prompt.askNewChat(s("Anna (@anna:hs)")); };
    diz::backend::startDetached(ask());
    QQuickItem* text = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          text = find(window, "joinSpaceText");
          return shownOnScreen(text);
        },
        5000));
    EXPECT_EQ(textOf(text), s("Möchtest du einen Chat mit „Anna (@anna:hs)“ beginnen?"));
    QQuickItem* confirm = find(window, "joinSpaceConfirm");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(textOf(confirm), s("Chat beginnen"));
    click(window, find(window, yes ? "joinSpaceConfirm" : "joinSpaceCancel"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 5000));
    EXPECT_EQ(answer, std::optional<bool>(yes));
    // The old dialog has to be gone first, or the next round would take its text for the new
    // question.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownOnScreen(find(window, "joinSpaceText")); }, 5000));
  }
}

// A window filled by one drop zone, two files and a folder on disk, and helpers that play a drag.
// The tests call `enter` before `drop` or a leave event, as a real drag would.
class DropZone : public ShellParts {
 protected:
  // `kept` belongs to the base class and so exists before this initialiser runs. TearDown destroys
  // the handler, after which the reference is dead.
  diz::elements::FileDropHandler& handler = keep<diz::elements::FileDropHandler>();
  QQuickWindow* window = nullptr;
  QString first, second, folder;

  // A fatal failure in here makes GoogleTest skip the test body, so the tests can use `window`
  // without checking it.
  void SetUp() override {
    ShellParts::SetUp();
    first = dir.filePath(s("bericht.pdf"));
    second = dir.filePath(s("foto.jpg"));
    folder = dir.filePath(s("ordner"));
    // The files have to exist, since a path with nothing behind it is left out of a drop.
    for (const QString& path : {first, second}) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("x");
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    // The transparent child covers the whole zone, as a screen's content would, so the drag has to
    // work with an item lying in front.
    window = load("required property FileDropHandler handler",
                  "FileDropZone { objectName: \"zone\"; anchors.fill: parent; handler: host.handler\n"
                  " Rectangle { objectName: \"child\"; anchors.fill: parent; color: \"transparent\" } }",
                  {{s("handler"), QVariant::fromValue(&handler)}});
    ASSERT_NE(window, nullptr);
  }

  QPoint centre() const { return QPoint(window->width() / 2, window->height() / 2); }
  // `sendEvent` delivers at once, so the accepted flag is final when it returns. The event keeps a
  // pointer to `data`, not a copy.
  bool enter(const QMimeData& data) {
    QDragEnterEvent event(centre(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
    return event.isAccepted();
  }
  // Qt Quick passes a drop to the item that took the enter event, so without `enter` before it
  // nothing would arrive.
  void drop(const QMimeData& data) {
    QDropEvent event(QPointF(centre()), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
  }
  // The format ends each line with CR LF, the last one too: "a" and "b" become "a\r\nb\r\n".
  static QByteArray uriList(const QStringList& uris) { return uris.join(s("\r\n")).toUtf8() + "\r\n"; }
};

TEST_F(DropZone, DroppedFilesGoToTheScreenInTheirOrderFoldersAndVanishedOnesLeftOut) {
  QSignalSpy dropped(&handler, &diz::elements::FileDropHandler::fileDropped);
  QMimeData data;
  // Six lines, of which two count: the comment, the folder, the missing weg.txt and the web
  // address fall out. foto.jpg stands before bericht.pdf, so sorting by name would be noticed.
  data.setData(s("text/uri-list"), uriList({QUrl::fromLocalFile(second).toString(), s("# a comment"),
                                            QUrl::fromLocalFile(folder).toString(),
                                            QUrl::fromLocalFile(dir.filePath(s("weg.txt"))).toString(),
                                            s("https://example.org/x"), QUrl::fromLocalFile(first).toString()}));
  EXPECT_TRUE(enter(data));
  QQuickItem* hint = find(window, "fileDropHint");
  ASSERT_NE(hint, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return hint->isVisible(); }, 5000));
  EXPECT_EQ(textOf(find(window, "fileDropText")), s("Zum Senden hier ablegen"));

  drop(data);
  // The files arrive as one signal each, hence the wait for the second.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dropped.size() == 2; }, 5000));
  EXPECT_EQ(dropped.at(0).at(0).toString(), second);
  EXPECT_EQ(dropped.at(1).at(0).toString(), first);
  EXPECT_FALSE(hint->isVisible());
}

// A list of the right type is not enough: its one address is no local file, so the drag is refused
// although it also carries text.
TEST_F(DropZone, TextWithoutFilesIsRefusedAndShowsNoHint) {
  QMimeData data;
  data.setText(s("nur Text"));
  data.setData(s("text/uri-list"), uriList({s("https://example.org/seite")}));
  EXPECT_FALSE(enter(data));
  EXPECT_FALSE(find(window, "fileDropHint")->isVisible());
  EXPECT_FALSE(handler.dragging());
}

TEST_F(DropZone, LeavingTheZoneRemovesTheHintAtOnce) {
  QMimeData data;
  data.setData(s("text/uri-list"), uriList({QUrl::fromLocalFile(first).toString()}));
  // Fatal, because leaving proves nothing unless the drag was in the zone.
  ASSERT_TRUE(enter(data));
  ASSERT_TRUE(handler.dragging());
  QDragLeaveEvent leave;
  QCoreApplication::sendEvent(window, &leave);
  EXPECT_FALSE(handler.dragging());
  // `dragging` is off as soon as the event is handled; the visible hint gets time to follow it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !find(window, "fileDropHint")->isVisible(); }, 5000));
}

// The callback parks each file's task, so the test decides when a file is done: the first
// succeeds, the second throws, the third must not start.
TEST_F(DropZone, EachFileWaitsForTheOneBeforeAndAFailureEndsTheDrop) {
  QStringList started;
  std::vector<std::coroutine_handle<>> waiting;
  // Reports "not ready", so each await suspends, and leaves the handle in the list; the task goes
  // on when the test resumes it.
  struct Park {
    std::vector<std::coroutine_handle<>>* into;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { into->push_back(h); }
    void await_resume() const noexcept {}
  };
  // `path` is taken by value and so lives in the coroutine's frame while the task is parked; a
  // reference could point at a string that is gone by then.
  handler.setOnFile([&](QString path) -> QCoro::Task<void> {
    started << path;
    co_await Park{&waiting};
    if (path == second) throw std::runtime_error("Senden fehlgeschlagen");
  });
  const QString third = dir.filePath(s("dritte.txt"));
  // The third file really exists, so the failure before it is what keeps it from being started.
  QFile file(third);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  QMimeData data;
  data.setData(s("text/uri-list"),
               uriList({QUrl::fromLocalFile(first).toString(), QUrl::fromLocalFile(second).toString(),
                        QUrl::fromLocalFile(third).toString()}));
  ASSERT_TRUE(enter(data));
  drop(data);
  ASSERT_TRUE(QTest::qWaitFor([&] { return started.size() == 1; }, 5000));
  EXPECT_EQ(started, QStringList{first});
  // The list is emptied before the resume, because the next file parks itself during that call.
  // With {first} in it, it is {} while resuming and {second} afterwards.
  std::exchange(waiting, {}).front().resume();
  // No wait here: the second file starts within the resume of the first.
  EXPECT_EQ(started, (QStringList{first, second}));
  // The second fails: the third is never handed over.
  std::exchange(waiting, {}).front().resume();
  EXPECT_EQ(started.size(), 2);
  EXPECT_TRUE(waiting.empty());
}

// Walks the five slides by their button, goes one back, and finishes from the last.
TEST_F(ShellParts, TheWelcomeSlidesStepOnAndFinishOnce) {
  auto preferences = std::make_shared<diz::backend::PreferencesStore>(dir.filePath(s("preferences.json")));
  auto& settings = keep<diz::app::AppSettingsController>(preferences);
  QStringList navigations;
  auto& controller =
      keep<diz::app::OnboardingController>(&settings, [&navigations](const QString& path) { navigations << path; });
  QQuickWindow* window = load("required property OnboardingController controller",
                              "OnboardingScreen { anchors.fill: parent; controller: host.controller }",
                              {{s("controller"), QVariant::fromValue(&controller)}});
  ASSERT_NE(window, nullptr);
  QQuickItem* button = find(window, "onboardingButton");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(textOf(button), s("Weiter"));
  // The item tree holds the five pages at once, not just the current one, so titles and icons can
  // be checked before any click.
  const QList<QQuickItem*> titles = findItems(window->contentItem(), s("onboardingTitle"));
  ASSERT_EQ(titles.size(), 5);
  EXPECT_EQ(textOf(titles.first()), s("Willkommen bei Vynora"));
  // Every page's icon is a glyph the bundled icon font has, none a missing-glyph box.
  QFile iconFont(s(":/fonts/MaterialIcons-Regular.ttf"));
  ASSERT_TRUE(iconFont.open(QIODevice::ReadOnly));
  const QRawFont font(iconFont.readAll(), 48);
  ASSERT_TRUE(font.isValid());
  const QList<QQuickItem*> icons = findItems(window->contentItem(), s("onboardingIcon"));
  ASSERT_EQ(icons.size(), 5);
  for (QQuickItem* icon : icons) {
    // Counted in code points: a character above U+FFFF takes two UTF-16 units, and the string's
    // own length would be 2 for one glyph.
    const QList<uint> characters = textOf(icon).toUcs4();
    ASSERT_EQ(characters.size(), 1);
    EXPECT_TRUE(font.supportsCharacter(characters.first())) << std::hex << characters.first();
  }

  // The index starts at 0, so four clicks lead from page 0 to page 4. Each click waits for its
  // page before the next one follows.
  for (int page = 1; page < 5; ++page) {
    click(window, button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.index() == page; }, 5000)) << page;
  }
  EXPECT_EQ(textOf(button), s("Los geht's"));
  // Back one page: "Weiter" again.
  controller.setIndex(3);
  EXPECT_EQ(textOf(button), s("Weiter"));
  controller.setIndex(4);
  // Reaching the last slide doesn't finish the welcome; the click on its button does.
  EXPECT_TRUE(navigations.isEmpty());
  click(window, button);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !navigations.isEmpty(); }, 5000));
  EXPECT_EQ(navigations, QStringList{s("/")});
  EXPECT_TRUE(settings.onboardingDone());
  // A second store reads the same file, which shows that the flag was written and not just held in
  // memory.
  EXPECT_EQ(diz::backend::PreferencesStore(preferences->filePath()).getBool(s("onboarding_completed")),
            std::optional<bool>(true));
}

// Puts the fake call source into the shell's hooks and leaves the rest of the composition real.
TEST_F(ShellParts, TheAppRootShowsTheShellsPartsOverARealShell) {
  auto& lifecycle = keep<diz::app::AppLifecycle>();
  auto& source = keep<FakeCallSource>();
  diz::app::ShellHooks hooks;
  hooks.callSource = &source;
  diz::app::ShellContext context;
  context.preferences = std::make_shared<diz::backend::PreferencesStore>(dir.filePath(s("preferences.json")));
  // The factory creates the shell, so it goes into `kept` directly. Standing behind the lifecycle
  // and the source, it is destroyed before them.
  kept.push_back(diz::app::makeAppShell(lifecycle, hooks, context));
  auto* shell = static_cast<diz::app::AppShell*>(kept.back().get());
  QQuickWindow* window = load("required property AppShell shell", "AppRoot { anchors.fill: parent; shell: host.shell }",
                              {{s("shell"), QVariant::fromValue(shell)}});
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return find(window, "callOverlay") != nullptr; }, 5000));
  QQuickItem* bannerSlot = find(window, "updateBannerSlot");
  ASSERT_NE(bannerSlot, nullptr);
  // A property that doesn't exist reads as false, so a renamed one fails here as well.
  EXPECT_TRUE(bannerSlot->property("active").toBool());

  // Resuming with a running call shows it above the app.
  source.current = callRecord("c9", DizCallStage::ringing);
  // The source emits nothing this time; the report alone has to make the shell look for a current
  // call.
  lifecycle.report(diz::app::LifecycleState::resumed);
  ASSERT_TRUE(QTest::qWaitFor([&] { return find(window, "callOverlay")->isVisible(); }, 5000));

  // A language switch while it rings: the prompt speaks the new language.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return textOf(find(window, "incomingCallKind")) == s("Eingehender Anruf"); }, 5000));
  {
    // The language holds until the end of this block. The prompt is already on screen and has to
    // change its text in place, and back again afterwards.
    const diz::testing::LanguageScope english(diz::ui::AppLanguage::english);
    EXPECT_TRUE(QTest::qWaitFor([&] { return textOf(find(window, "incomingCallKind")) == s("Incoming call"); }, 5000))
        << textOf(find(window, "incomingCallKind")).toStdString();
  }
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return textOf(find(window, "incomingCallKind")) == s("Eingehender Anruf"); }, 5000));
}

// Sets the banner's states by hand, because the desktop the test runs on has no reception problem
// of its own.
TEST_F(ShellParts, TheReceptionBannerShowsOnlyForAProblemAndItsTapOpensTheNotificationSettings) {
  auto& lifecycle = keep<diz::app::AppLifecycle>();
  auto& source = keep<FakeCallSource>();
  QStringList pushed;
  diz::app::ShellHooks hooks;
  hooks.callSource = &source;
  // Stands in for the router, so the tap's target can be read as a path.
  hooks.push = [&pushed](const QString& path) { pushed.append(path); };
  diz::app::ShellContext context;
  context.preferences = std::make_shared<diz::backend::PreferencesStore>(dir.filePath(s("preferences.json")));
  kept.push_back(diz::app::makeAppShell(lifecycle, hooks, context));
  auto* shell = static_cast<diz::app::AppShell*>(kept.back().get());
  ASSERT_NE(shell->receptionBanner(), nullptr);
  QQuickWindow* window = load("required property AppShell shell", "AppRoot { anchors.fill: parent; shell: host.shell }",
                              {{s("shell"), QVariant::fromValue(shell)}});
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return find(window, "receptionBanner") != nullptr; }, 5000));
  QQuickItem* banner = find(window, "receptionBanner");
  EXPECT_FALSE(banner->isVisible()) << "reception runs on this desktop";
  // Zero height matters beside being hidden: the banner must not leave a gap above the app.
  EXPECT_EQ(banner->height(), 0);

  const std::array<diz::notifications::DizPushZustand, 3> problems{diz::notifications::DizPushZustand::dienstBeendet,
                                                                   diz::notifications::DizPushZustand::eingefroren,
                                                                   diz::notifications::DizPushZustand::abgelehnt};
  for (const diz::notifications::DizPushZustand state : problems) {
    shell->receptionBanner()->setState(state);
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisible() && banner->height() > 0; }, 5000));
    // Compared through the translation, so the check holds in whatever language is set.
    EXPECT_EQ(find(window, "receptionBannerText")->property("text").toString(),
              diz::ui::I18n::translate(s("Benachrichtigungen kommen gerade nicht an")));
  }
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // The last problem state is still set, so the banner is there to be tapped.
  click(window, banner);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pushed.isEmpty(); }, 5000));
  EXPECT_EQ(pushed, QStringList{s("/settings/notifications")});
  shell->receptionBanner()->setState(diz::notifications::DizPushZustand::unbekannt);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !banner->isVisible(); }, 5000)) << "an unknown state shows nothing";
}

}  // namespace
