/*
 * Flattens grouped places into dialog rows and then turns the rows into variant maps for the view.
 * boardPlaceRows walks the groups in their given order and leaves the marks of each place to
 * boardPlaceTile, so the rules for current and enabled stand in one spot. The functions keep no
 * state between calls.
 */
#include "plugins/framework/boards/board_place.h"

#include <QVariantMap>

namespace diz::plugins {

BoardPlaceRow boardPlaceTile(const BoardPlace& place, const QString& currentPlaceId, bool indented, bool isSection,
                             bool sectionsSelectable) {
  BoardPlaceRow row;
  row.kind = isSection ? BoardPlaceRow::Kind::Section : BoardPlaceRow::Kind::Channel;
  row.place = place;
  row.indented = indented;
  // With no current place set, nothing is marked, not even a place whose own id is empty.
  row.current = !currentPlaceId.isEmpty() && place.id == currentPlaceId;
  // A section with sectionsSelectable false gives !false && !(true && true), so false; a channel
  // ignores sectionsSelectable.
  row.enabled = !row.current && !(isSection && !sectionsSelectable);
  // Being current wins over the section texts, so a current section reads "hängt hier" even where
  // sections cannot be chosen.
  if (row.current) {
    row.secondLine = QStringLiteral("hängt hier");
  } else if (isSection) {
    row.secondLine = sectionsSelectable ? QStringLiteral("ganzer Bereich") : QStringLiteral("nur als Gliederung");
  }
  return row;
}

bool hasNoPlaces(const QList<PlaceGroup>& groups) {
  for (const PlaceGroup& group : groups) {
    if (group.section || !group.channels.isEmpty()) return false;
  }
  return true;
}

QList<BoardPlaceRow> boardPlaceRows(const QList<PlaceGroup>& groups, const QString& currentPlaceId,
                                    bool sectionsSelectable) {
  QList<BoardPlaceRow> rows;
  for (const PlaceGroup& group : groups) {
    if (group.section) {
      rows.append(boardPlaceTile(*group.section, currentPlaceId, false, true, sectionsSelectable));
    } else if (!group.channels.isEmpty()) {
      // The header's place keeps its defaults, an empty id and isChannel true, so readers must
      // tell it from a channel by kind.
      BoardPlaceRow header;
      header.kind = BoardPlaceRow::Kind::Header;
      header.enabled = false;
      header.place.name = QStringLiteral("OHNE BEREICH");
      rows.append(header);
    }
    for (const BoardPlace& channel : group.channels) {
      rows.append(boardPlaceTile(channel, currentPlaceId, true, false, sectionsSelectable));
    }
  }
  return rows;
}

QVariantList boardPlaceRowsForView(const QList<BoardPlaceRow>& rows) {
  QVariantList view;
  for (const BoardPlaceRow& row : rows) {
    const char* kind = row.kind == BoardPlaceRow::Kind::Header    ? "header"
                       : row.kind == BoardPlaceRow::Kind::Section ? "section"
                                                                  : "channel";
    view.append(QVariantMap{{QStringLiteral("kind"), QString::fromLatin1(kind)},
                            {QStringLiteral("id"), row.place.id},
                            {QStringLiteral("isChannel"), row.place.isChannel},
                            {QStringLiteral("name"), row.place.name},
                            {QStringLiteral("current"), row.current},
                            {QStringLiteral("enabled"), row.enabled},
                            {QStringLiteral("indented"), row.indented},
                            {QStringLiteral("secondLine"), row.secondLine}});
  }
  return view;
}

}  // namespace diz::plugins
