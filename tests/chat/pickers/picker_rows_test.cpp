// How the share picker groups and filters its targets, and the rows' section headers.

#include "chat/pickers/picker_rows.h"
#include "chat/pickers/share_target_picker_controller.h"
#include "people/rooms/room_names.h"
#include "picker_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace diz::pickers;
using namespace diz::pickers::testing;

namespace {

// Without a direct flag or parent spaces the room falls into the channels section; the helpers
// below add one or the other.
DizRoom named(const char* id, const char* name, qint64 time = 1000) {
  DizRoom room = roomOf(s(id), time);
  room.name = s(name);
  return room;
}

DizRoom direct(const char* id, const char* name) {
  DizRoom room = named(id, name);
  room.isDirect = true;
  return room;
}

DizRoom inSpace(const char* id, const char* name, const QStringList& spaces) {
  DizRoom room = named(id, name);
  room.parentSpaceIds = spaces;
  return room;
}

QStringList namesOf(const QList<PickerRow>& rows) {
  QStringList names;
  for (const PickerRow& row : rows) names.append(row.name);
  return names;
}

// Takes a header only where the section differs from the one before, as a list with section
// headers shows them. Rows in the sections A, A, B give two headers, while A, B, A would give
// three, so a torn section shows up in the comparison.
QStringList headersOf(const PickerRowsModel& model) {
  QStringList headers;
  for (int i = 0; i < model.count(); ++i) {
    if (headers.isEmpty() || headers.constLast() != model.sectionAt(i)) headers.append(model.sectionAt(i));
  }
  return headers;
}

// Uses the plain room name, so the expected rows do not depend on how the app names rooms.
QString nameOf(const DizRoom& room) { return room.name; }

TEST(ShareRows, EachRoomFallsIntoItsSection) {
  EXPECT_EQ(shareSectionOf(direct("!d:x", "Anna")), ShareSection::directChats);
  EXPECT_EQ(shareSectionOf(named("!c:x", "Gruppe")), ShareSection::channels);
  EXPECT_EQ(shareSectionOf(inSpace("!k:x", "Kanal", {s("!s:x")})), ShareSection::spaceChannels);
  // A direct chat stays one even when some space lists it.
  DizRoom both = direct("!b:x", "Ben");
  // The direct flag is looked at before the parent spaces; otherwise this chat would move to the
  // space channels.
  both.parentSpaceIds = {s("!s:x")};
  EXPECT_EQ(shareSectionOf(both), ShareSection::directChats);
}

TEST(ShareRows, SectionsComeInTheirOrderAndKeepTheTargetsOrder) {
  // The sections are mixed on purpose: the rows must come out as direct chats, channels, space
  // channels, with each section keeping the order given here.
  const QList<PickerRow> rows =
      pickerRowsOf({inSpace("!k1:x", "Kanal Eins", {s("!s:x")}), named("!c1:x", "Gruppe Eins"), direct("!d1:x", "Anna"),
                    named("!c2:x", "Gruppe Zwei"), inSpace("!k2:x", "Kanal Zwei", {s("!s:x")}), direct("!d2:x", "Ben")},
                   nameOf);
  struct Case {
    const char* query;
    QStringList names;
  };
  // The query ignores case but is not trimmed: " " keeps the four names that contain a space and
  // drops Anna and Ben. "n" drops only "Gruppe Zwei", the one name without that letter.
  const std::vector<Case> cases{
      {"", {s("Anna"), s("Ben"), s("Gruppe Eins"), s("Gruppe Zwei"), s("Kanal Eins"), s("Kanal Zwei")}},
      {"ZWEI", {s("Gruppe Zwei"), s("Kanal Zwei")}},
      {"n", {s("Anna"), s("Ben"), s("Gruppe Eins"), s("Kanal Eins"), s("Kanal Zwei")}},
      {" ", {s("Gruppe Eins"), s("Gruppe Zwei"), s("Kanal Eins"), s("Kanal Zwei")}},
      {"nichts", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(namesOf(shareRowsMatching(rows, s(c.query))), c.names) << c.query;
}

TEST(ShareRows, ASectionWithoutRowsHasNoHeader) {
  const QList<PickerRow> rows =
      pickerRowsOf({direct("!d1:x", "Anna"), inSpace("!k1:x", "Kanal", {s("!s:x")}), direct("!d2:x", "Anton")}, nameOf);
  struct Case {
    const char* query;
    QStringList headers;
  };
  // The number in a header counts the rows that match, not all rows of the section: "anna" leaves
  // "DMs (1)" of two. "an" is found in Anna, Anton and also inside Kanal, so both headers stay.
  const std::vector<Case> cases{
      {"", {s("DMs (2)"), s("Space-Channels (1)")}},
      {"an", {s("DMs (2)"), s("Space-Channels (1)")}},
      {"anna", {s("DMs (1)")}},
      {"kanal", {s("Space-Channels (1)")}},
      {"xyz", {}},
  };
  for (const Case& c : cases) {
    PickerRowsModel model;
    // The titles are made from the filtered rows, so filtering has to come before setRows.
    model.setRows(shareRowsMatching(rows, s(c.query)), ShareTargetPickerController::sectionTitle);
    EXPECT_EQ(headersOf(model), c.headers) << c.query;
  }
}

TEST(ShareRows, TheModelHandsEachRowsParts) {
  PickerRowsModel model;
  DizRoom room = inSpace("!k:x", "Kanal", {s("!s:x")});
  room.avatar = QUrl(s("mxc://x/bild"));
  // The third argument turns a space id into its name; this one answers "Verein" for whatever id
  // it gets.
  QList<PickerRow> rows = pickerRowsOf({room}, nameOf, [](const QString&) { return std::optional(s("Verein")); });
  model.setRows(rows, ShareTargetPickerController::sectionTitle);
  ASSERT_EQ(model.rowCount(), 1);
  const QModelIndex index = model.index(0);
  EXPECT_EQ(model.data(index, PickerRowsModel::RoomIdRole).toString(), s("!k:x"));
  EXPECT_EQ(model.data(index, PickerRowsModel::NameRole).toString(), s("Kanal"));
  EXPECT_EQ(model.data(index, PickerRowsModel::AvatarUrlRole).toUrl(), QUrl(s("mxc://x/bild")));
  EXPECT_EQ(model.data(index, PickerRowsModel::SectionRole).toString(), s("Space-Channels (1)"));
  EXPECT_EQ(model.data(index, PickerRowsModel::SpaceNameRole).toString(), s("Verein"));
  // The forward dialog's rows have no headers.
  model.setRows(rows);
  EXPECT_EQ(model.data(index, PickerRowsModel::SectionRole).toString(), QString());
}

// Needs the installed account, because the controller looks up spaces and rooms in its room
// mirror.
class ShareTargetsOfTheAccount : public PickerTest {};

TEST_F(ShareTargetsOfTheAccount, ASpaceChannelNamesItsFirstMirroredNamedSpace) {
  DizRoom space = named("!verein:example.org", "Verein");
  space.isSpace = true;
  DizRoom unnamed = named("!leer:example.org", "");
  unnamed.isSpace = true;
  // The mirror knows the named and the unnamed space, but not !fremd, which the third channel
  // lists.
  graph->roomMirror().replaceRooms({space, unnamed});
  ShareTargetPickerController picker;
  picker.setTargets({inSpace("!a:example.org", "Erster", {s("!verein:example.org"), s("!leer:example.org")}),
                     inSpace("!b:example.org", "Zweiter", {s("!leer:example.org"), s("!verein:example.org")}),
                     inSpace("!c:example.org", "Dritter", {s("!fremd:example.org")})});
  QStringList spaces;
  for (const PickerRow& row : picker.rows()->rows()) spaces.append(row.spaceName);
  // "Zweiter" lists the unnamed space first and gets no name, although its second space has one:
  // the lookup does not go on to a later parent. "Dritter" stays without a name because its space
  // is not in the mirror.
  EXPECT_EQ(spaces, (QStringList{s("Verein"), QString(), QString()}));
}

TEST_F(ShareTargetsOfTheAccount, TheTargetsAreReadOnceAndTheQueryFiltersThem) {
  const QString room = s("!team:example.org");
  DizRoom team = named("!team:example.org", "Team");
  // With events_default 0 a member without special rights may send messages, so the room can be
  // offered as a target.
  putState(room, s("m.room.power_levels"), QString(), R"({"events_default":0})");
  graph->roomMirror().replaceRooms({team});
  ShareTargetPickerController picker;
  picker.load();
  ASSERT_EQ(picker.rows()->count(), 1);
  // A room that arrives later is not offered while the picker is open.
  DizRoom later = named("!spaeter:example.org", "Team Später", 5000);
  putState(later.roomId, s("m.room.power_levels"), QString(), R"({"events_default":0})");
  graph->roomMirror().replaceRooms({team, later});
  picker.load();
  picker.setQuery(s("tea"));
  // The filter works on the targets of the first load(), so only "Team" is left.
  EXPECT_EQ(namesOf(picker.rows()->rows()), QStringList{s("Team")});
  picker.setQuery(s("x"));
  EXPECT_EQ(picker.rows()->count(), 0);
}

}  // namespace
