// The administration screens of a space on an installed account: every activity log entry text,
// which entries the log keeps and in what order, the time form, the channel access form as it
// opens from the stored rule and the rule it saves; the channel rows of the settings page with
// their slow mode and retention writes and their menu by rank, and the sections part.

#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_access.h"
#include "chatlist_fixture.h"
#include "language_scope.h"
#include "plugins/framework/loaders/screen_loaders.h"
#include "run_task.h"
#include "spaces/admin/audit_log_controller.h"
#include "spaces/admin/channel_access_controller.h"
#include "spaces/admin/space_channels_part_controller.h"
#include "spaces/admin/space_sections_part_controller.h"
#include "spaces/tab/invite_links_controller.h"
#include "spaces/tab/space_rail_state.h"
#include "ui/snack_bar.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace diz::spacenav;
using namespace diz::chatlist::testing;
using diz::Json;
using diz::backend::FetchedStateEvent;

namespace space_admin {

// kClub is the space and kKasse a channel inside it for both space fixtures below. kAnna and kBert
// appear only in log entries, where the test account's short names turn them into "anna" and
// "bert".
const QString kClub = QStringLiteral("!verein:example.org");
const QString kKasse = QStringLiteral("!kasse:example.org");
const QString kAnna = QStringLiteral("@anna:example.org");
const QString kBert = QStringLiteral("@bert:example.org");

// Builds an event as if fetched from the room. The type goes through fromLatin1, so it must stay
// plain Latin-1. The default time suits tests that never look at it; the ordering test passes its
// own milliseconds.
FetchedStateEvent entry(const char* type, const QString& stateKey, const QString& sender, const char* content,
                        qint64 ms = 1'700'000'000'000) {
  return FetchedStateEvent{QString::fromLatin1(type), stateKey, sender, Json::parse(content),
                           QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)};
}

// The names come from the installed account's short user names.
class AuditLog : public ChatListAccountTest {};

// Some texts depend on more than the type. A membership of "leave" reads "verlassen" when sender
// and state key are the same user and "entfernt" when they differ, so the cases vary both of them
// as well as the content.
TEST_F(AuditLog, EveryKindOfChangeHasItsGermanText) {
  struct Case {
    FetchedStateEvent event;
    // UTF-8 bytes with umlauts, which is why the comparison below uses fromUtf8 and not fromLatin1
    // as for the event types.
    const char* text;
  };
  // A null string serves as the empty state key of events that exist once per room.
  const QString none;
  // The near-identical pairs pin the fallbacks. A child with no "via" or an empty one counts as
  // removed. A role with some content but no name is shown by its state key, while an empty
  // content means deleted. A member's empty role list leaves nothing after the colon, but a
  // missing list gives "-".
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
    // A text alone is not enough: a type that is missing from auditLogTypes would never reach the
    // log, so each case also checks its membership there.
    EXPECT_TRUE(diz::plugins::auditLogTypes().contains(c.event.type)) << c.text;
    EXPECT_EQ(auditEntryText(c.event), QString::fromUtf8(c.text)) << c.text;
  }
}

TEST_F(AuditLog, OnlyLoggedKindsStayNewestFirst) {
  // The times are out of order on purpose, and the three entries to be dropped (4000, 5000, 6000)
  // are newer than each kept one. A filter that let one through would show it at the top. The kept
  // times 1000, 3000 and 2000 must come out as 3000, 2000, 1000.
  const QList<FetchedStateEvent> log = {
      entry("m.room.name", QString(), kAnna, R"({"name": "A"})", 1000),
      entry("m.room.message", QString(), kAnna, "{}", 5000),
      entry("com.diz.plugin_state", QString(), kAnna, "{}", 4000),
      entry("m.room.member", kBert, kAnna, R"({"membership": "ban"})", 3000),
      entry("m.room.create", QString(), kAnna, "{}", 6000),
      entry("com.diz.channel_config", QString(), kAnna, "{}", 2000),
  };
  QStringList texts;
  for (const FetchedStateEvent& event : diz::plugins::auditLogEvents(log)) texts.append(auditEntryText(event));
  EXPECT_EQ(texts, (QStringList{QStringLiteral("anna hat bert gesperrt"),
                                QStringLiteral("anna hat Channel-Konfiguration geändert"),
                                QStringLiteral("anna hat den Namen zu \"A\" geändert")}));
}

TEST_F(AuditLog, TheTimeReadsDayMonthYearHoursMinutesInLocalTime) {
  // The time is built in the machine's own zone and handed over in UTC, so the expected text holds
  // in whatever zone the test runs, provided that auditTimeText converts back. The 42 seconds are
  // cut off, not rounded up to 09:06.
  const QDateTime time(QDate(2026, 3, 7), QTime(9, 5, 42));
  EXPECT_EQ(auditTimeText(time.toUTC()), QStringLiteral("07.03.26 09:05"));
}

// Icons are compared only with each other, so the glyph numbers can change without touching the
// test as long as the grouping stays.
TEST_F(AuditLog, EntryIconsShareByKind) {
  const QString none;
  EXPECT_EQ(auditEntryIcon(entry("com.diz.role", QStringLiteral("r"), kAnna, "{}")),
            auditEntryIcon(entry("com.diz.member_roles", none, kAnna, "{}")));
  EXPECT_EQ(auditEntryIcon(entry("com.diz.role_config", none, kAnna, "{}")),
            auditEntryIcon(entry("com.diz.member_roles", none, kAnna, "{}")));
  EXPECT_EQ(auditEntryIcon(entry("m.room.join_rules", none, kAnna, "{}")),
            auditEntryIcon(entry("com.diz.approved_members", none, kAnna, "{}")));
  // A set swallows duplicates: its size reaches 5 only if no two memberships share an icon.
  // "knock" stands in for the memberships without an icon of their own. Sender and state key
  // differ in all five, so "leave" is here a removal by someone else.
  QSet<int> memberships;
  for (const char* content : {R"({"membership": "join"})", R"({"membership": "leave"})", R"({"membership": "ban"})",
                              R"({"membership": "invite"})", R"({"membership": "knock"})"})
    memberships.insert(auditEntryIcon(entry("m.room.member", kBert, kAnna, content)));
  EXPECT_EQ(memberships.size(), 5) << "joining, leaving, banning, inviting and the rest each their own";
}

// Fixture for the access form: a club with one channel and three roles, and the own user at level
// 100 in both rooms.
class ChannelAccessTest : public ChatListAccountTest {
 protected:
  // The base SetUp has to run first, because the graph used from here on belongs to the account it
  // installs. The own level is given twice, on the mirrored club and in its power level event, and
  // the two must agree.
  void SetUp() override {
    ChatListAccountTest::SetUp();
    DizRoom club = roomOf(kClub);
    club.isSpace = true;
    club.ownPowerLevel = 100;
    club.powerLevelKnown = true;
    DizRoom kasse = roomOf(kKasse);
    kasse.parentSpaceIds = {kClub};
    graph->roomMirror().replaceRooms({club, kasse});
    putState(kClub, s("m.room.power_levels"), QString(), R"({"users": {"@ich:example.org": 100}})");
    putState(kKasse, s("m.room.power_levels"), QString(), R"({"users": {"@ich:example.org": 100}})");
    // The roles are stored with positions 4, 9 and 1, neither rising nor falling, so a list that
    // merely kept the stored order would fail the ordering test.
    putState(kClub, s("com.diz.role"), s("kasse"), R"({"name": "Kassenwart", "position": 4})");
    putState(kClub, s("com.diz.role"), s("vorstand"), R"({"name": "Vorstand", "position": 9})");
    putState(kClub, s("com.diz.role"), s("helfer"), R"({"name": "Helfer", "position": 1})");
  }
  // A further channel of the club, open to all.
  void addChannel(const QString& channelId) {
    DizRoom channel = roomOf(channelId);
    channel.parentSpaceIds = {kClub};
    // replaceRooms takes the complete list, so the current rooms are read first and the new one
    // appended; passing the channel alone would lose the club and kKasse.
    QList<DizRoom> rooms = graph->roomMirror().rooms();
    rooms.append(channel);
    graph->roomMirror().replaceRooms(rooms);
    putState(channelId, s("m.room.power_levels"), QString(), R"({"users": {"@ich:example.org": 100}})");
    noState(channelId, s("com.diz.channel_access"));
  }
  // Reads the rule back through the room state and not from the controller, so a test sees what
  // was really stored. The result is empty when there is no rule.
  std::optional<Json> stored(const QString& channelId) {
    return graph->roomStateAccess().readState(channelId, s("com.diz.channel_access"), QString());
  }
};

// The channel id is never put into the room mirror. save() must then return without starting a
// write, which shows as busy() staying false.
TEST_F(ChannelAccessTest, AnUnknownChannelShowsNotFoundAndSavesNothing) {
  const diz::testing::LanguageScope german(diz::ui::AppLanguage::german);
  ChannelAccessController access;
  access.setSpaceId(kClub);
  access.setChannelId(s("!weg:example.org"));
  EXPECT_FALSE(access.found());
  EXPECT_EQ(access.texts().value(s("notFound")).toString(), s("Chat nicht gefunden"));
  access.save();
  EXPECT_FALSE(access.busy());
}

TEST_F(ChannelAccessTest, TheFormOpensFromTheStoredRule) {
  struct Case {
    const char* name;
    // Null means that the channel has no rule event at all, as opposed to "{}", an event without
    // content. Both must open the same form.
    const char* stored;
    bool restricted;
    bool onlyNamed;
    QStringList allowed;
    const char* mode;
    QStringList writers;
  };
  // Fields missing from a rule fall back to the open state: not restricted, no roles, and everyone
  // may write. A write mode the form does not know also falls back to "all", so "moderators" opens
  // as "all".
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
    if (c.stored) {
      putState(kKasse, s("com.diz.channel_access"), QString(), c.stored);
    } else {
      noState(kKasse, s("com.diz.channel_access"));
    }
    // A new controller for each case, so that no field of the previous form can carry over. The
    // stored rule must be in place before the ids are set, since the form is checked straight
    // afterwards.
    ChannelAccessController access;
    access.setSpaceId(kClub);
    access.setChannelId(kKasse);
    // Fatal, unlike the checks after it: without the channel the form values would say nothing
    // about the stored rule.
    ASSERT_TRUE(access.found()) << c.name;
    EXPECT_EQ(access.restricted(), c.restricted) << c.name;
    EXPECT_EQ(access.onlyNamedRoles(), c.onlyNamed) << c.name;
    EXPECT_EQ(access.allowedRoles(), c.allowed) << c.name;
    EXPECT_EQ(access.writeMode(), QString::fromLatin1(c.mode)) << c.name;
    EXPECT_EQ(access.writeRoles(), c.writers) << c.name;
  }
}

// Stored as Kassenwart 4, Vorstand 9, Helfer 1; listed as 9, 4, 1.
TEST_F(ChannelAccessTest, TheRolesAreListedHighestPositionFirst) {
  ChannelAccessController access;
  access.setSpaceId(kClub);
  access.setChannelId(kKasse);
  QStringList names;
  for (const QVariant& role : access.roles()) names.append(role.toMap().value(s("name")).toString());
  EXPECT_EQ(names, (QStringList{s("Vorstand"), s("Kassenwart"), s("Helfer")}));
}

TEST_F(ChannelAccessTest, TheSavedRuleHoldsWhatTheFormShows) {
  struct Case {
    const char* name;
    // Plays the user's clicks on a fresh form. The order of the calls matters, as some cases test
    // what a later switch does to an earlier choice.
    std::function<void(ChannelAccessController&)> fill;
    // In the order allowed roles, restricted, write mode, writers, only named roles.
    diz::rooms::ChannelAccess expected;
  };
  using diz::rooms::ChannelWriteMode;
  // The first case ticks "helfer" as a writer and then leaves the "roles" mode, which must empty
  // the writers. The second shows the opposite rule for the restriction: switching it off keeps
  // both "kasse" and the only-named switch, so turning it on again loses nothing.
  const Case cases[] = {
      {"restricted, admins write, ticked writers dropped",
       [](ChannelAccessController& a) {
         a.setRestricted(true);
         a.setAllowed(s("vorstand"), true);
         a.setAllowed(s("kasse"), true);
         a.setWriteMode(s("roles"));
         a.setWriter(s("helfer"), true);
         a.setWriteMode(s("admins"));
       },
       {{s("vorstand"), s("kasse")}, true, ChannelWriteMode::admins, {}, false}},
      {"restriction off keeps the allowed roles",
       [](ChannelAccessController& a) {
         a.setRestricted(true);
         a.setAllowed(s("kasse"), true);
         a.setOnlyNamedRoles(true);
         a.setRestricted(false);
       },
       {{s("kasse")}, false, ChannelWriteMode::all, {}, true}},
      {"custom writers, one unticked",
       [](ChannelAccessController& a) {
         a.setWriteMode(s("roles"));
         a.setWriter(s("helfer"), true);
         a.setWriter(s("kasse"), true);
         // Unticking takes out just this one role: of "helfer" and "kasse" only "kasse" is left.
         a.setWriter(s("helfer"), false);
       },
       {{}, false, ChannelWriteMode::roles, {s("kasse")}, false}},
  };
  const diz::testing::LanguageScope german(diz::ui::AppLanguage::german);
  int number = 0;
  for (const Case& c : cases) {
    // Each case gets a channel of its own, "!kanal1:example.org" and so on, because a rule saved
    // by an earlier case would otherwise prefill the next form.
    const QString channelId = s("!kanal%1:example.org").arg(++number);
    addChannel(channelId);
    ChannelAccessController access;
    access.setSpaceId(kClub);
    access.setChannelId(channelId);
    ASSERT_TRUE(access.found()) << c.name;
    c.fill(access);
    // The form is compared before saving and the stored event after it, so a failure tells whether
    // the form or the write went wrong. Comparing the dumps covers every key written, including
    // ones that should not be there.
    EXPECT_EQ(access.accessOfForm().toJson().dump(), c.expected.toJson().dump()) << c.name;
    // Must be set up before save(), or a signal sent early would be missed.
    QSignalSpy savedSpy(&access, &ChannelAccessController::saved);
    access.save();
    EXPECT_TRUE(access.busy()) << c.name;
    // wait() only notices signals that arrive after it is called, so one that has already been
    // recorded is checked first; otherwise the test would wait until the timeout and fail.
    ASSERT_TRUE(!savedSpy.isEmpty() || savedSpy.wait()) << c.name;
    EXPECT_EQ(diz::ui::SnackBarHost::instance().text(), s("Rolle gespeichert")) << c.name;
    const std::optional<Json> saved = stored(channelId);
    ASSERT_TRUE(saved) << c.name;
    EXPECT_EQ(saved->dump(), c.expected.toJson().dump()) << c.name;
  }
}

// The line follows the switch in the open form at once, with no save in between.
TEST_F(ChannelAccessTest, TheOnlyNamedLineFollowsTheSwitch) {
  const diz::testing::LanguageScope german(diz::ui::AppLanguage::german);
  ChannelAccessController access;
  access.setSpaceId(kClub);
  access.setChannelId(kKasse);
  EXPECT_EQ(access.onlyNamedLine(), s("Zusätzlich kommt hinein, wer eine höhere Rolle trägt als jede hier genannte."));
  access.setOnlyNamedRoles(true);
  EXPECT_EQ(access.onlyNamedLine(), s("Auch Moderation und Administration bleiben draussen — für Vertrauensperson, "
                                      "Beschwerdeweg oder Kassenprüfung."));
}

// A role is kept off invite links if it has a permission that gives rank: manageSpace,
// manageRoles, kickMembers, managePlugins, manageChannels or banMembers. inviteMembers and
// manageNotes do not count, nor does a role without permissions.
TEST_F(ChannelAccessTest, OnlyRolesWithoutRankAreHandedOutByLink) {
  struct Case {
    const char* name;
    // id → content of the space's roles.
    std::vector<std::pair<const char*, const char*>> roles;
    QStringList linkRoles;
    const char* note;
  };
  // The note names the roles left out and is empty if there are none. One name takes "wird",
  // several take "werden": in the last case five of the seven roles are named and the other two,
  // Helfer and Gast, go on the link.
  const Case cases[] = {
      {"no roles", {}, {}, ""},
      {"invite and notes only",
       {{"helfer",
         R"({"name": "Helfer", "position": 1, "permissions": {"inviteMembers": true, "manageNotes": true}})"}},
       {s("Helfer")},
       ""},
      {"all personal, one",
       {{"vorstand", R"({"name": "Vorstand", "position": 9, "permissions": {"manageSpace": true}})"}},
       {},
       "Vorstand wird nicht per Link vergeben — diese Rollen weist du in der Mitgliederliste persönlich zu."},
      {"each rank-giving permission",
       {{"admin", R"({"name": "Admin", "position": 9, "permissions": {"manageRoles": true}})"},
        {"mod", R"({"name": "Mod", "position": 7, "permissions": {"kickMembers": true}})"},
        {"module", R"({"name": "Module", "position": 5, "permissions": {"managePlugins": true}})"},
        {"kanal", R"({"name": "Kanal", "position": 4, "permissions": {"manageChannels": true}})"},
        {"bann", R"({"name": "Bann", "position": 3, "permissions": {"banMembers": true}})"},
        {"helfer", R"({"name": "Helfer", "position": 2, "permissions": {"inviteMembers": true}})"},
        {"gast", R"({"name": "Gast", "position": 1})"}},
       {s("Helfer"), s("Gast")},
       "Admin, Mod, Module, Kanal, Bann werden nicht per Link vergeben — diese Rollen weist du in der "
       "Mitgliederliste persönlich zu."},
  };
  for (const Case& c : cases) {
    QList<FetchedStateEvent> roles;
    for (const auto& [id, content] : c.roles) roles.append(entry("com.diz.role", s(id), kOwn, content));
    // Sets the whole list of the type at once and so displaces the three roles from SetUp; the
    // case without roles relies on this.
    graph->stateCache().putType(kClub, s("com.diz.role"), roles);
    InviteLinksController links;
    links.setSpaceId(kClub);
    EXPECT_TRUE(links.spaceFound()) << c.name;
    QStringList names;
    for (const QVariant& role : links.linkRoles()) names.append(role.toMap().value(s("name")).toString());
    EXPECT_EQ(names, c.linkRoles) << c.name;
    EXPECT_EQ(links.personalNote(), QString::fromUtf8(c.note)) << c.name;
  }
}

// The club opened on the rail: channels "kasse" (section "vorstand"), "plausch" and "info" (no
// section), sections "Vorstand" (open) and "Geheim" (restricted to a role nobody holds).
class SettingsPartsTest : public ChatListAccountTest {
 protected:
  // The language scope is held as a member because it has to last through the test body, not just
  // through SetUp. The clock handed to the rail is fixed and counts microseconds, so nothing in it
  // depends on the time of the run.
  void SetUp() override {
    ChatListAccountTest::SetUp();
    m_german = std::make_unique<diz::testing::LanguageScope>(diz::ui::AppLanguage::german);
    SpaceRailState::Options options;
    options.nowMicros = [] { return qint64(1'700'000'000'000'000); };
    rail = std::make_unique<SpaceRailState>(*graph, options);
  }
  // Reverse order of SetUp: the rail was built on the account's graph and has to go before the
  // base class takes the account down.
  void TearDown() override {
    rail.reset();
    m_german.reset();
    ChatListAccountTest::TearDown();
  }
  // Puts the club with its channels and sections in place and selects it on the rail. It can be
  // called again within a test to repeat everything at another level. Only the level in the club
  // varies; in the channels the own user stays at 100.
  void openClub(qint64 ownLevel) {
    DizRoom club = roomOf(kClub);
    club.isSpace = true;
    club.ownPowerLevel = ownLevel;
    club.powerLevelKnown = true;
    QList<DizRoom> rooms{club};
    int position = 0;
    for (const QString& id : {kKasse, kPlausch, kInfo}) {
      DizRoom channel = roomOf(id);
      channel.parentSpaceIds = {kClub};
      rooms.append(channel);
      // The order strings become "0000", "0001" and "0002", which fixes the channel order as
      // kasse, plausch, info. The tests below expect their lists in that order.
      const std::string child = R"({"via": ["example.org"], "order": "000)" + std::to_string(position++) + R"("})";
      putState(kClub, s("m.space.child"), id, child.c_str());
      putState(id, s("m.room.power_levels"), QString(), R"({"users": {"@ich:example.org": 100}})");
    }
    graph->roomMirror().replaceRooms(rooms);
    const std::string levels = R"({"users": {"@ich:example.org": )" + std::to_string(ownLevel) + "}}";
    putState(kClub, s("m.room.power_levels"), QString(), levels.c_str());
    putState(kClub, s("com.diz.section"), s("vorstand"), R"({"name": "Vorstand", "order": 1})");
    // The own user is given no role here, so this section can only become visible through a high
    // enough level in the club.
    putState(kClub, s("com.diz.section"), s("geheim"),
             R"({"name": "Geheim", "order": 2, "is_restricted": true, "allowed_roles": ["kasse"]})");
    putState(kClub, s("com.diz.channel_section"), kKasse, R"({"section_id": "vorstand"})");
    // Selecting is a task and is run to its end here, after all state is stored, so the
    // controllers made afterwards find the club already open.
    diz::testing::runTask(rail->selectSpace(graph->roomMirror().room(kClub)));
  }
  // Collects one column of the rows, by default the ids; other keys such as "label" or "name" work
  // the same way. A row without the key adds an empty string, so the length still matches the
  // rows.
  static QStringList idsOf(const QVariantList& rows, const char* key = "id") {
    QStringList ids;
    for (const QVariant& row : rows) ids.append(row.toMap().value(QString::fromLatin1(key)).toString());
    return ids;
  }
  // Gives the label of the first checked choice, or an empty string if none is checked. It does
  // not notice a second checked one.
  static QString checkedOf(const QVariantList& choices) {
    for (const QVariant& choice : choices)
      if (choice.toMap().value(s("checked")).toBool()) return choice.toMap().value(s("label")).toString();
    return {};
  }

  const QString kPlausch = QStringLiteral("!plausch:example.org");
  const QString kInfo = QStringLiteral("!info:example.org");
  // The controllers get a plain pointer to it, so they must not outlive it. In these tests they
  // are locals or temporaries and are gone before TearDown.
  std::unique_ptr<SpaceRailState> rail;

 private:
  std::unique_ptr<diz::testing::LanguageScope> m_german;
};

// Needs no account, since both functions work on plain JSON values.
TEST(ChannelConfig, AWriteReplacesOnlyItsOwnKey) {
  struct Case {
    const char* name;
    const char* before;
    const char* key;
    qint64 value;
    const char* after;
  };
  // The dumps also pin the key order: a replaced key stays in its place and a new one goes to the
  // end, as with "retention_days" after "slow_mode_seconds". Zero is a real value and remains in
  // the object. Content that is not an object, such as "[1]", is replaced by a new one.
  const Case cases[] = {
      {"no configuration, seven days", "{}", "retention_days", 7, R"({"retention_days":7})"},
      {"slow mode beside a retention", R"({"retention_days":30})", "slow_mode_seconds", 60,
       R"({"retention_days":30,"slow_mode_seconds":60})"},
      {"zero is written, not removed", R"({"retention_days":30,"slow_mode_seconds":60})", "slow_mode_seconds", 0,
       R"({"retention_days":30,"slow_mode_seconds":0})"},
      {"other keys stay", R"({"pinned":true,"slow_mode_seconds":5})", "retention_days", 365,
       R"({"pinned":true,"slow_mode_seconds":5,"retention_days":365})"},
      {"not an object", "[1]", "retention_days", 1, R"({"retention_days":1})"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(withChannelConfig(Json::parse(c.before), c.key, c.value).dump(), std::string(c.after)) << c.name;
  // Anything but an integer reads as 0, just like a missing key. The string "7" and the number 7.5
  // therefore both mean that nothing is set.
  EXPECT_EQ(channelConfigValue(Json::parse(R"({"retention_days": "7"})"), "retention_days"), 0) << "not an integer";
  EXPECT_EQ(channelConfigValue(Json::parse(R"({"retention_days": 7.5})"), "retention_days"), 0);
  EXPECT_EQ(channelConfigValue(Json::parse("{}"), "slow_mode_seconds"), 0);
  EXPECT_EQ(channelConfigValue(Json::parse(R"({"slow_mode_seconds": 30})"), "slow_mode_seconds"), 30);
}

TEST_F(SettingsPartsTest, TheDialogsCheckTheStoredValueAndTheWritesKeepTheOtherKey) {
  openClub(100);
  SpaceChannelsPartController channels(rail.get(), nullptr);
  channels.setSpaceId(kClub);
  noState(kPlausch, s("com.diz.channel_config"));
  EXPECT_EQ(idsOf(channels.retentionChoices(kPlausch), "label"),
            (QStringList{s("Unbegrenzt"), s("1 Tage"), s("7 Tage"), s("30 Tage"), s("90 Tage"), s("365 Tage")}));
  EXPECT_EQ(idsOf(channels.slowModeChoices(kPlausch), "label"),
            (QStringList{s("Aus"), s("5 Sekunden"), s("10 Sekunden"), s("30 Sekunden"), s("60 Sekunden"),
                         s("120 Sekunden"), s("300 Sekunden")}));
  // With no configuration both values read as 0, and 0 has a choice of its own in each dialog, so
  // something is checked even before the first write.
  EXPECT_EQ(checkedOf(channels.retentionChoices(kPlausch)), s("Unbegrenzt"));
  EXPECT_EQ(checkedOf(channels.slowModeChoices(kPlausch)), s("Aus"));

  QSignalSpy written(&channels, &SpaceChannelsPartController::configWritten);
  channels.setRetention(kPlausch, 7);
  ASSERT_TRUE(!written.isEmpty() || written.wait());
  // takeFirst also empties the spy. Without that, the check after setSlowMode would be met by this
  // old signal and the state would be read too early.
  EXPECT_TRUE(written.takeFirst().first().toBool());
  // Reads the state anew on each call, so the same helper serves after both writes. No
  // configuration gives an empty string, which matches neither expected text.
  const auto stored = [this] {
    const std::optional<Json> config =
        graph->roomStateAccess().readState(kPlausch, s("com.diz.channel_config"), QString());
    return config ? config->dump() : std::string();
  };
  EXPECT_EQ(stored(), R"({"retention_days":7})");
  EXPECT_EQ(checkedOf(channels.retentionChoices(kPlausch)), s("7 Tage"));
  channels.setSlowMode(kPlausch, 30);
  ASSERT_TRUE(!written.isEmpty() || written.wait());
  // The slow mode write has to start from the stored configuration; built from an empty object it
  // would drop the seven days set before.
  EXPECT_EQ(stored(), R"({"retention_days":7,"slow_mode_seconds":30})");
  EXPECT_EQ(checkedOf(channels.slowModeChoices(kPlausch)), s("30 Sekunden"));

  // Replaces the fixture's German from here to the end of the test. The same controller answers in
  // English, so the labels are made on each call and not kept. The unit does not follow the
  // number, hence "1 days".
  const diz::testing::LanguageScope english(diz::ui::AppLanguage::english);
  EXPECT_EQ(idsOf(channels.retentionChoices(kPlausch), "label").at(1), s("1 days"));
  EXPECT_EQ(idsOf(channels.slowModeChoices(kPlausch), "label").first(), s("Off"));
}

TEST_F(SettingsPartsTest, TheRowMenuOffersDeletionFromLevelNinetyNine) {
  const QStringList always{s("edit"), s("access"), s("slow_mode"), s("retention"), s("section")};
  struct Case {
    qint64 level;
    QStringList entries;
  };
  // The limit is tested from both sides: 98 does not offer deletion, 99 does. The other five
  // entries are there at each of the levels tested.
  const Case cases[] = {{50, always},
                        {98, always},
                        {99, always + QStringList{s("delete")}},
                        {100, always + QStringList{s("delete")}}};
  for (const Case& c : cases) {
    openClub(c.level);
    SpaceChannelsPartController channels(rail.get(), nullptr);
    channels.setSpaceId(kClub);
    EXPECT_EQ(idsOf(channels.menuEntries()), c.entries) << "level " << c.level;
  }
  // No space is set on this controller, so the menu labels must not depend on one.
  EXPECT_TRUE(idsOf(SpaceChannelsPartController(rail.get(), nullptr).menuEntries(), "label")
                  .contains(s("Nachrichtenaufbewahrung")));
}

TEST_F(SettingsPartsTest, ChannelsWithoutASectionStandUnderGeneralAndMoveIntoOne) {
  openClub(100);
  SpaceChannelsPartController channels(rail.get(), nullptr);
  channels.setSpaceId(kClub);
  // kKasse is missing here because openClub put it into "vorstand"; the other two have no section
  // event and keep their channel order.
  EXPECT_EQ(idsOf(channels.ungrouped()), (QStringList{kPlausch, kInfo}));
  EXPECT_EQ(idsOf(channels.channelsOf(s("vorstand"))), QStringList{kKasse});
  // "Kein Bereich" first, then the sections the own user sees (all of them at 100).
  EXPECT_EQ(idsOf(channels.sectionChoices(kKasse), "label"),
            (QStringList{s("Kein Bereich"), s("Vorstand"), s("Geheim")}));
  EXPECT_EQ(checkedOf(channels.sectionChoices(kKasse)), s("Vorstand"));
  EXPECT_EQ(checkedOf(channels.sectionChoices(kPlausch)), s("Kein Bereich"));

  // "Kein Bereich" changes nothing.
  channels.moveToSection(kPlausch, QString());
  // An empty section id stands for "Kein Bereich"; the channel had no section before and still has
  // none.
  EXPECT_EQ(idsOf(channels.ungrouped()), (QStringList{kPlausch, kInfo}));
  // Moved at once, before the write.
  channels.moveToSection(kPlausch, s("vorstand"));
  EXPECT_EQ(idsOf(channels.ungrouped()), QStringList{kInfo});
  // No signal is awaited between the move and this check, so the lists have to come from the
  // rail's changed state. plausch ("0001") lines up behind kasse ("0000").
  EXPECT_EQ(idsOf(channels.channelsOf(s("vorstand"))), (QStringList{kKasse, kPlausch}));
}

TEST_F(SettingsPartsTest, TheSectionsPartCountsWhatTheUserSees) {
  struct Case {
    qint64 level;
    const char* heading;
    QStringList sections;
  };
  // "Geheim" is restricted to a role the own user lacks. From 99 on the level opens it anyway, at
  // 50 it is hidden, and the heading then counts 1 and not 2.
  const Case cases[] = {{100, "Bereiche (2)", {s("vorstand"), s("geheim")}},
                        {99, "Bereiche (2)", {s("vorstand"), s("geheim")}},
                        {50, "Bereiche (1)", {s("vorstand")}}};
  for (const Case& c : cases) {
    openClub(c.level);
    SpaceSectionsPartController sections(rail.get(), nullptr);
    sections.setSpaceId(kClub);
    EXPECT_EQ(sections.heading(), QString::fromLatin1(c.heading)) << c.level;
    EXPECT_EQ(idsOf(sections.sections()), c.sections) << c.level;
    // "vorstand" comes first at every level and holds just kKasse, hence the 1.
    EXPECT_EQ(idsOf(sections.sections(), "count").first(), s("1 Channels")) << "the word stays plural";
  }
  EXPECT_EQ(idsOf(SpaceSectionsPartController(rail.get(), nullptr).menuEntries()),
            (QStringList{s("edit"), s("access"), s("delete")}));
}

// Two controllers share one rail: what the sections part changes must show in the channels part
// without reloading or setting the space again.
TEST_F(SettingsPartsTest, SectionsAreMadeRenamedAndDeletedOnTheRail) {
  openClub(100);
  SpaceSectionsPartController sections(rail.get(), nullptr);
  sections.setSpaceId(kClub);
  SpaceChannelsPartController channels(rail.get(), nullptr);
  channels.setSpaceId(kClub);
  sections.createSection(s("   "));
  EXPECT_EQ(sections.sections().size(), 2) << "blanks make no section";
  sections.createSection(s("  Sport "));
  // Fatal, because the line after it takes the last entry to be the new section. Its name has lost
  // the blanks around it.
  ASSERT_EQ(sections.sections().size(), 3);
  EXPECT_EQ(idsOf(sections.sections(), "name").last(), s("Sport"));

  // A name of blanks is ignored here too: the section keeps its old name and does not become
  // nameless.
  sections.editSection(s("vorstand"), s(" "));
  EXPECT_EQ(idsOf(sections.sections(), "name").first(), s("Vorstand"));
  sections.editSection(s("vorstand"), s(" Leitung "));
  EXPECT_EQ(idsOf(sections.sections(), "name").first(), s("Leitung"));
  // Looks the section up on the rail itself to get at its order, falling back to an empty result
  // if the id is gone. Renaming must change the name alone and leave the order at the 1 from
  // openClub.
  const std::optional<diz::rooms::SpaceSection> renamed = [&]() -> std::optional<diz::rooms::SpaceSection> {
    for (const diz::rooms::SpaceSection& section : rail->sections())
      if (section.id == s("vorstand")) return section;
    return std::nullopt;
  }();
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->order, 1) << "the order stays";

  // Deleted at once: its channel stands among those without a section.
  sections.deleteSection(s("vorstand"));
  EXPECT_FALSE(idsOf(sections.sections()).contains(s("vorstand")));
  // kKasse returns to the front and not to the end, because its place comes from the channel order
  // and not from when it lost its section.
  EXPECT_EQ(idsOf(channels.ungrouped()), (QStringList{kKasse, kPlausch, kInfo}));
}

}  // namespace space_admin
