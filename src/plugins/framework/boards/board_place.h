#pragma once

// The places a board can hang on, as the place dialog offers them: the space's sections with
// their channels, then the channels without a section; and the dialog's rows with their marks.

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace diz::plugins {

struct BoardPlace {
  QString id;
  bool isChannel = true;
  QString name;
  bool operator==(const BoardPlace&) const = default;
};

// One section with its channels; no section for the channels that belong to none.
struct PlaceGroup {
  std::optional<BoardPlace> section;
  QList<BoardPlace> channels;
  bool operator==(const PlaceGroup&) const = default;
};

// One row of the place dialog (BoardPlaceTile), or the header above the channels without a
// section. The texts are German sources; the dialog translates them.
struct BoardPlaceRow {
  enum class Kind { Header, Section, Channel };
  Kind kind = Kind::Channel;
  BoardPlace place;
  bool current = false;
  bool enabled = true;
  bool indented = false;
  // "hängt hier", "ganzer Bereich", "nur als Gliederung" or empty.
  QString secondLine;
  bool operator==(const BoardPlaceRow&) const = default;
};

// The tile of one place: current when its id is the current place id; disabled when current, or
// when it is a section and sections cannot be chosen.
BoardPlaceRow boardPlaceTile(const BoardPlace& place, const QString& currentPlaceId, bool indented, bool isSection,
                             bool sectionsSelectable);

// True when no group has a section or a channel: the dialog shows only the empty-space text.
bool hasNoPlaces(const QList<PlaceGroup>& groups);

// The rows in order: a section row per group with a section, the "OHNE BEREICH" header before a
// group without section that has channels, then the group's channels indented.
QList<BoardPlaceRow> boardPlaceRows(const QList<PlaceGroup>& groups, const QString& currentPlaceId,
                                    bool sectionsSelectable);

// The rows for QML: {"kind": "header"|"section"|"channel", "id", "isChannel", "name", "current",
// "enabled", "indented", "secondLine"}.
QVariantList boardPlaceRowsForView(const QList<BoardPlaceRow>& rows);

}  // namespace diz::plugins
