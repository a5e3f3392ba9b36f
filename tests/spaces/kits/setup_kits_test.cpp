// The setup kits' runs through their wizards' states, against a space kept in memory whose
// pauses wait on a clock the test moves: the club kit's structure per team count and language,
// the channel step's outcomes, the stop on a failing role or section, the end of a run whose
// wizard was closed, and the starter kit's skip rules and its rules only over empty rules.

#include "kit_fixture.h"
#include "language_scope.h"
#include "spaces/kits/club_kit.h"
#include "spaces/kits/setup_kit_run_state.h"
#include "spaces/kits/starter_kit.h"
#include "spaces/kits/starter_kit_run_state.h"
#include "test_text.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace diz::kits {
namespace {

using testing::FakeKitSpace;

// The fake's spaceKnown accepts this id alone, so a run for another id does not start.
const QString kSpaceId = QString::fromLatin1(FakeKitSpace::kSpace);

// The ids are made during the run, so the tests find them by the role's name. An unknown name
// gives an empty string, which then stands in the expected list and makes the comparison fail.
QString roleIdNamed(const FakeKitSpace& space, const QString& name) {
  for (const rooms::SpaceRole& role : space.roles) {
    if (role.name == name) return role.id;
  }
  return {};
}

// Keeps the order of the names, because the section's role list is compared in order.
QStringList idsNamed(const FakeKitSpace& space, const QStringList& names) {
  QStringList ids;
  for (const QString& name : names) ids.append(roleIdNamed(space, name));
  return ids;
}

// Sets the team count through the wizard's own steps, starts the run and moves the clock until it
// is over. The number of teams must lie between 1 and 5: beyond that addTeam and removeTeam change
// nothing, and the loops would not end.
void runClub(SetupKitRunState& state, FakeKitSpace& space, int teams) {
  state.setPorts(space.ports());
  state.setSpaceId(kSpaceId);
  while (state.teamCount() > teams) state.removeTeam();
  while (state.teamCount() < teams) state.addTeam();
  state.runSetup();
  space.drive(state);
}

// What one combination of team count and language should produce. The board's lists are in
// creation order, because the test compares them by index.
struct ClubCase {
  int teams;
  ui::AppLanguage language;
  QStringList boardRoles;
  QString boardSection;
  QStringList boardChannels;
  QStringList teamChannels;
  // One colour per team, beginning with team 1.
  QStringList teamColours;
};

class ClubKitStructure : public ::testing::TestWithParam<ClubCase> {};

TEST_P(ClubKitStructure, RolesSectionsAndChannelsAsTheTablesGiveThem) {
  const ClubCase& c = GetParam();
  diz::testing::LanguageScope language(c.language);
  // Declared before the state, so it is destroyed after it: the ports capture the space by
  // pointer.
  FakeKitSpace space;
  SetupKitRunState state;
  runClub(state, space, c.teams);
  ASSERT_TRUE(state.done());
  EXPECT_FALSE(state.running());

  // t + 5 roles: the board's in the table's order, then the teams, positions in creation order.
  ASSERT_EQ(space.roles.size(), c.teams + 5);
  QStringList names;
  QStringList colours;
  for (qsizetype i = 0; i < space.roles.size(); ++i) {
    names.append(space.roles.at(i).name);
    colours.append(space.roles.at(i).color);
    // Positions count from 1 without gaps, so the first role has 1 and, with five teams, the last
    // has 10.
    EXPECT_EQ(space.roles.at(i).position, i + 1);
  }
  QStringList expectedNames = c.boardRoles;
  for (int n = 1; n <= c.teams; ++n) expectedNames.append(s("Team ") + QString::number(n));
  EXPECT_EQ(names, expectedNames);
  // The board's five colours are the same for each case; the teams' colours follow from index 5
  // on.
  EXPECT_EQ(colours.mid(0, 5), (QStringList{s("#C0392B"), s("#E67E22"), s("#16A085"), s("#7F8C8D"), s("#E74C3C")}));
  EXPECT_EQ(colours.mid(5), c.teamColours);
  // The content in its keys' order: the chair holds all eight, the management five of them.
  EXPECT_EQ(space.roles.at(0).toJson().dump(),
            R"({"name":")" + c.boardRoles.at(0).toStdString() +
                R"(","color":"#C0392B","position":1,"permissions":{"manageRoles":true,"manageChannels":true,)"
                R"("kickMembers":true,"banMembers":true,"inviteMembers":true,"manageSpace":true,)"
                R"("managePlugins":true,"manageNotes":true}})");
  EXPECT_EQ(space.roles.at(1).permissions.toJson().dump(),
            R"({"manageRoles":false,"manageChannels":true,"kickMembers":true,"banMembers":false,)"
            R"("inviteMembers":true,"manageSpace":false,"managePlugins":true,"manageNotes":true})");
  EXPECT_EQ(space.roles.at(2).permissions.toJson().dump(),
            R"({"manageRoles":false,"manageChannels":false,"kickMembers":false,"banMembers":false,)"
            R"("inviteMembers":true,"manageSpace":false,"managePlugins":true,"manageNotes":false})");
  // The auditor, like the teams' roles, holds the default permissions and no more.
  EXPECT_EQ(space.roles.at(3).permissions, rooms::RolePermissions{});
  EXPECT_TRUE(space.roles.at(4).permissions.kickMembers && space.roles.at(4).permissions.inviteMembers);
  EXPECT_FALSE(space.roles.at(4).permissions.banMembers);
  EXPECT_EQ(space.roles.last().permissions, rooms::RolePermissions{});

  // t + 1 restricted sections: the board's for the five board roles, each team's for four of
  // them and the team.
  ASSERT_EQ(space.sections.size(), c.teams + 1);
  EXPECT_EQ(space.sections.at(0).name, c.boardSection);
  // The first section lists the board's roles in the order in which they were made.
  EXPECT_EQ(space.sections.at(0).allowedRoles, idsNamed(space, c.boardRoles));
  for (int n = 1; n <= c.teams; ++n) {
    const rooms::SpaceSection& section = space.sections.at(n);
    EXPECT_EQ(section.name, s("Team ") + QString::number(n));
    EXPECT_TRUE(section.isRestricted);
    // Index 3, the auditor, is the one left out. The board takes the indexes 0 to 4, so team n
    // stands at 4 + n: team 5 is at 9, the last of ten roles.
    EXPECT_EQ(section.allowedRoles, (QStringList{space.roles.at(0).id, space.roles.at(1).id, space.roles.at(2).id,
                                                 space.roles.at(4).id, space.roles.at(4 + n).id}));
  }
  // The count does not grow with the teams: the board's section is the one that gets a key ring.
  EXPECT_EQ(space.ringCalls, 1);

  // 3·t + 4 channels: the board's encrypted in the board's ring, each team's three plain.
  ASSERT_EQ(space.channels.size(), 3 * c.teams + 4);
  // A ring's id is the space's id, a # and the section's id. The fake numbers its sections from 1,
  // which gives !verein:example.org#bereich_1.
  const QString boardRing = kSpaceId + s("#") + space.sections.at(0).id;
  for (int i = 0; i < 4; ++i) {
    const testing::MadeChannel& channel = space.channels.at(i);
    EXPECT_EQ(channel.name, c.boardChannels.at(i));
    EXPECT_TRUE(channel.encrypted);
    EXPECT_EQ(channel.section, space.sections.at(0).id);
    EXPECT_EQ(channel.ring, boardRing);
  }
  const QString chair = space.roles.at(0).id;
  const QString management = space.roles.at(1).id;
  const QString treasurer = space.roles.at(2).id;
  const QString auditor = space.roles.at(3).id;
  // The finances: seen by four roles, written by three, only the named roles get in.
  EXPECT_EQ(space.channels.at(1).access->toJson().dump(),
            "{\"allowedRoles\":[\"" + treasurer.toStdString() + "\",\"" + chair.toStdString() + "\",\"" +
                management.toStdString() + "\",\"" + auditor.toStdString() +
                "\"],\"isRestricted\":true,\"writeMode\":\"roles\",\"writeAllowedRoles\":[\"" +
                treasurer.toStdString() + "\",\"" + chair.toStdString() + "\",\"" + management.toStdString() +
                "\"],\"nurGenannteRollen\":true}");
  // The management's channel lists the management before the chair. Its write mode is "all", so
  // the list of writers stays empty.
  EXPECT_EQ(space.channels.at(2).access->allowedRoles, (QStringList{management, chair}));
  EXPECT_EQ(space.channels.at(2).access->writeMode, rooms::ChannelWriteMode::all);
  EXPECT_TRUE(space.channels.at(2).access->writeAllowedRoles.isEmpty());
  for (int n = 1; n <= c.teams; ++n) {
    const QString team = space.roles.at(4 + n).id;
    for (int k = 0; k < 3; ++k) {
      // The board's four channels come first, then three for each team: the second channel of team
      // 2 is at 4 + 3 + 1 = 8.
      const testing::MadeChannel& channel = space.channels.at(4 + 3 * (n - 1) + k);
      EXPECT_EQ(channel.name, c.teamChannels.at(k));
      EXPECT_FALSE(channel.encrypted);
      EXPECT_FALSE(channel.ring);
      EXPECT_EQ(channel.section, space.sections.at(n).id);
      ASSERT_TRUE(channel.access);
      EXPECT_TRUE(channel.access->isRestricted);
      EXPECT_TRUE(channel.access->nurGenannteRollen);
      // The middle channel, the team chat, is for the team alone. The other two also admit the
      // chair, the management, the treasurer and the fifth board role, but again not the auditor.
      EXPECT_EQ(channel.access->allowedRoles,
                k == 1 ? QStringList{team} : (QStringList{chair, management, treasurer, space.roles.at(4).id, team}));
    }
  }

  // The log: German whatever the language, the names in it in the language; the summary.
  const QStringList log = state.log();
  EXPECT_EQ(log.first(), s("Erstelle Rolle \"") + c.boardRoles.first() + s("\"…"));
  EXPECT_TRUE(log.contains(s("Erstelle Bereich \"") + c.boardSection + s("\"…")));
  EXPECT_TRUE(log.contains(s("Erstelle Schlüsselring für \"") + c.boardSection + s("\"…")));
  EXPECT_TRUE(log.contains(s("  → Channel \"") + c.teamChannels.at(1) + s("\"")));
  // With five teams the closing lines read 10 roles, 6 sections and 19 of 19 channels.
  EXPECT_EQ(log.mid(log.size() - 5), (QStringList{QString(), s("✓ Einrichtung abgeschlossen!"),
                                                  s("  ") + QString::number(c.teams + 5) + s(" Rollen erstellt"),
                                                  s("  ") + QString::number(c.teams + 1) + s(" Bereiche erstellt"),
                                                  s("  ") + QString::number(3 * c.teams + 4) + s(" von ") +
                                                      QString::number(3 * c.teams + 4) + s(" Channels erstellt")}));
  EXPECT_EQ(state.channelsCreated(), 3 * c.teams + 4);
  EXPECT_EQ(state.channelsFailed(), 0);
  // 0.5 s after each role and section, 0.8 s after each channel; the rail read again once.
  QList<double> pauses;
  // One pause per role and one for the board's section come first, 11 of them with five teams.
  for (int i = 0; i < c.teams + 5 + 1; ++i) pauses.append(0.5);
  for (int i = 0; i < 4; ++i) pauses.append(0.8);
  // A team's section and its three channels are made together before the next team's section
  // begins, and the list shows this order.
  for (int n = 1; n <= c.teams; ++n) pauses << 0.5 << 0.8 << 0.8 << 0.8;
  // Comparing doubles exactly works here: 800 / 1000 gives the same value as the literal 0.8.
  EXPECT_EQ(space.pauses(), pauses);
  EXPECT_EQ(space.reloads, 1);
}

// The place in the list is the role's index in the structure test: 0 chair, 1 management, 2
// treasurer, 3 auditor, 4 board.
const QStringList kGermanBoard{s("Vorsitz"), s("Geschäftsführung"), s("Kassenwart"), s("Kassenprüfung"), s("Vorstand")};
const QStringList kEnglishBoard{s("Chair"), s("Management"), s("Treasurer"), s("Auditor"), s("Board")};

// The two cases take the smallest and the largest team count, each with a different language.
INSTANTIATE_TEST_SUITE_P(
    TeamCounts, ClubKitStructure,
    ::testing::Values(ClubCase{1,
                               ui::AppLanguage::german,
                               kGermanBoard,
                               s("Vorstand"),
                               {s("Allgemein"), s("Finanzen"), s("Geschäftsführung"), s("Planung")},
                               {s("Organisation"), s("Team-Chat"), s("Allgemein")},
                               {s("#E67E22")}},
                      ClubCase{5,
                               ui::AppLanguage::english,
                               kEnglishBoard,
                               s("Board"),
                               {s("General"), s("Finances"), s("Management"), s("Planning")},
                               {s("Organization"), s("Team Chat"), s("General")},
                               {s("#E67E22"), s("#F1C40F"), s("#2ECC71"), s("#1ABC9C"), s("#3498DB")}}));

// Team 1 takes entry 1, not entry 0. The entry at 0 comes up with team 10 (10 mod 10 = 0), and
// team 11 shares its colour with team 1.
TEST(TeamPalette, TeamsTakeEntryNModTenAndWrapAfterTheLast) {
  const std::pair<int, const char*> cases[] = {{1, "#E67E22"},
                                               {5, "#3498DB"},
                                               {9, "#FF5722"},
                                               {10, "#E74C3C"},
                                               {11, "#E67E22"}};
  for (const auto& [team, colour] : cases) EXPECT_EQ(teamColour(team), s(colour)) << team;
}

// What the run logged, how many channels it counted, for one refusal pattern of one channel.
struct ChannelCase {
  const char* what;
  // Called with the attempt's number, from 1 on. A text refuses that attempt, nullopt lets the
  // room be made.
  std::function<std::optional<QString>(int attempt)> refusal;
  // What the log holds between this channel's line and the next channel's line, complete and in
  // order.
  QStringList lines;
  int created;
  int failed;
  // The seconds waited before each retry, without the pause that follows the channel.
  QList<double> waits;
};

class ClubKitChannelStep : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(ClubKitChannelStep, RetriesOnlyARateLimitAndAtMostThreeTimes) {
  const ChannelCase& c = GetParam();
  diz::testing::LanguageScope language(ui::AppLanguage::german);
  FakeKitSpace space;
  // Refuses a single channel, the second of the board's four, so the rest of the run shows that
  // the others are still made.
  space.channelRefusal = [&c](const QString& name, int attempt) -> std::optional<QString> {
    if (name != s("Finanzen")) return std::nullopt;
    return c.refusal(attempt);
  };
  SetupKitRunState state;
  runClub(state, space, 1);
  ASSERT_TRUE(state.done()) << c.what;
  const QStringList log = state.log();
  const qsizetype from = log.indexOf(s("  → Channel \"Finanzen\""));
  ASSERT_GE(from, 0);
  EXPECT_EQ(log.mid(from + 1, c.lines.size()), c.lines) << c.what;
  // The next channel's line must follow directly, so neither an extra retry nor a further message
  // goes unnoticed.
  EXPECT_EQ(log.at(from + 1 + c.lines.size()), s("  → Channel \"Geschäftsführung\"")) << c.what;
  EXPECT_EQ(state.channelsCreated(), c.created);
  EXPECT_EQ(state.channelsFailed(), c.failed);
  // The retries' waits come between the section's pause and the channel's own 0.8 s.
  const QList<double> pauses = space.pauses();
  // With one team, six roles and the board's section take the pauses 0 to 6 and the first channel
  // takes 7, so this channel's begin at 8. The closing 0.8 s is also waited after a channel that
  // failed.
  EXPECT_EQ(pauses.mid(8, c.waits.size() + 1), c.waits + QList<double>{0.8}) << c.what;
  if (c.failed > 0) {
    // Four lines from the end, because the heading is followed by the lines for roles, sections
    // and channels.
    EXPECT_EQ(log.at(log.size() - 4), s("⚠ Einrichtung mit Fehlern abgeschlossen"));
    EXPECT_EQ(log.last(), s("  6 von 7 Channels erstellt (1 fehlgeschlagen)"));
  } else {
    EXPECT_EQ(log.last(), s("  7 von 7 Channels erstellt"));
  }
}

// A long server text; the second case below uses just "Too Many Requests" and must count as a rate
// limit too.
const QString kLimited = s("the server returned an error: HTTP 429 M_LIMIT_EXCEEDED: Too Many Requests");

// A rate limit is retried after 2, 4 and 6 s. A fourth refusal is logged as an error and counts
// the channel as failed, with no further wait. Any other error, such as M_FORBIDDEN, fails at the
// first attempt.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ClubKitChannelStep,
    ::testing::Values(ChannelCase{"made on the fourth attempt",
                                  [](int attempt) -> std::optional<QString> {
                                    if (attempt <= 3) return kLimited;
                                    return std::nullopt;
                                  },
                                  {s("    (rate-limit, retry in 2s)"), s("    (rate-limit, retry in 4s)"),
                                   s("    (rate-limit, retry in 6s)")},
                                  7,
                                  0,
                                  {2, 4, 6}},
                      ChannelCase{
                          "rate-limited to the end",
                          [](int) -> std::optional<QString> { return s("Too Many Requests"); },
                          {s("    (rate-limit, retry in 2s)"), s("    (rate-limit, retry in 4s)"),
                           s("    (rate-limit, retry in 6s)"), s("  ⚠ Fehler bei \"Finanzen\": Too Many Requests")},
                          6,
                          1,
                          {2, 4, 6}},
                      ChannelCase{"another error",
                                  [](int) -> std::optional<QString> { return s("M_FORBIDDEN: nicht erlaubt"); },
                                  {s("  ⚠ Fehler bei \"Finanzen\": M_FORBIDDEN: nicht erlaubt")},
                                  6,
                                  1,
                                  {}}));

TEST(ClubKitStop, AFailingRoleOrSectionEndsTheRunWithNothingUndone) {
  diz::testing::LanguageScope language(ui::AppLanguage::german);
  // A null name means that nothing of this kind is refused. The three counts are what was made
  // before the stop.
  struct Case {
    const char* refusedRole;
    const char* refusedSection;
    qsizetype roles;
    qsizetype sections;
    qsizetype channels;
    const char* error;
  };
  // "Kassenwart" is the third role, so two exist. At "Team 2" all 2 + 5 roles are there, along
  // with the sections of the board and team 1 and their 4 + 3 channels.
  const Case cases[] = {{"Kassenwart", nullptr, 2, 0, 0, "✗ Fehler: Rolle abgelehnt"},
                        {nullptr, "Team 2", 7, 2, 7, "✗ Fehler: Bereich abgelehnt"}};
  for (const Case& c : cases) {
    FakeKitSpace space;
    if (c.refusedRole) space.refusedRole = s(c.refusedRole);
    if (c.refusedSection) space.refusedSection = s(c.refusedSection);
    SetupKitRunState state;
    QSignalSpy changes(&state, &KitRunState::stateChanged);
    runClub(state, space, 2);
    EXPECT_FALSE(state.running());
    EXPECT_FALSE(state.done()) << "the wizard shows its start page again";
    EXPECT_EQ(state.log().mid(state.log().size() - 2), (QStringList{QString(), s(c.error)}));
    EXPECT_EQ(space.roles.size(), c.roles);
    EXPECT_EQ(space.sections.size(), c.sections);
    EXPECT_EQ(space.channels.size(), c.channels) << "what was made stays";
    // Stopping early skips the final step that reads the sections again.
    EXPECT_EQ(space.reloads, 0);
    // The chosen count survives the failure, so the start page comes back with the user's choice.
    EXPECT_EQ(state.teamCount(), 2);
    // Two signals for the whole call, which includes the step from the initial three teams down to
    // two.
    EXPECT_EQ(changes.size(), 2);
  }
}

TEST(ClubKitRun, ARunWhoseWizardWasClosedEndsAtItsNextLine) {
  FakeKitSpace space;
  // Held by pointer, so that the test can destroy it in the middle of the run.
  auto state = std::make_unique<SetupKitRunState>();
  state->setPorts(space.ports());
  state->setSpaceId(kSpaceId);
  state->runSetup();
  // runSetup works without the clock up to its first pause and returns there with the run still
  // open.
  ASSERT_TRUE(state->running());
  // The first role is written, the run waits its 0.5 s; the wizard closes meanwhile.
  ASSERT_EQ(space.roles.size(), 1);
  state.reset();
  // Far more than the 0.5 s that are due, so the pause does end and the run gets its chance to go
  // on after its state is gone.
  space.clock.runFor(std::chrono::seconds(30));
  QCoreApplication::processEvents();
  EXPECT_EQ(space.roles.size(), 1) << "nothing further is written";
  EXPECT_EQ(space.reloads, 0);
}

TEST(ClubKitRun, NothingStartsForASpaceTheMirrorDoesNotKnowOrTwiceAtOnce) {
  FakeKitSpace space;
  SetupKitRunState state;
  state.setPorts(space.ports());
  // This id fails the ports' check, so the run neither starts nor writes a log line.
  state.setSpaceId(s("!unbekannt:example.org"));
  state.runSetup();
  EXPECT_FALSE(state.running());
  EXPECT_TRUE(state.log().isEmpty());
  state.setSpaceId(kSpaceId);
  state.runSetup();
  ASSERT_TRUE(state.running());
  // A run is in progress and waits in its first pause; a second run would show as another role.
  state.runSetup();
  EXPECT_EQ(space.roles.size(), 1) << "a second start while one runs does nothing";
  space.drive(state);
  EXPECT_TRUE(state.done());
}

TEST(SetupKitWizard, TheTeamCountStaysBetweenOneAndFiveAndThePreviewCountsItsOwnWay) {
  diz::testing::LanguageScope language(ui::AppLanguage::german);
  SetupKitRunState state;
  EXPECT_EQ(state.teamCount(), 3);
  // The preview shows one board entry and one per team, with three channels each: 3 + 1 roles, 3 +
  // 1 sections, 12 channels. The run itself makes 3 + 5 roles and 3 · 3 + 4 = 13 channels.
  EXPECT_EQ(state.previewSummary(), s("4 Rollen, 4 Bereiche, 12 Channels"));
  state.removeTeam();
  state.removeTeam();
  EXPECT_EQ(state.teamCount(), 1);
  EXPECT_FALSE(state.canRemoveTeam());
  // At the lower limit the call has no effect, whether or not the button is shown as disabled.
  state.removeTeam();
  EXPECT_EQ(state.teamCount(), 1);
  EXPECT_EQ(state.previewSummary(), s("2 Rollen, 2 Bereiche, 6 Channels"));
  // Six steps up from 1 would reach 7; the count stops at 5.
  for (int i = 0; i < 6; ++i) state.addTeam();
  EXPECT_EQ(state.teamCount(), 5);
  EXPECT_FALSE(state.canAddTeam());
  EXPECT_TRUE(state.canRemoveTeam());
  EXPECT_EQ(state.previewSummary(), s("6 Rollen, 6 Bereiche, 18 Channels"));
  const QVariantList cards = state.previewCards();
  // The board's card comes first, then one card for each of the five teams.
  ASSERT_EQ(cards.size(), 6);
  EXPECT_EQ(cards.first().toMap().value(s("channels")).toStringList(),
            (QStringList{s("Allgemein"), s("Finanzen"), s("Planung")}));
  EXPECT_EQ(cards.first().toMap().value(s("role")).toString(), s("Rolle: Vorstand"));
  EXPECT_EQ(cards.last().toMap().value(s("title")).toString(), s("Team 5"));
  EXPECT_EQ(cards.last().toMap().value(s("role")).toString(), s("Rolle: Team 5"));
  // The same state object answers in the other language at once, so the summary is not kept from
  // the earlier call.
  diz::testing::LanguageScope english(ui::AppLanguage::english);
  EXPECT_EQ(state.previewSummary(), s("6 roles, 6 sections, 18 channels"));
}

TEST(KitLog, LinesAreTonedByTheirMarks) {
  EXPECT_EQ(logLineTone(s("✓ Einrichtung abgeschlossen!")), s("accent"));
  EXPECT_EQ(logLineTone(s("✗ Fehler: x")), s("error"));
  // The mark is found behind leading blanks too. A warning has the same tone as a line without a
  // mark; the error tone belongs to ✗.
  EXPECT_EQ(logLineTone(s("  ⚠ Fehler bei \"A\": x")), s("secondary"));
  EXPECT_EQ(logLineTone(QString()), s("secondary"));
}

// The starter kit.

void runStarter(StarterKitRunState& state, FakeKitSpace& space) {
  state.setPorts(space.ports());
  state.setSpaceId(kSpaceId);
  state.runSetup();
  space.drive(state);
}

TEST(StarterKitRun, AnEmptySpaceGetsThreeSectionsOfOneChannelAndTheDefaultRules) {
  diz::testing::LanguageScope language(ui::AppLanguage::german);
  FakeKitSpace space;
  StarterKitRunState state;
  runStarter(state, space);
  ASSERT_TRUE(state.done());
  QStringList sections;
  for (const rooms::SpaceSection& section : space.sections) {
    sections.append(section.name);
    // Unlike the club kit's sections, these are open to everyone and name no roles.
    EXPECT_FALSE(section.isRestricted);
    EXPECT_TRUE(section.allowedRoles.isEmpty());
  }
  EXPECT_EQ(sections, (QStringList{s("Start"), s("Allgemein"), s("Offtopic")}));
  ASSERT_EQ(space.channels.size(), 3);
  for (qsizetype i = 0; i < 3; ++i) {
    EXPECT_FALSE(space.channels.at(i).access) << "no access rule";
    EXPECT_FALSE(space.channels.at(i).encrypted);
    // Channel i belongs to section i, because each section of this kit has one channel.
    EXPECT_EQ(space.channels.at(i).section, space.sections.at(i).id);
  }
  EXPECT_EQ(space.channels.at(2).name, s("Plauderecke"));
  ASSERT_EQ(space.savedRules.size(), 1);
  // The fake's rules are unset here, which is the case in which the default text is saved.
  EXPECT_EQ(space.savedRules.first(), starterKitDefaultRules());
  EXPECT_EQ(state.log(),
            (QStringList{s("Erstelle Bereich \"Start\"…"), s("  → Channel \"Serverregeln\""),
                         s("Erstelle Bereich \"Allgemein\"…"), s("  → Channel \"Café\""),
                         s("Erstelle Bereich \"Offtopic\"…"), s("  → Channel \"Plauderecke\""),
                         s("Lege Default-Serverregeln an…"), QString(), s("✓ Einrichtung abgeschlossen!")}));
  // The three values are the channels' pauses.
  EXPECT_EQ(space.pauses(), (QList<double>{0.8, 0.8, 0.8})) << "no pause after a section";
  EXPECT_EQ(space.reloads, 1);
}

TEST(StarterKitRun, ExistingSectionsAreReusedAndChannelsSkippedByNameTrimmedAndCaseBlind) {
  diz::testing::LanguageScope language(ui::AppLanguage::german);
  FakeKitSpace space;
  rooms::SpaceSection general;
  general.id = s("alt");
  // The small first letter and the trailing blank must not keep this from matching the kit's
  // "Allgemein".
  general.name = s("allgemein ");
  space.existingSections = {general};
  // The É must be folded to é as well, so a comparison that ignores case for ASCII letters alone
  // would not find "Café".
  space.existingChannels = {s("CAFÉ")};
  space.rules = s("   \n ");
  StarterKitRunState state;
  runStarter(state, space);
  ASSERT_TRUE(state.done());
  // Start and Offtopic are the two that are made.
  EXPECT_EQ(space.sections.size(), 2) << "\"Allgemein\" is there already";
  ASSERT_EQ(space.channels.size(), 2);
  EXPECT_EQ(space.channels.at(0).name, s("Serverregeln"));
  EXPECT_EQ(space.channels.at(1).name, s("Plauderecke"));
  const QStringList log = state.log();
  EXPECT_TRUE(log.contains(s("Bereich \"Allgemein\" gibt es schon — übersprungen")));
  EXPECT_TRUE(log.contains(s("  → Channel \"Café\" gibt es schon — übersprungen")));
  // The rules are set but hold blanks and a line break, nothing else, so the default text may
  // replace them.
  EXPECT_EQ(space.savedRules.size(), 1) << "rules of blanks count as none";
  EXPECT_EQ(log.last(), s("✓ Einrichtung abgeschlossen!"));
}

TEST(StarterKitRun, ASecondRunOnlySkipsAndLeavesTheRules) {
  diz::testing::LanguageScope language(ui::AppLanguage::english);
  FakeKitSpace space;
  // The known names are taken from the kit's own template. The language has to be set before this,
  // since the template's names depend on it.
  for (const StarterKitSection& section : starterKitTemplate()) {
    rooms::SpaceSection known;
    known.id = section.name;
    known.name = section.name;
    space.existingSections.append(known);
    for (const StarterKitChannel& channel : section.channels) space.existingChannels.append(channel.name);
  }
  // Real text, so the run has to leave it alone.
  space.rules = s("Seid nett.");
  StarterKitRunState state;
  runStarter(state, space);
  ASSERT_TRUE(state.done());
  EXPECT_TRUE(space.sections.isEmpty());
  EXPECT_TRUE(space.channels.isEmpty());
  EXPECT_TRUE(space.savedRules.isEmpty());
  // The sentences are German while the names are English. Skipping is no failure, so the log ends
  // with the ✓ line.
  EXPECT_EQ(state.log(), (QStringList{s("Bereich \"Start\" gibt es schon — übersprungen"),
                                      s("  → Channel \"Server Rules\" gibt es schon — übersprungen"),
                                      s("Bereich \"General\" gibt es schon — übersprungen"),
                                      s("  → Channel \"Café\" gibt es schon — übersprungen"),
                                      s("Bereich \"Off-topic\" gibt es schon — übersprungen"),
                                      s("  → Channel \"Lounge\" gibt es schon — übersprungen"),
                                      s("Serverregeln stehen schon — nicht überschrieben"), QString(),
                                      s("✓ Einrichtung abgeschlossen!")}));
}

TEST(StarterKitRun, FailedChannelsAndRulesAreCountedAndTheRunGoesOn) {
  diz::testing::LanguageScope language(ui::AppLanguage::german);
  FakeKitSpace space;
  space.existingChannels = {s("Plauderecke")};
  // The lounge exists already and is skipped, so two channels are tried: the rules channel
  // succeeds and the café fails.
  space.channelRefusal = [](const QString& name, int) -> std::optional<QString> {
    if (name == s("Café")) return s("M_FORBIDDEN");
    return std::nullopt;
  };
  space.rulesRefusal = s("Keine Berechtigung");
  StarterKitRunState state;
  runStarter(state, space);
  ASSERT_TRUE(state.done()) << "the completion view also after failures";
  const QStringList log = state.log();
  EXPECT_TRUE(log.contains(s("  ⚠ Fehler bei \"Café\": M_FORBIDDEN")));
  EXPECT_TRUE(log.contains(s("  ⚠ Regeln konnten nicht gesetzt werden: Keine Berechtigung")));
  // "1 von 2" counts the channels that were tried, not the skipped one. The refused rules have a
  // line of their own and do not add to the number of failures in the brackets.
  EXPECT_EQ(log.mid(log.size() - 3), (QStringList{QString(), s("⚠ Einrichtung mit Fehlern abgeschlossen"),
                                                  s("  1 von 2 Channels erstellt (1 fehlgeschlagen)")}));
}

TEST(StarterKitRules, TheDefaultTextHoldsItsBlocksAndVariationSelectors) {
  const QString rules = starterKitDefaultRules();
  EXPECT_TRUE(rules.startsWith(s("👋 Willkommen!\n\nDiese Regeln gelten")));
  // The symbols are spelled as UTF-8 bytes, because a variation selector cannot be seen in the
  // source and could get lost unnoticed when the line is edited.
  EXPECT_TRUE(rules.contains(QString::fromUtf8("\n\n\xF0\x9F\x9B\xA1\xEF\xB8\x8F Sicherheit\n")));
  EXPECT_TRUE(rules.contains(QString::fromUtf8("\n\n\xE2\x9A\x96\xEF\xB8\x8F Verstöße & Support\n")));
  EXPECT_TRUE(rules.endsWith(s("\n\nBei Fragen oder Problemen: /support in einem beliebigen Channel eingeben.")));
  // 33 line breaks with none at the end make 34 lines, blank ones included, so an added or lost
  // line shows here.
  EXPECT_EQ(rules.count(QLatin1Char('\n')), 33);
  EXPECT_FALSE(rules.endsWith(QLatin1Char('\n')));
}

}  // namespace
}  // namespace diz::kits
