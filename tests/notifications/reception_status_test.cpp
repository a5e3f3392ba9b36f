// The reception card and banner in each state, their buttons and taps, and the push receiver's
// check.

#include "notifications/reception_status.h"
#include "language_scope.h"
#include "log/debug_log.h"
#include "notifications/push_receiver_check.h"
#include "run_task.h"

#include <gtest/gtest.h>

#include <array>

namespace diz::notifications {
namespace {

using testing::runTask;

// Answers with whatever state the test last set and counts the calls that would open the system's
// settings. Changing the state does not tell the card or banner; they see it when they ask again.
class FixedReception : public PushReceptionStatusService {
 public:
  explicit FixedReception(DizPushZustand state) : m_state(state) {}
  QCoro::Task<DizPushZustand> state() override { co_return m_state; }
  QCoro::Task<void> openNotificationSettings() override {
    ++opened;
    co_return;
  }
  void set(DizPushZustand state) { m_state = state; }
  int opened = 0;

 private:
  DizPushZustand m_state;
};

// An empty title stands for a hidden card and an empty banner text for a hidden banner, so one row
// describes both the texts and the visibility.
struct CardCase {
  DizPushZustand state;
  const char* title;
  QStringList buttons;
  const char* banner;
};

TEST(ReceptionCard, EachStateShowsItsCardAndBanner) {
  // The expected texts below are German literals, so the language is pinned until the test ends.
  const testing::LanguageScope german(ui::AppLanguage::german);
  const std::array<CardCase, 6> cases{{
      {DizPushZustand::laeuft, "", {}, ""},
      {DizPushZustand::unbekannt, "", {}, ""},
      {DizPushZustand::dienstBeendet,
       "Der Empfang wurde von deinem Gerät beendet",
       {kRestartReceptionButton, kBatterySettingsButton},
       "Benachrichtigungen kommen gerade nicht an"},
      {DizPushZustand::eingefroren,
       "Der Empfang läuft, meldet sich aber nicht mehr",
       {kBatterySettingsButton},
       "Benachrichtigungen kommen gerade nicht an"},
      {DizPushZustand::abgelehnt,
       "Meldungen werden gerade nicht zugestellt",
       {},
       "Benachrichtigungen kommen gerade nicht an"},
      {DizPushZustand::erlaubnisFehlt,
       "Benachrichtigungen sind für diese App ausgeschaltet",
       {kEnableInSettingsButton},
       "Benachrichtigungen sind für diese App ausgeschaltet — tippen zum Einschalten"},
  }};
  for (const CardCase& c : cases) {
    FixedReception service(c.state);
    ReceptionCardState card(service, {});
    // The constructor does not ask the service; the card stays empty until refresh() has run.
    EXPECT_FALSE(card.shown()) << "nothing while the answer is pending";
    runTask(card.refresh());
    EXPECT_EQ(card.shown(), QString::fromUtf8(c.title).size() > 0) << c.title;
    EXPECT_EQ(card.card().title, QString::fromUtf8(c.title));
    EXPECT_EQ(card.card().buttons, c.buttons) << c.title;
    // Text and visibility go together: a shown card has to have a text, a hidden one must not keep
    // one.
    EXPECT_EQ(card.card().text.isEmpty(), !card.shown()) << c.title;
    ReceptionBannerState banner(service, {});
    EXPECT_FALSE(banner.shown()) << "the banner starts at laeuft";
    // Unlike the card, the banner is not refreshed from the service here; it is handed its state.
    banner.setState(c.state);
    EXPECT_EQ(banner.text(), QString::fromUtf8(c.banner));
    EXPECT_EQ(banner.shown(), QString::fromUtf8(c.banner).size() > 0);
  }
}

// Both states are taken before the language changes, so the texts have to be looked up when they
// are read. Texts stored during refresh() would still be in the earlier language.
TEST(ReceptionCard, ItsTextsAreShownInTheAppsLanguage) {
  FixedReception service(DizPushZustand::erlaubnisFehlt);
  ReceptionCardState card(service, {});
  runTask(card.refresh());
  ReceptionBannerState banner(service, {});
  banner.setState(DizPushZustand::abgelehnt);
  const testing::LanguageScope english(ui::AppLanguage::english);
  EXPECT_EQ(card.title(), QStringLiteral("Notifications are turned off for this app"));
  EXPECT_EQ(card.buttons(), QStringList{QStringLiteral("Turn on in settings")});
  EXPECT_EQ(banner.text(), QStringLiteral("Notifications are not arriving right now"));
  // This scope is opened while the English one is still alive, so the same card is read in a
  // second language without another refresh.
  const testing::LanguageScope portuguese(ui::AppLanguage::portuguese);
  EXPECT_EQ(card.title(), QStringLiteral("As notificações estão desativadas para esta app"));
}

TEST(ReceptionCard, TheDesktopReceptionAlwaysRuns) {
  // The base class is used as it is, with no state set, and its own answer has to leave the card
  // hidden.
  PushReceptionStatusService service;
  ReceptionCardState card(service, {});
  runTask(card.refresh());
  EXPECT_FALSE(card.shown());
}

TEST(ReceptionCard, TheButtonsDoWhatTheySay) {
  FixedReception service(DizPushZustand::dienstBeendet);
  int restarts = 0;
  int battery = 0;
  ReceptionActions actions;
  actions.restartReception = [&]() -> QCoro::Task<void> {
    ++restarts;
    // The restart helped: the card asks again and goes.
    service.set(DizPushZustand::laeuft);
    co_return;
  };
  actions.openBatterySettings = [&]() -> QCoro::Task<void> {
    ++battery;
    co_return;
  };
  ReceptionCardState card(service, actions);
  runTask(card.refresh());
  // The battery button leaves the service at dienstBeendet, so the card is still there after the
  // press. The restart button sets laeuft, and the card disappears without the test calling
  // refresh(): pressing the button reads the state again.
  runTask(card.pressButton(kBatterySettingsButton));
  EXPECT_EQ(battery, 1);
  EXPECT_TRUE(card.shown());
  runTask(card.pressButton(kRestartReceptionButton));
  EXPECT_EQ(restarts, 1);
  EXPECT_FALSE(card.shown());
  service.set(DizPushZustand::erlaubnisFehlt);
  runTask(card.refresh());
  // This button has no entry in ReceptionActions. It goes to the service itself, which is why
  // `opened` is checked and not a counter of the test.
  runTask(card.pressButton(kEnableInSettingsButton));
  EXPECT_EQ(service.opened, 1);
}

TEST(ReceptionBanner, ATapOpensTheSettingsScreenOrTheSystemsSettings) {
  FixedReception service(DizPushZustand::laeuft);
  QStringList routes;
  ReceptionActions actions;
  actions.navigate = [&routes](const QString& path) { routes.append(path); };
  ReceptionBannerState banner(service, actions);
  // At laeuft the banner has no text, so the tap must neither navigate nor open the settings.
  runTask(banner.tapped());
  EXPECT_TRUE(routes.isEmpty()) << "a banner that is not shown does nothing";
  banner.setState(DizPushZustand::abgelehnt);
  runTask(banner.tapped());
  EXPECT_EQ(routes, QStringList{QStringLiteral("/settings/notifications")});
  banner.setState(DizPushZustand::erlaubnisFehlt);
  // A missing permission can only be changed in the system, so this tap calls the service and adds
  // no route: the list keeps the one entry from the abgelehnt tap.
  runTask(banner.tapped());
  EXPECT_EQ(service.opened, 1);
  EXPECT_EQ(routes.size(), 1);
}

struct ReceiverCase {
  const char* name;
  bool session;
  std::optional<QString> token;
  std::optional<QString> user;
  bool initialized;
  // The fallback's detail; empty: none counted.
  const char* detail;
};

TEST(PushReceiverCheck, ItCountsWhatIsMissing) {
  // The "no user" row has an empty string where "no token" has nullopt, so an empty id counts as
  // missing too. In the "no session" row token and user are both there, yet the check still ends
  // as not signed in.
  const std::array<ReceiverCase, 5> cases{{
      {"all there", true, QStringLiteral("t"), QStringLiteral("@a:s"), true, ""},
      {"not set up", true, QStringLiteral("t"), QStringLiteral("@a:s"), false,
       "Push-Dienst nicht eingerichtet (Erlaubnis fehlt?)"},
      {"no token", true, std::nullopt, QStringLiteral("@a:s"), true, "nicht angemeldet (Token false, Konto true)"},
      {"no user", true, QStringLiteral("t"), QString(), true, "nicht angemeldet (Token true, Konto false)"},
      {"no session", false, QStringLiteral("t"), QStringLiteral("@a:s"), true,
       "nicht angemeldet (Token true, Konto true)"},
  }};
  for (const ReceiverCase& c : cases) {
    // A new log for each case keeps the counters from adding up across the rows.
    log::DebugLog log;
    int waits = 0;
    int registrations = 0;
    PushReceiverParts parts;
    // The closures refer to the locals of this loop round. That holds because runTask finishes the
    // check before the round ends.
    parts.waitMirrorReady = [&waits]() -> QCoro::Task<void> {
      ++waits;
      co_return;
    };
    parts.waitFirstSync = [&waits]() -> QCoro::Task<void> {
      ++waits;
      co_return;
    };
    parts.hasSession = [&c] { return c.session; };
    parts.accessToken = [&c] { return c.token; };
    parts.userId = [&c] { return c.user; };
    parts.registerBackgroundSync = [&registrations]() -> QCoro::Task<void> {
      ++registrations;
      co_return;
    };
    parts.pushInitialized = [&c] { return c.initialized; };
    runTask(checkPushReceiver(std::move(parts), log));
    // One count from each of the two waits: both run in each case, even where no session exists.
    EXPECT_EQ(waits, 2) << c.name;
    const QString detail = QString::fromUtf8(c.detail);
    // An operation that was never counted is missing from the map, and value() then gives a
    // default entry with 0 calls.
    EXPECT_EQ(log.counters().value(kPushReceiverOperation).fallbackCalls, detail.isEmpty() ? 0 : 1) << c.name;
    if (!detail.isEmpty()) {
      ASSERT_FALSE(log.entriesSnapshot().isEmpty()) << c.name;
      EXPECT_EQ(log.entriesSnapshot().last().detail, detail) << c.name;
    }
    // The two kinds of fallback differ here. "Push-Dienst nicht eingerichtet" is counted but the
    // background sync is still registered; "nicht angemeldet" stops before the registration.
    EXPECT_EQ(registrations, detail.startsWith(QStringLiteral("nicht angemeldet")) ? 0 : 1) << c.name;
  }
}

TEST(PushReceiverCheck, AFailureIsSwallowed) {
  log::DebugLog log;
  PushReceiverParts parts;
  // The co_return after the throw is never reached but makes the lambda a coroutine. The exception
  // is then kept in the task and appears when the check awaits it; without it the lambda would be
  // an ordinary function throwing at the call.
  parts.waitMirrorReady = []() -> QCoro::Task<void> {
    throw std::runtime_error("Spiegel weg");
    co_return;
  };
  EXPECT_NO_THROW(runTask(checkPushReceiver(std::move(parts), log)));
  // The failure is not counted as a fallback either, so the counters do not show that the check
  // broke off.
  EXPECT_TRUE(log.counters().isEmpty());
}

// The banner's resume hook: nothing without a session; an ended service or a granted permission
// restarts reception and reads the state again; a shown banner follows a changed state.
TEST(PushNoticeResume, RestartsWhereTheStateAsksAndRedrawsAShownBanner) {
  using Z = DizPushZustand;
  // `shown` is the banner's state before the resume, `first` what the service answers when asked,
  // and `banner` what the banner must hold afterwards.
  struct Case {
    const char* name;
    bool signedIn;
    Z shown;
    Z first;
    // The state after a restart.
    Z afterRestart;
    bool restarts;
    Z banner;
  };
  // Two rows show why both states matter. With laeuft shown and abgelehnt answered the banner
  // stays at laeuft, since a resume does not bring up a hidden banner. With erlaubnisFehlt shown
  // and laeuft answered a restart follows although the service reports no problem, because the
  // permission has just returned.
  const Case cases[] = {
      {"no session", false, Z::eingefroren, Z::dienstBeendet, Z::laeuft, false, Z::eingefroren},
      {"running, banner hidden", true, Z::laeuft, Z::laeuft, Z::laeuft, false, Z::laeuft},
      {"a hidden banner stays hidden", true, Z::laeuft, Z::abgelehnt, Z::abgelehnt, false, Z::laeuft},
      {"an ended service restarts", true, Z::eingefroren, Z::dienstBeendet, Z::laeuft, true, Z::laeuft},
      {"still ended after the restart", true, Z::eingefroren, Z::dienstBeendet, Z::dienstBeendet, true,
       Z::dienstBeendet},
      {"the permission came back", true, Z::erlaubnisFehlt, Z::laeuft, Z::laeuft, true, Z::laeuft},
      {"the permission still missing", true, Z::erlaubnisFehlt, Z::erlaubnisFehlt, Z::erlaubnisFehlt, false,
       Z::erlaubnisFehlt},
      {"another problem", true, Z::eingefroren, Z::abgelehnt, Z::abgelehnt, false, Z::abgelehnt},
  };
  for (const Case& c : cases) {
    FixedReception reception(c.first);
    ReceptionBannerState banner(reception, {});
    banner.setState(c.shown);
    int restarts = 0;
    // The restart changes what the service answers, so only a second read of the state can find
    // afterRestart. In "still ended after the restart" that read gives dienstBeendet again, and
    // the count of 1 shows that no second restart follows.
    const std::function<QCoro::Task<void>()> restart = [&]() -> QCoro::Task<void> {
      ++restarts;
      reception.set(c.afterRestart);
      co_return;
    };
    runTask(PushNoticeState::onResume(
        reception, banner, [&] { return c.signedIn; }, restart));
    EXPECT_EQ(restarts, c.restarts ? 1 : 0) << c.name;
    EXPECT_EQ(banner.state(), c.banner) << c.name;
  }
}

}  // namespace
}  // namespace diz::notifications
