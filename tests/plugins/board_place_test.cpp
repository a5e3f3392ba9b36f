// The place dialog's rows: which place hangs here, which rows react, the second lines, the
// header of the channels without a section, and the empty space.

#include "plugins/framework/boards/board_place.h"

#include <gtest/gtest.h>

namespace diz::plugins::board_place {
namespace {

// Decoding as UTF-8 keeps literals with umlauts, such as "hängt hier", comparable with the rows'
// texts.
QString s(const char* text) { return QString::fromUtf8(text); }

// "kind:name|secondLine|on/off|indent"
QStringList shown(const QList<BoardPlaceRow>& rows) {
  QStringList out;
  for (const BoardPlaceRow& row : rows) {
    // Whatever is neither Header nor Section prints as "C", so a further kind would pass for a
    // channel here.
    const char* kind = row.kind == BoardPlaceRow::Kind::Header    ? "H"
                       : row.kind == BoardPlaceRow::Kind::Section ? "S"
                                                                  : "C";
    // An indented, enabled Kasse without a second line gives "C:Kasse||on|>"; a row that is not
    // indented ends after on/off, without a last bar.
    out << s(kind) + s(":") + row.place.name + s("|") + row.secondLine + s("|") + (row.enabled ? s("on") : s("off")) +
               (row.indented ? s("|>") : s(""));
  }
  return out;
}

// The middle value is true for the channels and false for the sections.
const BoardPlace kBoard{s("!vorstand"), false, s("Vorstand")};
const BoardPlace kKasse{s("!kasse"), true, s("Kasse")};
const BoardPlace kEmpty{s("!leer"), false, s("Leer")};
const BoardPlace kHof{s("!hof"), true, s("Hof")};

// The group without a section carries the channels that the rows list under "OHNE BEREICH"; Leer
// has no channels and still gets its own row.
const QList<PlaceGroup> kGroups{{kBoard, {kKasse}}, {kEmpty, {}}, {std::nullopt, {kHof}}};

TEST(BoardPlaceTiles, RowsByCurrentPlaceAndSectionChoice) {
  const struct {
    const char* name;
    QList<PlaceGroup> groups;
    // The id of the place where the board hangs; "" matches no place, so no row says "hängt hier".
    const char* current;
    // When false, section rows are off with "nur als Gliederung"; when true they are on with
    // "ganzer Bereich", except the current one, which stays off.
    bool sectionsSelectable;
    QStringList rows;
  } cases[] = {
      {"a new board, sections only as outline",
       kGroups,
       "",
       false,
       {s("S:Vorstand|nur als Gliederung|off"), s("C:Kasse||on|>"), s("S:Leer|nur als Gliederung|off"),
        s("H:OHNE BEREICH||off"), s("C:Hof||on|>")}},
      {"moving a channel board",
       kGroups,
       "!kasse",
       false,
       {s("S:Vorstand|nur als Gliederung|off"), s("C:Kasse|hängt hier|off|>"), s("S:Leer|nur als Gliederung|off"),
        s("H:OHNE BEREICH||off"), s("C:Hof||on|>")}},
      {"sections selectable, the current one a section",
       kGroups,
       "!vorstand",
       true,
       {s("S:Vorstand|hängt hier|off"), s("C:Kasse||on|>"), s("S:Leer|ganzer Bereich|on"), s("H:OHNE BEREICH||off"),
        s("C:Hof||on|>")}},
      {"every channel in a section: no header",
       {{kBoard, {kKasse, kHof}}},
       "",
       true,
       {s("S:Vorstand|ganzer Bereich|on"), s("C:Kasse||on|>"), s("C:Hof||on|>")}},
      {"no sections, no channels", {{std::nullopt, {}}}, "", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing whole lists also checks the rows' order and number.
    EXPECT_EQ(shown(boardPlaceRows(c.groups, s(c.current), c.sectionsSelectable)), c.rows);
  }
}

TEST(BoardPlaceTiles, OnlyASpaceWithoutSectionsAndChannelsIsEmpty) {
  EXPECT_TRUE(hasNoPlaces({}));
  EXPECT_TRUE(hasNoPlaces({{std::nullopt, {}}}));
  // A section alone counts as a place, even without channels.
  EXPECT_FALSE(hasNoPlaces({{kEmpty, {}}}));
  EXPECT_FALSE(hasNoPlaces({{std::nullopt, {kHof}}}));
}

TEST(BoardPlaceTiles, TheViewGetsEveryFieldOfARow) {
  const QVariantList view = boardPlaceRowsForView(boardPlaceRows({{kBoard, {kKasse}}}, s("!kasse"), true));
  // Stops the test before the indexing below if a row is missing: the section is at 0, its channel
  // at 1.
  ASSERT_EQ(view.size(), 2);
  const QVariantMap channel = view[1].toMap();
  EXPECT_EQ(channel.value(s("kind")).toString(), s("channel"));
  EXPECT_EQ(channel.value(s("id")).toString(), s("!kasse"));
  EXPECT_TRUE(channel.value(s("isChannel")).toBool());
  EXPECT_TRUE(channel.value(s("current")).toBool());
  // The current place is off because the board already hangs there.
  EXPECT_FALSE(channel.value(s("enabled")).toBool());
  EXPECT_TRUE(channel.value(s("indented")).toBool());
  EXPECT_EQ(channel.value(s("secondLine")).toString(), s("hängt hier"));
  EXPECT_EQ(view[0].toMap().value(s("kind")).toString(), s("section"));
}

}  // namespace
}  // namespace diz::plugins::board_place
