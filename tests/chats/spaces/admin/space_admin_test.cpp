// The administration screens of a space on an installed account: every activity log entry text,
// which entries the log keeps and in what order, the time form, and the channel access form as it
// opens from the stored rule and the rule it saves.

#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_access.h"
#include "chatlist_fixture.h"
#include "chats/spaces/admin/audit_log_controller.h"
#include "chats/spaces/admin/channel_access_controller.h"
#include "language_scope.h"
#include "ui/snack_bar.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace diz::spacenav;
using namespace diz::chatlist::testing;
using diz::Json;
using diz::backend::FetchedStateEvent;

namespace space_admin {

// Two parts are tested here. The activity log is a set of free functions that take hand-built
// state events and return filtered entries, texts, icons and times, so its tests store nothing.
// The channel access form is a controller that is given the space id and then the channel id,
// reads roles and the stored rule through the account's state cache, is changed through setters
// and writes the rule back with save(). Saving finishes later: busy() turns true at once and the
// saved signal marks the end, so a test has to wait before it reads the stored rule.
const QString kClub = QStringLiteral("!verein:example.org");
const QString kKasse = QStringLiteral("!kasse:example.org");
const QString kAnna = QStringLiteral("@anna:example.org");
const QString kBert = QStringLiteral("@bert:example.org");

// The sender and the state key are separate arguments because the log tells a member's own step
// from one done to him by comparing them. The default time serves the tests in which the order of
// entries plays no part.
FetchedStateEvent entry(const char* type, const QString& stateKey, const QString& sender, const char* content,
                        qint64 ms = 1'700'000'000'000) {
  return FetchedStateEvent{QString::fromLatin1(type), stateKey, sender, Json::parse(content),
                           QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)};
}

// The names come from the installed account's short user names.
class AuditLog : public ChatListAccountTest {};

TEST_F(AuditLog, EveryKindOfChangeHasItsGermanText) {
  struct Case {
    FetchedStateEvent event;
    // Held as UTF-8 and decoded with fromUtf8 below, since the texts contain umlauts.
    const char* text;
  };
  const QString none;
  // Several texts depend on more than the type. A "leave" by bert on his own key reads as leaving,
  // the same content sent by anna as a removal. A child entry whose "via" is missing or empty
  // counts as removed. A role without a name falls back to its state key, and one with empty
  // content counts as deleted, whereas a section with empty content still reads as changed. For
  // member roles an empty state key gives the general text, a user id lists the roles, an empty
  // list leaves nothing after the colon, and missing roles give "-".
  const Case cases[] = {
      {entry("m.room.name", none, kAnna, R"({"name": "Verein"})"), "anna hat den Namen zu \"Verein\" geändert"},
      {entry("m.room.name", none, kAnna, "{}"), "anna hat den Namen zu \"\" geändert"},
      {entry("m.room.topic", none, kAnna, R"({"topic": "x"})"), "anna hat die Beschreibung geändert"},
      {entry("m.room.avatar", none, kAnna, "{}"), "anna hat das Avatar geändert"},
      {entry("m.room.power_levels", none, kAnna, "{}"), "anna hat die Berechtigungen geändert"},
      {entry("m.room.join_rules", none, kAnna, R"({"join_rule": "invite"})"), "anna hat die Beitrittsregeln geändert"},
      {entry("m.room.member", kBert, kBert, R"({"membership": "join"})"), "bert ist beigetreten"},
      {entry("m.room.member", kBert, kBert, R"({"membership": "leave"})"), "bert hat den Space verlassen"},
      {entry("m.room.member", kBert, kAnna, R"({"membership": "leave"})"), "anna hat bert entfernt"},
      {entry("m.room.member", kBert, kAnna, R"({"membership": "invite"})"), "anna hat bert eingeladen"},
      {entry("m.room.member", kBert, kAnna, R"({"membership": "ban"})"), "anna hat bert gesperrt"},
      {entry("m.room.member", kBert, kAnna, R"({"membership": "knock"})"), "anna: Mitgliedschaft von bert geändert"},
      {entry("m.room.member", kBert, kAnna, "{}"), "anna: Mitgliedschaft von bert geändert"},
      {entry("m.space.child", kKasse, kAnna, "{}"), "anna hat einen Channel entfernt"},
      {entry("m.space.child", kKasse, kAnna, R"({"via": []})"), "anna hat einen Channel entfernt"},
      {entry("m.space.child", kKasse, kAnna, R"({"via": ["example.org"]})"), "anna hat einen Channel hinzugefügt"},
      {entry("com.diz.role", QStringLiteral("vorstand"), kAnna, R"({"name": "Vorstand"})"),
       "anna hat die Rolle \"Vorstand\" geändert"},
      {entry("com.diz.role", QStringLiteral("vorstand"), kAnna, R"({"position": 3})"),
       "anna hat die Rolle \"vorstand\" geändert"},
      {entry("com.diz.role", QStringLiteral("vorstand"), kAnna, "{}"), "anna hat die Rolle \"vorstand\" gelöscht"},
      {entry("com.diz.role_config", none, kAnna, "{}"), "anna hat die Rollenkonfiguration geändert"},
      {entry("com.diz.member_roles", none, kAnna, R"({"assignments": {}})"), "anna hat Rollenzuweisungen geändert"},
      {entry("com.diz.member_roles", kBert, kAnna, R"({"roles": ["kasse", "vorstand"]})"),
       "anna hat bert Rollen zugewiesen: kasse, vorstand"},
      {entry("com.diz.member_roles", kBert, kAnna, R"({"roles": []})"), "anna hat bert Rollen zugewiesen: "},
      {entry("com.diz.member_roles", kBert, kAnna, "{}"), "anna hat bert Rollen zugewiesen: -"},
      {entry("com.diz.channel_access", none, kAnna, "{}"), "anna hat Channel-Zugriff geändert"},
      {entry("com.diz.space_security", none, kAnna, "{}"), "anna hat Sicherheitseinstellungen geändert"},
      {entry("com.diz.approved_members", none, kAnna, "{}"), "anna hat die Genehmigungsliste geändert"},
      {entry("com.diz.channel_config", none, kAnna, "{}"), "anna hat Channel-Konfiguration geändert"},
      {entry("com.diz.section", QStringLiteral("s1"), kAnna, R"({"name": "Vorstand"})"),
       "anna hat Sektion \"Vorstand\" geändert"},
      {entry("com.diz.section", QStringLiteral("s1"), kAnna, "{}"), "anna hat Sektion \"s1\" geändert"},
  };
  // The texts are German whatever the language.
  const diz::testing::LanguageScope english(diz::ui::AppLanguage::english);
  for (const Case& c : cases) {
    // Checking the type along with the text keeps the two in step: a kind that has a text but is
    // not audited would be filtered out of the log by auditEntries.
    EXPECT_TRUE(isAuditedType(c.event.type)) << c.text;
    EXPECT_EQ(auditEntryText(c.event), QString::fromUtf8(c.text)) << c.text;
  }
}

TEST_F(AuditLog, OnlyLoggedKindsStayNewestFirst) {
  // The times are 1000, 5000, 4000, 3000, 6000 and 2000. The three kinds that are dropped hold
  // 4000, 5000 and 6000, so any of them would stand at the top if it got through, and the
  // remaining 3000, 2000, 1000 must come out in that order.
  const QList<FetchedStateEvent> log = {
      entry("m.room.name", QString(), kAnna, R"({"name": "A"})", 1000),
      entry("m.room.message", QString(), kAnna, "{}", 5000),
      entry("com.diz.plugin_state", QString(), kAnna, "{}", 4000),
      entry("m.room.member", kBert, kAnna, R"({"membership": "ban"})", 3000),
      entry("m.room.create", QString(), kAnna, "{}", 6000),
      entry("com.diz.channel_config", QString(), kAnna, "{}", 2000),
  };
  QStringList texts;
  for (const FetchedStateEvent& event : auditEntries(log)) texts.append(auditEntryText(event));
  EXPECT_EQ(texts, (QStringList{QStringLiteral("anna hat bert gesperrt"),
                                QStringLiteral("anna hat Channel-Konfiguration geändert"),
                                QStringLiteral("anna hat den Namen zu \"A\" geändert")}));
}

TEST_F(AuditLog, TheTimeReadsDayMonthYearHoursMinutesInLocalTime) {
  // Built in local time and handed over in UTC, so the function has to convert back, and the
  // expected text holds in whatever time zone the test runs. The 42 seconds are cut off, not
  // rounded up to 09:06.
  const QDateTime time(QDate(2026, 3, 7), QTime(9, 5, 42));
  EXPECT_EQ(auditTimeText(time.toUTC()), QStringLiteral("07.03.26 09:05"));
}

TEST_F(AuditLog, EntryIconsShareByKind) {
  const QString none;
  // Icons are compared with each other and not with fixed values, so an icon can be exchanged
  // without touching this test as long as the grouping stays.
  EXPECT_EQ(auditEntryIcon(entry("com.diz.role", QStringLiteral("r"), kAnna, "{}")),
            auditEntryIcon(entry("com.diz.member_roles", none, kAnna, "{}")));
  EXPECT_EQ(auditEntryIcon(entry("com.diz.role_config", none, kAnna, "{}")),
            auditEntryIcon(entry("com.diz.member_roles", none, kAnna, "{}")));
  EXPECT_EQ(auditEntryIcon(entry("m.room.join_rules", none, kAnna, "{}")),
            auditEntryIcon(entry("com.diz.approved_members", none, kAnna, "{}")));
  // A set drops duplicates, so five contents yield five entries only if no two share an icon; one
  // shared icon would give 4. The "knock" entry stands for the memberships without an icon of
  // their own.
  QSet<int> memberships;
  for (const char* content : {R"({"membership": "join"})", R"({"membership": "leave"})", R"({"membership": "ban"})",
                              R"({"membership": "invite"})", R"({"membership": "knock"})"})
    memberships.insert(auditEntryIcon(entry("m.room.member", kBert, kAnna, content)));
  EXPECT_EQ(memberships.size(), 5) << "joining, leaving, banning, inviting and the rest each their own";
}

// Sets up a club space with one channel and three roles, with the own user at level 100 in both
// rooms. No access rule is put for the channel here, so a test that depends on one has to put it,
// or record its absence, before it sets the channel id.
class ChannelAccessTest : public ChatListAccountTest {
 protected:
  void SetUp() override {
    // The graph used below belongs to the base fixture, so its set-up has to come first.
    ChatListAccountTest::SetUp();
    DizRoom club = roomOf(kClub);
    club.isSpace = true;
    // The own level is given twice, here on the mirrored room and below as the cached power-levels
    // event, and the two have to agree.
    club.ownPowerLevel = 100;
    club.powerLevelKnown = true;
    DizRoom kasse = roomOf(kKasse);
    kasse.parentSpaceIds = {kClub};
    graph->roomMirror().replaceRooms({club, kasse});
    putState(kClub, s("m.room.power_levels"), QString(), R"({"users": {"@ich:example.org": 100}})");
    putState(kKasse, s("m.room.power_levels"), QString(), R"({"users": {"@ich:example.org": 100}})");
    // Roles are state of the space, keyed by role id, and not of the channel. The positions are
    // put as 4, 9, 1, so a list in the order of writing would not be sorted by position.
    putState(kClub, s("com.diz.role"), s("kasse"), R"({"name": "Kassenwart", "position": 4})");
    putState(kClub, s("com.diz.role"), s("vorstand"), R"({"name": "Vorstand", "position": 9})");
    putState(kClub, s("com.diz.role"), s("helfer"), R"({"name": "Helfer", "position": 1})");
  }
  // A further channel of the club, open to all.
  void addChannel(const QString& channelId) {
    DizRoom channel = roomOf(channelId);
    channel.parentSpaceIds = {kClub};
    // replaceRooms takes the whole list, so the present rooms are copied and extended; passing the
    // new channel alone would drop the club and its first channel from the mirror.
    QList<DizRoom> rooms = graph->roomMirror().rooms();
    rooms.append(channel);
    graph->roomMirror().replaceRooms(rooms);
    putState(channelId, s("m.room.power_levels"), QString(), R"({"users": {"@ich:example.org": 100}})");
    // Records that the channel has no rule, which is a known answer and differs from a rule that
    // was not read yet.
    noState(channelId, s("com.diz.channel_access"));
  }
  // Reads the rule under the channel's own id with an empty state key, and gives an empty optional
  // if there is none.
  std::optional<Json> stored(const QString& channelId) {
    return graph->roomStateAccess().readState(channelId, s("com.diz.channel_access"), QString());
  }
};

TEST_F(ChannelAccessTest, AnUnknownChannelShowsNotFoundAndSavesNothing) {
  const diz::testing::LanguageScope german(diz::ui::AppLanguage::german);
  ChannelAccessController access;
  access.setSpaceId(kClub);
  access.setChannelId(s("!weg:example.org"));
  EXPECT_FALSE(access.found());
  EXPECT_EQ(access.texts().value(s("notFound")).toString(), s("Chat nicht gefunden"));
  // A save that starts turns busy() true before it returns, as the saving test below checks, so a
  // false right after the call shows that none was started.
  access.save();
  EXPECT_FALSE(access.busy());
}

TEST_F(ChannelAccessTest, TheFormOpensFromTheStoredRule) {
  struct Case {
    const char* name;
    // nullptr records that there is no rule, while "{}" stores an empty one. Both have to open the
    // same form: unrestricted, with everybody writing.
    const char* stored;
    bool restricted;
    bool onlyNamed;
    QStringList allowed;
    const char* mode;
    QStringList writers;
  };
  // Keys missing from a stored rule take the open defaults, so the rule with custom writers opens
  // unrestricted although it does not mention the restriction. A write mode the form does not know
  // opens as "all".
  const Case cases[] = {
      {"no rule", nullptr, false, false, {}, "all", {}},
      {"empty rule", "{}", false, false, {}, "all", {}},
      {"restricted to the board",
       R"({"allowedRoles": ["vorstand"], "isRestricted": true, "writeMode": "admins",
         "writeAllowedRoles": [], "nurGenannteRollen": true})",
       true,
       true,
       {s("vorstand")},
       "admins",
       {}},
      {"custom writers",
       R"({"writeMode": "roles", "writeAllowedRoles": ["kasse"]})",
       false,
       false,
       {},
       "roles",
       {s("kasse")}},
      {"unknown mode", R"({"writeMode": "moderators"})", false, false, {}, "all", {}},
  };
  for (const Case& c : cases) {
    // All cases share one channel and one state key, so each has to overwrite the rule or record
    // its absence; otherwise the rule of the case before would still be there.
    if (c.stored) {
      putState(kKasse, s("com.diz.channel_access"), QString(), c.stored);
    } else {
      noState(kKasse, s("com.diz.channel_access"));
    }
    // A new controller per case, so no form value carries over from the rule before.
    ChannelAccessController access;
    access.setSpaceId(kClub);
    access.setChannelId(kKasse);
    // Stops the test here, since the form values below say nothing about the rule if the channel
    // was not found.
    ASSERT_TRUE(access.found()) << c.name;
    EXPECT_EQ(access.restricted(), c.restricted) << c.name;
    EXPECT_EQ(access.onlyNamedRoles(), c.onlyNamed) << c.name;
    EXPECT_EQ(access.allowedRoles(), c.allowed) << c.name;
    EXPECT_EQ(access.writeMode(), QString::fromLatin1(c.mode)) << c.name;
    EXPECT_EQ(access.writeRoles(), c.writers) << c.name;
  }
}

TEST_F(ChannelAccessTest, TheRolesAreListedHighestPositionFirst) {
  ChannelAccessController access;
  access.setSpaceId(kClub);
  access.setChannelId(kKasse);
  QStringList names;
  // Each role arrives as a map inside a QVariant. A missing "name" would turn into an empty string
  // and fail the comparison below.
  for (const QVariant& role : access.roles()) names.append(role.toMap().value(s("name")).toString());
  EXPECT_EQ(names, (QStringList{s("Vorstand"), s("Kassenwart"), s("Helfer")}));
}

TEST_F(ChannelAccessTest, TheSavedRuleHoldsWhatTheFormShows) {
  struct Case {
    const char* name;
    std::function<void(ChannelAccessController&)> fill;
    // The values below stand in this order: allowed roles, restricted, write mode, writers, only
    // the named roles.
    diz::rooms::ChannelAccess expected;
  };
  using diz::rooms::ChannelWriteMode;
  const Case cases[] = {
      {"restricted, admins write, ticked writers dropped",
       [](ChannelAccessController& a) {
         a.setRestricted(true);
         a.setAllowed(s("vorstand"), true);
         // The rules are compared as JSON text, so the order inside the array counts as well:
         // vorstand before kasse.
         a.setAllowed(s("kasse"), true);
         a.setWriteMode(s("roles"));
         a.setWriter(s("helfer"), true);
         // The mode changes after helfer was ticked. The expected writers are empty, so a list of
         // writers must not outlive the "roles" mode in the rule.
         a.setWriteMode(s("admins"));
       },
       {{s("vorstand"), s("kasse")}, true, ChannelWriteMode::admins, {}, false}},
      {"restriction off keeps the allowed roles",
       [](ChannelAccessController& a) {
         a.setRestricted(true);
         a.setAllowed(s("kasse"), true);
         a.setOnlyNamedRoles(true);
         // Switching the restriction off clears the flag alone. kasse and the only-named switch
         // stay in the rule, so they are still there when the restriction is switched on again.
         a.setRestricted(false);
       },
       {{s("kasse")}, false, ChannelWriteMode::all, {}, true}},
      {"custom writers, one unticked",
       [](ChannelAccessController& a) {
         a.setWriteMode(s("roles"));
         a.setWriter(s("helfer"), true);
         a.setWriter(s("kasse"), true);
         // Unticking takes out helfer and leaves kasse, which was ticked after it.
         a.setWriter(s("helfer"), false);
       },
       {{}, false, ChannelWriteMode::roles, {s("kasse")}, false}},
  };
  // The snack bar text is compared in German below, so the language has to hold while the saves
  // run.
  const diz::testing::LanguageScope german(diz::ui::AppLanguage::german);
  int number = 0;
  for (const Case& c : cases) {
    // A new channel per case, "!kanal1:example.org" first, so each form opens without a rule and
    // the rule saved by one case cannot shape the next.
    const QString channelId = s("!kanal%1:example.org").arg(++number);
    addChannel(channelId);
    ChannelAccessController access;
    access.setSpaceId(kClub);
    access.setChannelId(channelId);
    ASSERT_TRUE(access.found()) << c.name;
    c.fill(access);
    // The form's rule is checked before saving and the stored one afterwards, so a failure shows
    // whether the form or the saving went wrong.
    EXPECT_EQ(access.accessOfForm().toJson().dump(), c.expected.toJson().dump()) << c.name;
    // The spy has to be connected before save(), or a signal sent early would be missed.
    QSignalSpy savedSpy(&access, &ChannelAccessController::saved);
    access.save();
    EXPECT_TRUE(access.busy()) << c.name;
    // wait() reports just the signals that arrive while it waits, so a signal already recorded is
    // looked for first; without that check an early save would run into the timeout.
    ASSERT_TRUE(!savedSpy.isEmpty() || savedSpy.wait()) << c.name;
    EXPECT_EQ(diz::ui::SnackBarHost::instance().text(), s("Rolle gespeichert")) << c.name;
    const std::optional<Json> saved = stored(channelId);
    // The optional is dereferenced next, which is undefined when it is empty, so the test ends
    // here if no rule was stored.
    ASSERT_TRUE(saved) << c.name;
    EXPECT_EQ(saved->dump(), c.expected.toJson().dump()) << c.name;
  }
}

TEST_F(ChannelAccessTest, TheOnlyNamedLineFollowsTheSwitch) {
  const diz::testing::LanguageScope german(diz::ui::AppLanguage::german);
  ChannelAccessController access;
  access.setSpaceId(kClub);
  access.setChannelId(kKasse);
  // The switch starts off. The restriction is not touched in this test, so the line depends on the
  // only-named switch and not on whether the channel is restricted.
  EXPECT_EQ(access.onlyNamedLine(), s("Zusätzlich kommt hinein, wer eine höhere Rolle trägt als jede hier genannte."));
  access.setOnlyNamedRoles(true);
  EXPECT_EQ(access.onlyNamedLine(), s("Auch Moderation und Administration bleiben draussen — für Vertrauensperson, "
                                      "Beschwerdeweg oder Kassenprüfung."));
}

}  // namespace space_admin
