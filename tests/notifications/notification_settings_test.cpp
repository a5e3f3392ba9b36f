// The account's notification preferences: the push rules as the cache holds them, the levels
// derived from rules and stored keys, their switches through the core, the reconciliation after
// the first sync, the preview mode and the deletion of room-wide rules.

#include "backend/services/push_rule_api.h"
#include "backend/services/push_rule_service.h"
#include "dev_log_capture.h"
#include "log/debug_log.h"
#include "notifications/notification_platform_bridge.h"
#include "notifications/notification_settings_service.h"
#include "notifications_fixture.h"
#include "run_task.h"

#include "bridge/records.h"
#include "diz_wire.h"

#include <gtest/gtest.h>

using namespace diz::notifications;
using namespace diz::notifications::testing;
using namespace diz::backend::testing;
using diz::Json;
using diz::backend::DizPushRuleKind;
using diz::backend::PushRuleState;

namespace {

// The rule switches the core was asked for, as "kind rule enabled".
QStringList ruleCalls() {
  // Decodes the recorded arguments of each call 18, in the order they were made. The calls of a
  // whole test add up, so later checks skip the earlier ones with mid().
  QStringList calls;
  for (int index : callsOf(18)) {
    const QByteArray args = theDouble().callArgs(index).mid(8);
    // The reader points into the bytes of args, which must stay alive until the last value is
    // read.
    diz::wire::Reader r(reinterpret_cast<const std::uint8_t*>(args.constData()), std::size_t(args.size()), nullptr);
    QString kind;
    QString rule;
    diz::bridge::readValue(r, kind);
    diz::bridge::readValue(r, rule);
    // Each read moves the reader on, so the kind, the rule and then the flag have to be read in
    // this order.
    calls << kind + QLatin1Char(' ') + rule + (r.boolean() ? s(" an") : s(" aus"));
  }
  return calls;
}

// Takes both lists as JSON text and puts them under "global", the place where the rules are looked
// for. Without a second argument the override list is present but empty, which is not the same as
// missing.
Json rulesWith(const char* underride, const char* overrides = "[]") {
  return Json{{"global", Json{{"underride", Json::parse(underride)}, {"override", Json::parse(overrides)}}}};
}

// The first two rules belong to direct chats, the last two to groups. A level is derived from its
// own pair.
const char* const kAllEnabled =
    R"([{"rule_id":".m.rule.room_one_to_one","enabled":true},{"rule_id":".m.rule.encrypted_room_one_to_one","enabled":true},)"
    R"({"rule_id":".m.rule.message","enabled":true},{"rule_id":".m.rule.encrypted","enabled":true}])";

class NotificationSettingsTest : public NotificationsAccountTest {
 protected:
  void SetUp() override {
    NotificationsAccountTest::SetUp();
    // The service is built from parts of the graph, so the base class has to set the account up
    // first.
    service = std::make_unique<NotificationSettingsService>(
        NotificationSettingsService::Parts{graph->pushRuleService(), graph->accountDataStore(), preferences, bridge});
  }
  void TearDown() override {
    // The service goes before the base class takes down the graph whose parts it was given, the
    // reverse of SetUp.
    service.reset();
    NotificationsAccountTest::TearDown();
  }
  // Fills the cache directly, as if the rules had arrived earlier, without a call to the core.
  void putRules(const Json& rules) { graph->accountDataCache().put(s("m.push_rules"), rules); }
  std::optional<Json> prefs() { return graph->accountDataCache().get(NotificationSettingsService::kType); }

  NotificationPlatformBridge bridge;
  std::unique_ptr<NotificationSettingsService> service;
};

TEST(PushRulesOfTest, ReadsTheListOfOneKindAndSkipsOtherShapes) {
  struct Case {
    const char* name;
    std::optional<Json> content;
    // No value means that the list is not known, an empty list that the account has no rules of
    // this kind. Callers tell the two apart.
    std::optional<QList<PushRuleState>> underride;
  };
  // Just a real false turns a rule off. For ".m.rule.encrypted" it is given; ".m.rule.message" has
  // no "enabled" and ".m.rule.a" has the string "false", and both count as on. Entries without a
  // text id, and the bare string, are skipped while the rest of the list is kept.
  const QList<PushRuleState> read{{s(".m.rule.message"), true},
                                  {s(".m.rule.encrypted"), false},
                                  {s(".m.rule.a"), true},
                                  {s(".m.rule.b"), true}};
  for (const Case& c : std::vector<Case>{
           {"nothing cached", std::nullopt, std::nullopt},
           {"no global", Json::parse(R"({"device":{}})"), std::nullopt},
           {"global not an object", Json::parse(R"({"global":[]})"), std::nullopt},
           {"no underride", Json::parse(R"({"global":{"override":[]}})"), std::nullopt},
           {"underride not a list", Json::parse(R"({"global":{"underride":{}}})"), std::nullopt},
           {"empty list", Json::parse(R"({"global":{"underride":[]}})"), QList<PushRuleState>{}},
           {"entries", Json::parse(R"({"global":{"underride":[{"rule_id":".m.rule.message"},
              {"rule_id":".m.rule.encrypted","enabled":false},{"rule_id":".m.rule.a","enabled":"false"},
              {"rule_id":".m.rule.b","enabled":true},{"rule_id":7},"kaputt",{"enabled":false}]}})"),
            read},
       }) {
    EXPECT_EQ(diz::backend::pushRulesOf(c.content, DizPushRuleKind::underride), c.underride) << c.name;
  }
}

TEST_F(NotificationSettingsTest, TheRulesAreReadFromTheCacheAndCounted) {
  EXPECT_FALSE(graph->pushRuleService().rules(DizPushRuleKind::override));
  putRules(rulesWith("[]", R"([{"rule_id":".m.rule.master","enabled":false}])"));
  EXPECT_EQ(graph->pushRuleService().rules(DizPushRuleKind::override),
            (QList<PushRuleState>{{s(".m.rule.master"), false}}));
  const auto& counters = diz::log::DebugLog::instance().counters();
  ASSERT_TRUE(counters.contains(s("push:rules")));
  // The first read found nothing cached and counts as a fallback, the second found the rules and
  // counts as native.
  EXPECT_EQ(counters.value(s("push:rules")).fallbackCalls, 1);
  EXPECT_EQ(counters.value(s("push:rules")).nativeCalls, 1);
}

TEST_F(NotificationSettingsTest, LevelsDeriveFromStoredKeysAndRules) {
  struct Case {
    const char* name;
    std::optional<Json> rules;
    std::optional<Json> prefs;
    NotificationLevel direct;
    NotificationLevel group;
  };
  using L = NotificationLevel;
  const char* groupOff =
      R"([{"rule_id":".m.rule.message","enabled":false},{"rule_id":".m.rule.encrypted","enabled":false}])";
  const char* dmOff =
      R"([{"rule_id":".m.rule.room_one_to_one","enabled":false},{"rule_id":".m.rule.encrypted_room_one_to_one","enabled":false}])";
  // A stored level wins if it is a known name. Otherwise the pair of rules decides: one rule that
  // is on, or none known, gives all; with every present one off, the blocked flag chooses between
  // none and mentionsOnly. So "mentions" is passed over, and the switched-off direct rules with
  // dm_blocked give none, whereas group_blocked has no say for direct chats and leaves them at
  // mentionsOnly.
  for (const Case& c : std::vector<Case>{
           {"no prefs, all rules on", rulesWith(kAllEnabled), std::nullopt, L::all, L::all},
           {"rules unknown", std::nullopt, std::nullopt, L::all, L::all},
           {"group rules off and blocked", rulesWith(groupOff), Json::parse(R"({"group_blocked":true})"), L::all,
            L::none},
           {"group rules off, not blocked", rulesWith(groupOff), Json::parse(R"({})"), L::all, L::mentionsOnly},
           {"only one present rule, off", rulesWith(R"([{"rule_id":".m.rule.message","enabled":false}])"),
            Json::parse(R"({"group_blocked":true})"), L::all, L::none},
           {"one of two on",
            rulesWith(R"([{"rule_id":".m.rule.message","enabled":false},{"rule_id":".m.rule.encrypted"}])"),
            std::nullopt, L::all, L::all},
           {"not a level name", rulesWith(dmOff), Json::parse(R"({"dm_level":"mentions","dm_blocked":true})"), L::none,
            L::all},
           {"a stored level wins", rulesWith(kAllEnabled),
            Json::parse(R"({"dm_level":"none","group_level":"mentionsOnly"})"), L::none, L::mentionsOnly},
           {"flag of the other group", rulesWith(dmOff), Json::parse(R"({"group_blocked":true})"), L::mentionsOnly,
            L::all},
       }) {
    // Calls the derivation itself with the underride rules and the stored keys, without overrides,
    // so neither the cache nor the service takes part.
    const NotificationSettings read =
        readNotificationSettings(std::nullopt, diz::backend::pushRulesOf(c.rules, DizPushRuleKind::underride), c.prefs);
    EXPECT_EQ(read.directLevel, c.direct) << c.name;
    EXPECT_EQ(read.groupLevel, c.group) << c.name;
  }
}

TEST_F(NotificationSettingsTest, TheMasterSwitchAndPreviewModeRead) {
  struct Case {
    const char* overrides;
    const char* prefs;
    bool master;
    NotificationPreviewMode preview;
  };
  using P = NotificationPreviewMode;
  // The master rule works the other way round: when it is on, notifications are off. A missing
  // "enabled" counts as on, so the fourth case reads as switched off, while a missing rule leaves
  // notifications on. An unknown mode name or a number gives full previews.
  for (const Case& c :
       {Case{nullptr, nullptr, true, P::full},
        Case{R"([{"rule_id":".m.rule.master","enabled":true}])", R"({"preview_mode":"senderOnly"})", false,
             P::senderOnly},
        Case{R"([{"rule_id":".m.rule.master","enabled":false}])", R"({"preview_mode":"none"})", true, P::none},
        Case{R"([{"rule_id":".m.rule.master"}])", R"({"preview_mode":"irgendwas"})", false, P::full},
        Case{"[]", R"({"preview_mode":3})", true, P::full}}) {
    // Each case starts from an empty cache, so the first one, with neither rules nor preferences,
    // really has nothing to read.
    graph->accountDataCache().clear();
    if (c.overrides) putRules(rulesWith(kAllEnabled, c.overrides));
    if (c.prefs) putAccountData("com.diz.notification_prefs", c.prefs);
    const NotificationSettings read = service->load();
    EXPECT_EQ(read.masterEnabled, c.master) << (c.overrides ? c.overrides : "(none)");
    EXPECT_EQ(read.previewMode, c.preview) << (c.prefs ? c.prefs : "(none)");
  }
}

TEST_F(NotificationSettingsTest, SettingALevelSwitchesBothRulesAndStoresItEvenWhenOneFails) {
  // The key "fremd" is unknown to the service and the group level is not part of the change. Both
  // must survive the write of the direct level.
  putAccountData("com.diz.notification_prefs", R"({"fremd":"bleibt","group_level":"all"})");
  DevLogCapture devLog;
  scriptSession();
  // The answers for one index are used in the order they are scripted: the first rule fails, the
  // second succeeds, and 22 answers the write of the preferences.
  theDouble().script(18, errorFrame(s("the server returned an error: M_UNKNOWN")));
  theDouble().script(18, okFrame());
  theDouble().script(22, okFrame());
  // False although the level gets stored, because one of the two rules did not go through.
  EXPECT_FALSE(diz::testing::runTask(service->setDirectLevel(NotificationLevel::none)));
  // The failed first rule does not stop the second from being switched.
  EXPECT_EQ(ruleCalls(), (QStringList{s("underride .m.rule.room_one_to_one aus"),
                                      s("underride .m.rule.encrypted_room_one_to_one aus")}));
  // The choice is kept in two keys: for none, dm_blocked becomes true next to the level. New keys
  // are added at the end and the others stay in place.
  EXPECT_EQ(prefs()->dump(), R"({"fremd":"bleibt","group_level":"all","dm_blocked":true,"dm_level":"none"})");
  EXPECT_EQ(
      devLog.lines().filter(s("NotificationSettings: setPushRuleEnabled .m.rule.room_one_to_one failed: ")).size(), 1);

  theDouble().script(18, okFrame());
  theDouble().script(18, okFrame());
  theDouble().script(22, okFrame());
  EXPECT_TRUE(diz::testing::runTask(service->setGroupLevel(NotificationLevel::all)));
  // The first two calls belong to the direct level above, so the comparison starts after them.
  EXPECT_EQ(ruleCalls().mid(2), (QStringList{s("underride .m.rule.message an"), s("underride .m.rule.encrypted an")}));
  EXPECT_EQ(prefs()->dump(),
            R"({"fremd":"bleibt","group_level":"all","dm_blocked":true,"dm_level":"none","group_blocked":false})");

  theDouble().script(18, okFrame());
  diz::testing::runTask(service->setMasterEnabled(false));
  // Turning notifications off means turning the master rule on, so false arrives at the core as
  // "an", and in the override list instead of underride.
  EXPECT_EQ(ruleCalls().last(), s("override .m.rule.master an"));
}

TEST_F(NotificationSettingsTest, ReconcilingRepairsRulesAndStoresDerivedLevels) {
  struct Case {
    const char* name;
    const char* underride;
    const char* prefs;
    QStringList switches;
    const char* stored;
  };
  const char* dmOff =
      R"([{"rule_id":".m.rule.room_one_to_one","enabled":false},{"rule_id":".m.rule.encrypted_room_one_to_one","enabled":false},)"
      R"({"rule_id":".m.rule.message"},{"rule_id":".m.rule.encrypted"}])";
  // In the first case the stored none disagrees with rules that are on, so both group rules are
  // switched off. In the second nothing is stored, so the levels are derived from the rules and
  // written, and no rule is touched. In the third the group rules are missing and count as on, so
  // mentionsOnly still switches them off, while "all" for direct chats needs nothing.
  for (const Case& c : std::vector<Case>{
           {"stored none, a rule on",
            kAllEnabled,
            R"({"dm_level":"all","dm_blocked":false,"group_level":"none","group_blocked":true})",
            {s("underride .m.rule.message aus"), s("underride .m.rule.encrypted aus")},
            R"({"dm_level":"all","dm_blocked":false,"group_level":"none","group_blocked":true})"},
           {"nothing stored, direct rules off",
            dmOff,
            nullptr,
            {},
            R"({"dm_level":"mentionsOnly","dm_blocked":false,"group_level":"all","group_blocked":false})"},
           {"stored off, rules missing",
            "[]",
            R"({"dm_level":"all","group_level":"mentionsOnly"})",
            {s("underride .m.rule.message aus"), s("underride .m.rule.encrypted aus")},
            R"({"dm_level":"all","group_level":"mentionsOnly"})"},
       }) {
    graph->accountDataCache().clear();
    // The recorded calls run on across the cases, so each case compares against the counts taken
    // before it.
    const qsizetype switchesBefore = ruleCalls().size();
    const qsizetype writesBefore = callsOf(22).size();
    putRules(rulesWith(c.underride));
    if (c.prefs) {
      putAccountData("com.diz.notification_prefs", c.prefs);
    } else {
      // Puts an explicit "nothing there" for the preferences, whereas clear() alone leaves no
      // entry at all.
      graph->accountDataCache().put(NotificationSettingsService::kType, std::nullopt);
    }
    DevLogCapture devLog;
    // The session is scripted once, for the first case. That case switches two rules, so the count
    // is above zero from the second one on.
    if (switchesBefore == 0) scriptSession();
    for (qsizetype i = 0; i < c.switches.size(); ++i) theDouble().script(18, okFrame());
    // A write is expected only where no preferences were stored, so only then is an answer
    // prepared for it.
    if (!c.prefs) theDouble().script(22, okFrame());
    diz::testing::runTask(service->reconcile());
    EXPECT_EQ(ruleCalls().mid(switchesBefore), c.switches) << c.name;
    EXPECT_EQ(prefs().value_or(Json()).dump(), c.stored) << c.name;
    // Stored preferences are left as they are: repairing the rules must not write them again.
    EXPECT_EQ(callsOf(22).size() - writesBefore, c.prefs ? 0 : 1) << c.name;
    EXPECT_EQ(devLog.lines().filter(s("repariert → enabled=false")).size(), c.switches.size()) << c.name;
  }
}

TEST_F(NotificationSettingsTest, ReconcilingStopsWithoutRules) {
  // The stored none would call for switching the group rules off, but with no rules cached there
  // is nothing to compare it with, so no call is made.
  putAccountData("com.diz.notification_prefs", R"({"group_level":"none"})");
  diz::testing::runTask(service->reconcile());
  EXPECT_TRUE(ruleCalls().isEmpty());
  // A list of the wrong shape counts as unknown and stops the reconciliation just as a missing one
  // does.
  putRules(Json::parse(R"({"global":{"underride":"kaputt"}})"));
  diz::testing::runTask(service->reconcile());
  EXPECT_TRUE(ruleCalls().isEmpty());
}

TEST_F(NotificationSettingsTest, ThePreviewModeGoesToTheAccountDataThePreferenceAndThePlatform) {
  QStringList invoked;
  // Notes the method and its "mode" argument, which shows what the platform side was told.
  bridge.setHandler([&invoked](const QString& method, const QVariantMap& arguments) {
    invoked << method + QLatin1Char(' ') + arguments.value(s("mode")).toString();
  });
  putAccountData("com.diz.notification_prefs", R"({"dm_level":"all"})");
  scriptSession();
  theDouble().script(22, okFrame());
  diz::testing::runTask(service->setNotificationPreviewMode(NotificationPreviewMode::senderOnly));
  // The mode is added to the stored preferences, and the direct level already there stays.
  EXPECT_EQ(prefs()->dump(), R"({"dm_level":"all","preview_mode":"senderOnly"})");
  EXPECT_EQ(preferences->getString(NotificationSettingsService::kPreviewModeKey), s("senderOnly"));
  EXPECT_EQ(invoked, QStringList{s("setPreviewMode senderOnly")});

  // A refused write ends it before the device copy.
  theDouble().script(22, errorFrame(s("the server returned an error: M_FORBIDDEN")));
  // The write to the account comes first and its failure is thrown to the caller, so neither the
  // preference nor the platform gets the mode the account refused.
  EXPECT_ANY_THROW(diz::testing::runTask(service->setNotificationPreviewMode(NotificationPreviewMode::none)));
  EXPECT_EQ(preferences->getString(NotificationSettingsService::kPreviewModeKey), s("senderOnly"));
  // Still the one call from the successful change.
  EXPECT_EQ(invoked.size(), 1);
}

// The device copy the push worker reads follows the account's stored choice on every device:
// another device's "Nichts" reaches this one at its start, and no choice means full previews.
TEST_F(NotificationSettingsTest, TheDeviceCopyOfThePreviewModeFollowsTheAccountsChoice) {
  struct Case {
    const char* name;
    const char* prefs;
    // The copy on the device before the reconciliation; null stands for a device that has none
    // yet.
    const char* deviceCopy;
    const char* expected;
  };
  for (const Case& c : std::vector<Case>{
           {"chosen elsewhere", R"({"preview_mode":"none"})", "full", "none"},
           {"sender only", R"({"preview_mode":"senderOnly"})", nullptr, "senderOnly"},
           {"no choice stored", R"({"dm_level":"all"})", "none", "full"},
       }) {
    putAccountData("com.diz.notification_prefs", c.prefs);
    if (c.deviceCopy) {
      preferences->setString(NotificationSettingsService::kPreviewModeKey, s(c.deviceCopy));
    } else {
      // Removes the copy the case before left behind, so the mode expected here has to come from
      // the account data.
      preferences->remove(NotificationSettingsService::kPreviewModeKey);
    }
    // No push rules are put in this test. The device copy therefore has to be brought in line even
    // when the rule part of the reconciliation stops for want of rules.
    diz::testing::runTask(service->reconcile());
    EXPECT_EQ(preferences->getString(NotificationSettingsService::kPreviewModeKey), s(c.expected)) << c.name;
  }
}

TEST_F(NotificationSettingsTest, RoomRulesAreNotRepairedBeforeTheRoomsHaveLoaded) {
  // An empty room mirror stands for rooms that have not loaded yet.
  graph->roomMirror().clear();
  EXPECT_EQ(diz::testing::runTask(graph->pushRuleService().repairRoomPushRules()), 0);
  EXPECT_TRUE(callsOf(69).isEmpty());
  // The early return leaves no counter either, so a skipped repair does not look like one that
  // ran.
  EXPECT_FALSE(diz::log::DebugLog::instance().counters().contains(s("push:raumregeln")));

  graph->roomMirror().replaceRooms({roomOf(s("!a:example.org"))});
  // The core answers with the number of rules it deleted, and the service passes that number on as
  // its result.
  theDouble().script(69, okValue(std::uint32_t(3)));
  EXPECT_EQ(diz::testing::runTask(graph->pushRuleService().repairRoomPushRules()), 3);
  bool noted = false;
  for (const auto& entry : diz::log::DebugLog::instance().entriesSnapshot()) {
    // The whole text is compared, so the note has to name the same 3 that the core returned.
    noted = noted || entry.text == s("Push-Regeln: 3 raumweite „alles\"-Regel(n) gelöscht — sie meldeten jedes "
                                     "Ereignis, auch Namensänderungen");
  }
  EXPECT_TRUE(noted);
}

}  // namespace
