// The section screens' decisions on an installed account: who manages sections and what the
// open space's add menu offers by rights, renaming in place, the new-section sheet, the section
// access preconditions, the deletion dialog's name check and file names, the wipe's texts, the
// section order saved on every drop, and member actions across a space.

#include "backend/base/user_message_error.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "chatlist_fixture.h"
#include "language_scope.h"
#include "run_task.h"
#include "spaces/channel_backup.h"
#include "spaces/protected_key_check.h"
#include "spaces/space_channel_service.h"
#include "spaces/tab/irrevocable_deletion_controller.h"
#include "spaces/tab/order_screen_controller.h"
#include "spaces/tab/section_access_controller.h"
#include "spaces/tab/sections_controller.h"
#include "spaces/tab/space_member_actions.h"
#include "spaces/tab/space_moderation_controller.h"
#include "spaces/tab/space_rail_state.h"
#include "spaces/tab/spaces_page_controller.h"
#include "ui/snack_bar.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace diz::spacenav;
using namespace diz::chatlist::testing;
using diz::Json;

namespace {

const QString kSectionsClub = QStringLiteral("!verein:example.org");

// Each test gets a new rail over the account's graph. The controllers take a plain pointer to it
// and live in the test bodies, so they are gone before TearDown drops the rail.
class SectionScreensTest : public ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    m_german = std::make_unique<diz::testing::LanguageScope>(diz::ui::AppLanguage::german);
    SpaceRailState::Options options;
    // A fixed clock in microseconds keeps times taken through this option the same on every run.
    options.nowMicros = [] { return qint64(1'700'000'000'000'000); };
    rail = std::make_unique<SpaceRailState>(*graph, options);
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the rail was built on the graph, so it goes before the
    // base class tears down.
    rail.reset();
    m_german.reset();
    ChatListAccountTest::TearDown();
  }
  // The club opened with three sections (one restricted) at the given own level; "m.space.child" needs `childLevel`.
  void openClub(qint64 ownLevel, qint64 childLevel = 50) {
    // The own level is given twice, here on the mirrored room and below in the power levels state,
    // and the two must agree. openClub(50, 100), for example, makes a user who may manage sections
    // but not add children.
    DizRoom club = roomOf(kSectionsClub);
    club.isSpace = true;
    club.ownPowerLevel = ownLevel;
    club.powerLevelKnown = true;
    DizRoom kasse = roomOf(s("!kasse:example.org"));
    kasse.parentSpaceIds = {kSectionsClub};
    // The list replaces what an earlier call left, so a test can open the club again with another
    // level.
    graph->roomMirror().replaceRooms({club, kasse});
    const std::string levels = R"({"users": {"@ich:example.org": )" + std::to_string(ownLevel) +
                               R"(}, "state_default": 50, "events": {"m.space.child": )" + std::to_string(childLevel) +
                               "}}";
    putState(kSectionsClub, s("m.room.power_levels"), QString(), levels.c_str());
    putState(kSectionsClub, s("com.diz.section"), s("b1"), R"({"name": "Offen", "order": 1})");
    putState(kSectionsClub, s("com.diz.section"), s("b2"),
             R"({"name": "Vorstand", "order": 2, "is_restricted": true, "allowed_roles": ["vorstand"]})");
    putState(kSectionsClub, s("com.diz.section"), s("b3"), R"({"name": "Frei", "order": 3})");
    putState(kSectionsClub, s("com.diz.role"), s("vorstand"), R"({"name": "Vorstand", "position": 9})");
    putState(kSectionsClub, s("com.diz.role"), s("kasse"), R"({"name": "Kassenwart", "position": 4})");
    putState(kSectionsClub, s("m.space.child"), s("!kasse:example.org"), R"({"via": ["example.org"]})");
    // The channel is filed under the restricted section b2, which keeps it out of the general
    // section that the channel order test lists.
    putState(kSectionsClub, s("com.diz.channel_section"), s("!kasse:example.org"), R"({"section_id": "b2"})");
    // Runs to its end before returning, so a controller made afterwards finds the club open. Rooms
    // and state have to be in place by then.
    diz::testing::runTask(rail->selectSpace(graph->roomMirror().room(kSectionsClub)));
  }
  // An entry without an id gives an empty string instead of being skipped, so it would still show
  // up in a comparison.
  static QStringList idsOf(const QVariantList& entries) {
    QStringList ids;
    for (const QVariant& entry : entries) ids.append(entry.toMap().value(s("id")).toString());
    return ids;
  }

  std::unique_ptr<SpaceRailState> rail;

 private:
  std::unique_ptr<diz::testing::LanguageScope> m_german;
};

TEST_F(SectionScreensTest, AManagerFromLevelFiftyGetsTheMenusTheReorderAndTheAddButton) {
  struct Case {
    const char* name;
    qint64 level;
    bool manages;
  };
  // The two levels on either side of the limit. The club is opened anew for each, since the loop
  // ends by closing it.
  for (const Case& c : std::vector<Case>{{"level 49", 49, false}, {"level 50", 50, true}}) {
    openClub(c.level);
    SectionsController sections(rail.get(), nullptr);
    sections.setSpaceId(kSectionsClub);
    EXPECT_EQ(sections.manages(), c.manages) << c.name;
    EXPECT_EQ(sections.canReorder(), c.manages) << c.name;
    // The parentheses around the list are needed: the preprocessor would split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(idsOf(sections.menuEntries()),
              c.manages ? (QStringList{s("edit"), s("access"), s("delete")}) : QStringList{})
        << c.name;
    EXPECT_EQ(sections.sections().size(), 2) << c.name << ": the restricted section is hidden below 99";
    // The controller keeps its space id, but no space is open in the rail any more, so its list
    // has to become empty.
    diz::testing::runTask(rail->selectSpace(std::nullopt));
    EXPECT_TRUE(sections.sections().isEmpty()) << "only the open space's sections are listed";
  }
}

TEST_F(SectionScreensTest, TheAddMenuFollowsTheRightToAddChildrenAndTheManagerLevel) {
  struct Case {
    const char* name;
    qint64 level;
    qint64 childLevel;
    QStringList ids;
  };
  // Two separate rights decide: creating a channel needs the level set for "m.space.child", the
  // section entries need level 50. Level 50 against a child level of 100 therefore offers both
  // section entries and no channel, and level 0 against 0 just the channel.
  for (const Case& c : std::vector<Case>{
           {"a member", 0, 50, {}},
           {"a member who may add children", 0, 0, {s("createChannel")}},
           {"a manager below the children's level", 50, 100, {s("createSection"), s("manageSections")}},
           {"an admin", 100, 50, {s("createChannel"), s("createSection"), s("manageSections")}},
       }) {
    openClub(c.level, c.childLevel);
    SpacesPageController page(rail.get());
    EXPECT_EQ(idsOf(page.addMenuEntries()), c.ids) << c.name;
  }
}

TEST_F(SectionScreensTest, RenamingReplacesTheSectionAtOnceAndABlankNameChangesNothing) {
  openClub(100);
  SectionsController sections(rail.get(), nullptr);
  sections.setSpaceId(kSectionsClub);
  // The name is trimmed before it is judged, so blanks alone count as empty and the old name
  // stays.
  sections.rename(s("b1"), s("   "));
  EXPECT_EQ(rail->sections().first().name, s("Offen"));
  sections.rename(s("b1"), s("  Für alle "));
  EXPECT_EQ(rail->sections().first().name, s("Für alle"));
  EXPECT_EQ(sections.sectionName(s("b1")), s("Für alle"));
  // Saved through the state door, which shows the write at once.
  const std::optional<Json> saved = graph->roomStateAccess().readState(kSectionsClub, s("com.diz.section"), s("b1"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->value("name", std::string()), "Für alle");
  // A rename writes the section with its other fields kept. If the order were lost, the default
  // would make this 0 instead of 1.
  EXPECT_EQ(saved->value("order", 0), 1);
}

TEST_F(SectionScreensTest, TheNewSectionSheetAddsToTheOpenSpaceOnlyWithAName) {
  openClub(100);
  SectionsController sections(rail.get(), nullptr);
  sections.setSpaceId(kSectionsClub);
  EXPECT_EQ(sections.roles().size(), 2);
  EXPECT_EQ(sections.roles().first().toMap().value(s("name")), s("Vorstand")) << "highest position first";
  // Connected before the blank attempt, so that a signal from that call would be counted too.
  QSignalSpy settled(rail.get(), &SpaceRailState::provisionalSectionSettled);
  sections.createSection(s("  "), true, {s("vorstand")});
  EXPECT_TRUE(settled.isEmpty());
  sections.createSection(s(" Kasse "), true, {s("kasse")});
  // The signal may already have come during the call. wait() looks only for a new one and would
  // then run into its timeout, so the spy is checked first. The other waits on a spy follow the
  // same pattern.
  ASSERT_TRUE(!settled.isEmpty() || settled.wait());
  EXPECT_EQ(diz::ui::SnackBarHost::instance().text(), s("Bereich erstellt"));
  // Another space's screen adds nothing to the open one.
  SectionsController other(rail.get(), nullptr);
  other.setSpaceId(s("!anderer:example.org"));
  // The rail still has the club open while this controller names another space. The count below
  // stays at the one signal from the first creation.
  other.createSection(s("Kasse"), false, {});
  EXPECT_EQ(settled.size(), 1);
}

TEST(SectionDraftTest, RestrictedOnlyWithAChosenRoleAndTheRolesKept) {
  struct Case {
    const char* name;
    const char* typed;
    bool restrictSwitch;
    QStringList chosen;
    std::optional<SectionDraft> draft;
  };
  const QStringList both{s("kasse"), s("vorstand")};
  // A draft is restricted only if the switch is on and at least one role is chosen. Roles chosen
  // with the switch off stay in the draft, but the section is open. A name that is blank after
  // trimming gives no draft at all.
  for (const Case& c : std::vector<Case>{
           {"blanks create nothing", "   ", true, both, std::nullopt},
           {"empty creates nothing", "", false, {}, std::nullopt},
           {"an open section", " Kasse ", false, {}, SectionDraft{s("Kasse"), false, {}}},
           {"restricted without a role is open", "Kasse", true, {}, SectionDraft{s("Kasse"), false, {}}},
           {"restricted to the chosen roles in their order", "Kasse", true, both, SectionDraft{s("Kasse"), true, both}},
           {"the switch turned off again keeps the roles", "Kasse", false, both, SectionDraft{s("Kasse"), false, both}},
       }) {
    EXPECT_EQ(sectionDraftOf(QString::fromUtf8(c.typed), c.restrictSwitch, c.chosen), c.draft) << c.name;
  }
}

TEST_F(SectionScreensTest, AnOwnKeyWantsARoleAndADeviceThatCanProtectIt) {
  openClub(100);
  // Kept to compare with the state after each refused save, which must leave the section exactly
  // as it was.
  const std::optional<Json> before = graph->roomStateAccess().readState(kSectionsClub, s("com.diz.section"), s("b1"));
  struct Case {
    const char* name;
    bool tickRole;
    bool deviceCan;
    QString text;
  };
  for (const Case& c : std::vector<Case>{
           {"no role", false, true,
            s("Ein Bereich mit eigenem Schlüssel braucht mindestens eine Rolle — sonst gilt jedes Mitglied als "
              "zugehörig.")},
           {"a device without the owner's check", true, false,
            s("Auf diesem Gerät lässt sich kein eigener Schlüssel anlegen: Es prüft weder Biometrie noch Passwort, und "
              "der Schlüssel wäre nach dem nächsten Start verloren. Richte zuerst eine Displaysperre bzw. ein "
              "Anmeldepasswort ein.")},
       }) {
    // The device's answer changes from yes to no between the cases, so an answer remembered from
    // the first must not serve the second.
    diz::rooms::forgetProtectedKeyAnswer();
    // The flag is captured by value, so the installed check does not depend on the loop's
    // variable.
    diz::rooms::setProtectedKeyCheck([can = c.deviceCan]() -> QCoro::Task<bool> { co_return can; });
    SectionAccessController access(rail.get(), nullptr);
    access.setSpaceId(kSectionsClub);
    access.setSectionId(s("b1"));
    ASSERT_TRUE(access.found()) << c.name;
    EXPECT_FALSE(access.hasOwnKey()) << c.name;
    access.setRestricted(true);
    access.setOwnKeyWanted(true);
    // Without a role the save is refused even though the device could protect a key. The second
    // case ticks one, so that the refusal comes from the device check.
    if (c.tickRole) access.toggleRole(s("kasse"), true);
    QSignalSpy finished(&access, &SectionAccessController::finished);
    access.save();
    // A refused save also ends with finished, and saving() is false again afterwards, so the
    // screen does not stay locked.
    ASSERT_TRUE(!finished.isEmpty() || finished.wait()) << c.name;
    EXPECT_EQ(diz::ui::SnackBarHost::instance().text(), c.text) << c.name;
    EXPECT_FALSE(access.saving()) << c.name;
    EXPECT_EQ(graph->roomStateAccess().readState(kSectionsClub, s("com.diz.section"), s("b1")), before)
        << c.name << ": nothing saved";
  }
  // The check and its answer live outside the fixture, so they are reset here for the tests that
  // follow.
  diz::rooms::setProtectedKeyCheck({});
  diz::rooms::forgetProtectedKeyAnswer();

  SectionAccessController missing(rail.get(), nullptr);
  missing.setSpaceId(kSectionsClub);
  missing.setSectionId(s("gibtsnicht"));
  EXPECT_FALSE(missing.found());
}

TEST_F(SectionScreensTest, TheDeletionDialogConfirmsOnlyTheNameAfterABackup) {
  struct Case {
    const char* name;
    const char* typed;
    bool matches;
  };
  // Blanks at the ends and upper or lower case do not matter, but a shortened name does not match.
  // An empty or blank name never matches, even when the typed text is equal to it; otherwise an
  // untouched field would confirm the deletion.
  for (const Case& c : std::vector<Case>{{"Vorstand", "vorstand", true},
                                         {"Vorstand", "  VORSTAND ", true},
                                         {"Vorstand", "Vorstan", false},
                                         {"", "", false},
                                         {"   ", "   ", false}}) {
    EXPECT_EQ(IrrevocableDeletionController::typedNameMatches(s(c.name), s(c.typed)), c.matches)
        << c.name << " / " << c.typed;
  }
  IrrevocableDeletionController dialog;
  dialog.setName(s("Vorstand"));
  dialog.setChannelIds({s("!a:example.org"), s("!b:example.org")});
  dialog.setTyped(s("Vorstand"));
  // The typed name is already right, so the missing backup is the only thing that holds the
  // confirmation back.
  EXPECT_FALSE(dialog.canConfirm()) << "no backup yet";
  EXPECT_EQ(dialog.backupLabel(), s("1. Sicherung erstellen"));
  EXPECT_TRUE(dialog.lossText().startsWith(s("Alle Daten in 2 Kanälen werden gelöscht:")));
  EXPECT_EQ(dialog.confirmPrompt(), s("2. Zum Bestätigen „Vorstand“ eingeben"));
  // A folder that is not there fails, is shown and leaves the dialog without a backup.
  QSignalSpy finished(&dialog, &IrrevocableDeletionController::backupFinished);
  dialog.backupTo(QUrl::fromLocalFile(s("/gibt/es/nicht")));
  ASSERT_TRUE(!finished.isEmpty() || finished.wait());
  // A failed backup must not count as made, or the deletion could be confirmed with nothing saved.
  // The dialog is also free again for another attempt.
  EXPECT_FALSE(dialog.backupMade());
  EXPECT_FALSE(dialog.busy());
  EXPECT_EQ(diz::ui::SnackBarHost::instance().text(), s("Die Sicherung konnte nicht gespeichert werden."));
}

TEST(ChannelBackupNames, OnlyLettersDigitsUnderscoresAndHyphensRemain) {
  struct Case {
    const char* text;
    const char* part;
  };
  // Blanks at the ends are trimmed first, and what is then empty becomes "unbenannt". Every other
  // character outside the plain ASCII set turns into one underscore: the six characters of
  // "../../" give six, so no dot or slash gets into a file name. "Ü" is replaced as well, although
  // it is a letter.
  for (const Case& c : std::vector<Case>{{"", "unbenannt"},
                                         {"   ", "unbenannt"},
                                         {"€€", "__"},
                                         {"Vereinskasse 2024/25", "Vereinskasse_2024_25"},
                                         {"Übungen", "_bungen"},
                                         {"../../etc", "______etc"},
                                         {" a-b_c ", "a-b_c"}}) {
    EXPECT_EQ(diz::rooms::safeFileNamePart(QString::fromUtf8(c.text)), QString::fromUtf8(c.part)) << c.text;
  }
}

TEST_F(SectionScreensTest, TheWipeShowsItsCountsOrAsksToTryAgain) {
  diz::rooms::WipeReport done;
  done.entriesCleared = 3;
  done.membersRemoved = 2;
  EXPECT_EQ(wipeReportText(done), s("Gelöscht — 3 Einträge entfernt, 2 Mitglieder hinausgeworfen"));
  diz::rooms::WipeReport partial = done;
  // A single error is enough to replace the counts with the request to try again, although entries
  // and members were removed.
  partial.errors = {s("@otto:example.org aus !kasse:example.org: verboten")};
  EXPECT_EQ(wipeReportText(partial),
            s("Nicht alles konnte gelöscht werden. Bitte erneut versuchen, solange die Sicherung noch vorliegt."));
  // Takes over from the fixture's German for the rest of the test. The same report now reads in
  // English, so the text is made when it is asked for.
  const diz::testing::LanguageScope english(diz::ui::AppLanguage::english);
  EXPECT_EQ(wipeReportText(done), s("Deleted — 3 entries removed, 2 members kicked"));
}

TEST_F(SectionScreensTest, EveryDropSavesTheSectionOrderAndAFailedSaveShowsTheOpeningOrderAgain) {
  using diz::backend::testing::callsOf;
  using diz::backend::testing::errorFrame;
  using diz::backend::testing::okValue;
  using diz::backend::testing::textArgsAfterHandle;
  using diz::backend::testing::theDouble;
  openClub(100);
  // The fetch and the writes run in the native session.
  diz::backend::testing::scriptSession();
  // The server holds the orders 0, 1 and 2.
  const QByteArray serverSections = okValue(QList<diz::bridge::StateKeyContent>{
      {s("b1"), s(R"({"name": "Offen", "order": 0})")},
      {s("b2"), s(R"({"name": "Vorstand", "order": 1, "is_restricted": true, "allowed_roles": ["vorstand"]})")},
      {s("b3"), s(R"({"name": "Frei", "order": 2})")}});
  // "state key: order" of each section write sent since the call with that index.
  const auto writesSince = [](int first) {
    QStringList writes;
    const QList<int> calls = callsOf(21);
    for (int index : calls) {
      // Earlier cases have left calls of their own in the double, so those before the given index
      // are passed over.
      if (index < first) continue;
      const QStringList args = textArgsAfterHandle(index);
      // Other state goes through the same call. The arguments used here are the event type at 1,
      // the state key at 2 and the content at 3; a shorter list is skipped before it is indexed.
      if (args.size() < 4 || args.at(1) != s("com.diz.section")) continue;
      // A content without an order shows as -1, which no expected write contains, since the orders
      // start at 0.
      writes.append(args.at(2) + s(": ") + QString::number(Json::parse(args.at(3).toStdString()).value("order", -1)));
    }
    return writes;
  };
  struct Case {
    const char* name;
    int from;
    int to;
    QByteArray answer;
    QStringList shown;
    QStringList writes;
    QString snack;
  };
  // The target is a gap counted before the item is taken out. From 1 to 3 moves b2 behind b3: b1
  // keeps order 0 and is not written, b3 goes from 2 to 1 and b2 from 1 to 2. Moving b1 to the end
  // shifts all three.
  const std::vector<Case> cases = {
      // Only the sections whose order changed are written.
      {"the middle one after the last",
       1,
       3,
       serverSections,
       {s("b1"), s("b3"), s("b2")},
       {s("b3: 1"), s("b2: 2")},
       s("Reihenfolge gespeichert")},
      {"the first one to the end",
       0,
       3,
       serverSections,
       {s("b2"), s("b3"), s("b1")},
       {s("b2: 0"), s("b3: 1"), s("b1: 2")},
       s("Reihenfolge gespeichert")},
      {"a failed save", 2, 0, errorFrame(s("kaputt")), {s("b1"), s("b2"), s("b3")}, {}, s("Fehler")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied because the first two cases expect the same text, and a message left from one could
    // pass for the other's.
    diz::ui::SnackBarHost::instance().show(QString());
    OrderScreenController order(rail.get(), nullptr);
    order.setSpaceId(kSectionsClub);
    // The drop positions count on this order, so each case has to start from it, also after a case
    // that was saved.
    ASSERT_EQ(order.itemIds(), (QStringList{s("b1"), s("b2"), s("b3")}));
    EXPECT_TRUE(order.ordersSections());
    EXPECT_EQ(order.items().at(1).toMap().value(s("restricted")), QVariant(true));
    // Taken before the drop, so that only calls made from here on are counted for this case.
    const int first = theDouble().callCount();
    // Answers the fetch that comes before the writes. In the last case it is an error, so the save
    // fails there and no write is expected.
    theDouble().script(5, c.answer);
    for (qsizetype i = 0; i < c.writes.size(); ++i) theDouble().script(21, okValue(s("$geschrieben")));
    order.drop(c.from, c.to);
    // Shown at once, before the save ends.
    EXPECT_TRUE(order.busy());
    // Read before the event loop runs again: the new order is on the screen while the save is
    // still under way, even in the case that will fail.
    EXPECT_NE(order.itemIds(), (QStringList{s("b1"), s("b2"), s("b3")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !order.busy(); }, 10000));
    EXPECT_EQ(order.itemIds(), c.shown);
    EXPECT_EQ(diz::ui::SnackBarHost::instance().text(), c.snack);
    // Waits until at least the expected writes have gone out; the exact comparison after it then
    // catches a surplus or a wrong order. With no writes expected it passes at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return writesSince(first).size() >= c.writes.size(); }, 10000));
    EXPECT_EQ(writesSince(first), c.writes);
  }
  // A drop onto its own place changes nothing and saves nothing.
  OrderScreenController order(rail.get(), nullptr);
  order.setSpaceId(kSectionsClub);
  // Gap 2 lies directly behind the item at 1, so taking it out and putting it back gives the same
  // order.
  order.drop(1, 2);
  EXPECT_FALSE(order.busy());
  EXPECT_EQ(order.itemIds(), (QStringList{s("b1"), s("b2"), s("b3")}));
}

TEST_F(SectionScreensTest, EveryDropSavesTheChannelOrderAndTheLastOrderWins) {
  using diz::backend::testing::okValue;
  using diz::backend::testing::theDouble;
  openClub(100);
  diz::backend::testing::scriptSession();
  const QStringList channels{s("!a:example.org"), s("!b:example.org"), s("!c:example.org")};
  // The new list replaces the whole mirror, so it starts from the rooms already there. Without
  // them the club itself would be missing when it is selected again below.
  QList<DizRoom> rooms = graph->roomMirror().rooms();
  for (qsizetype i = 0; i < channels.size(); ++i) {
    DizRoom channel = roomOf(channels.at(i));
    channel.parentSpaceIds = {kSectionsClub};
    rooms.append(channel);
    // A key of the entry besides "via" and "order" does not survive a save.
    putState(kSectionsClub, s("m.space.child"), channels.at(i),
             (R"({"via": ["example.org"], "suggested": true, "order": ")" +
              diz::rooms::childOrderText(i).toStdString() + R"("})")
                 .c_str());
  }
  graph->roomMirror().replaceRooms(rooms);
  // The club is selected again so that the rail takes up the three channels added since openClub.
  diz::testing::runTask(rail->selectSpace(graph->roomMirror().room(kSectionsClub)));
  // Each of the writes below is answered.
  for (int i = 0; i < 40; ++i) theDouble().script(21, okValue(s("$geschrieben")));
  // Returns the whole entry as text, not just its order, so the comparisons also show that
  // "suggested" is gone. A missing entry gives an empty string, which equals no written entry.
  const auto orderOf = [this](const QString& channelId) {
    const std::optional<Json> entry = graph->roomStateAccess().readState(kSectionsClub, s("m.space.child"), channelId);
    return entry ? QString::fromStdString(entry->dump()) : QString();
  };
  const auto written = [](const char* order) {
    return QString::fromStdString(Json{{"via", Json::array({"example.org"})}, {"order", order}}.dump());
  };

  OrderScreenController order(rail.get(), nullptr);
  order.setSpaceId(kSectionsClub);
  // With a section set, the controller orders the channels of that section instead of the sections
  // of the space.
  order.setSectionId(kGeneralSectionId);
  EXPECT_FALSE(order.ordersSections());
  EXPECT_EQ(order.sectionName(), s("Allgemein"));
  ASSERT_EQ(order.itemIds(), channels);
  QSignalSpy finished(&order, &OrderScreenController::finished);
  // The first of three to the end.
  order.drop(0, 3);
  EXPECT_EQ(order.itemIds(), (QStringList{channels.at(1), channels.at(2), channels.at(0)}));
  ASSERT_TRUE(!finished.isEmpty() || finished.wait());
  // Taking the signal out leaves the spy empty, so the check after the next drops speaks only of
  // their saves.
  EXPECT_TRUE(finished.takeFirst().first().toBool());
  EXPECT_EQ(diz::ui::SnackBarHost::instance().text(), s("Reihenfolge gespeichert"));
  // The orders are texts of four digits padded with zeros, so they sort as text in the same way as
  // numbers: "0010" comes after "0002", while a plain "10" would come before "2".
  EXPECT_EQ(orderOf(channels.at(1)), written("0000"));
  EXPECT_EQ(orderOf(channels.at(2)), written("0001"));
  EXPECT_EQ(orderOf(channels.at(0)), written("0002"));

  // Drops in a row: the saves run one after the other and the last order is the one that stays.
  order.drop(2, 0);
  order.drop(2, 0);
  order.drop(1, 0);
  // Each drop works on the order the one before it already shows. From b, c, a the first gives a,
  // b, c, the second c, a, b, and the third a, c, b.
  const QStringList last{channels.at(0), channels.at(2), channels.at(1)};
  EXPECT_EQ(order.itemIds(), last);
  // Waits for the busy flag and not for a signal, since a finished from an earlier save could come
  // while a later one is still to run.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !order.busy(); }));
  ASSERT_FALSE(finished.isEmpty());
  EXPECT_TRUE(finished.last().first().toBool());
  EXPECT_EQ(orderOf(last.at(0)), written("0000"));
  EXPECT_EQ(orderOf(last.at(1)), written("0001"));
  EXPECT_EQ(orderOf(last.at(2)), written("0002"));
}

TEST_F(SectionScreensTest, AMemberActionAcrossTheSpaceNeedsLevelFiftyAndEndsInTheSpace) {
  diz::backend::RoomsFacade& rooms = graph->roomsFacade();
  openClub(49);
  QStringList touched;
  // The closure has a name because a coroutine lambda reads its captures from the closure object,
  // which has to live until the task ends. The room id is a parameter by value and so is kept in
  // the coroutine itself.
  const RoomAction record = [&touched](QString roomId) -> QCoro::Task<void> {
    touched.append(roomId);
    co_return;
  };
  // Caught by hand because the text is checked too: the action's word, here "sperren", is put into
  // the message.
  try {
    diz::testing::runTask(applyAcrossSpace(rooms, kSectionsClub, s("sperren"), record));
    ADD_FAILURE() << "refused below level 50";
  } catch (const diz::backend::UserMessageError& e) {
    EXPECT_EQ(e.message(), s("Keine Berechtigung zum sperren."));
  }
  // The level is checked before the first room, so a refusal cannot leave the action done in some
  // of the rooms.
  EXPECT_TRUE(touched.isEmpty()) << "no room is touched";

  openClub(50);
  const RoomAction refusingChannel = [&touched](QString roomId) -> QCoro::Task<void> {
    touched.append(roomId);
    // The room is recorded before the throw, so the list shows which rooms were tried and not
    // which ones succeeded.
    if (roomId != kSectionsClub) throw diz::backend::UserMessageError(s("verboten"));
    co_return;
  };
  diz::testing::runTask(applyAcrossSpace(rooms, kSectionsClub, s("sperren"), refusingChannel));
  // The channels come first and the space last. The error from the channel is swallowed, and the
  // call ends without throwing.
  EXPECT_EQ(touched, (QStringList{s("!kasse:example.org"), kSectionsClub}))
      << "a refusing channel does not stop the space";
  const RoomAction refusingSpace = [](QString roomId) -> QCoro::Task<void> {
    if (roomId == kSectionsClub) throw diz::backend::UserMessageError(s("im Space verboten"));
    co_return;
  };
  // A refusal by the space itself does reach the caller, unlike one by a channel, so the action is
  // not taken for done.
  EXPECT_THROW(diz::testing::runTask(applyAcrossSpace(rooms, kSectionsClub, s("entfernen"), refusingSpace)),
               diz::backend::UserMessageError);
}

TEST(ChannelAccessForm, WriteRolesAreKeptOnlyInTheRolesMode) {
  using diz::rooms::ChannelWriteMode;
  // "kasse" is handed in as a write role, but the mode is admins, so it is dropped. The allowed
  // roles and the restriction do not depend on the write mode.
  const diz::rooms::ChannelAccess admins =
      channelAccessOfForm({s("vorstand")}, true, false, ChannelWriteMode::admins, {s("kasse")});
  EXPECT_TRUE(admins.writeAllowedRoles.isEmpty());
  EXPECT_EQ(admins.allowedRoles, QStringList{s("vorstand")});
  EXPECT_TRUE(admins.isRestricted);
  // The third argument is what sets nurGenannteRollen; the second, false here, is the restriction.
  const diz::rooms::ChannelAccess roles = channelAccessOfForm({}, false, true, ChannelWriteMode::roles, {s("kasse")});
  EXPECT_EQ(roles.writeAllowedRoles, QStringList{s("kasse")});
  EXPECT_TRUE(roles.nurGenannteRollen);
}

TEST_F(SectionScreensTest, TheChannelAccessSaveStoresTheRuleAndSaysSo) {
  openClub(100);
  SpaceModerationController moderation(rail.get(), nullptr);
  moderation.setSpaceId(kSectionsClub);
  EXPECT_TRUE(moderation.mayModerate());
  EXPECT_TRUE(moderation.isOwnUser(kOwn));
  QSignalSpy done(&moderation, &SpaceModerationController::done);
  // The form still holds "vorstand" as a write role in admins mode. The stored rule is compared
  // below with one that has none, so the leftover choice must not reach the room.
  moderation.saveChannelAccess(
      s("!kasse:example.org"),
      channelAccessOfForm({s("kasse")}, true, false, diz::rooms::ChannelWriteMode::admins, {s("vorstand")}));
  ASSERT_TRUE(!done.isEmpty() || done.wait());
  // The first argument of done tells whether the save succeeded; the signal alone says only that
  // it ended.
  ASSERT_TRUE(done.first().first().toBool());
  EXPECT_EQ(diz::ui::SnackBarHost::instance().text(), s("Rolle gespeichert"));
  // The rule lies in the channel's own room under an empty state key, not in the space, unlike the
  // section a channel is filed under.
  const std::optional<Json> saved =
      graph->roomStateAccess().readState(s("!kasse:example.org"), s("com.diz.channel_access"), QString());
  ASSERT_TRUE(saved);
  EXPECT_EQ(diz::rooms::ChannelAccess::fromJson(*saved),
            channelAccessOfForm({s("kasse")}, true, false, diz::rooms::ChannelWriteMode::admins, {}));
  // Below level 50 the moderation is not offered.
  openClub(10);
  // A new controller after the club was opened again at level 10, so the answer rests on the new
  // level alone.
  SpaceModerationController member(rail.get(), nullptr);
  member.setSpaceId(kSectionsClub);
  EXPECT_FALSE(member.mayModerate());
}

}  // namespace
