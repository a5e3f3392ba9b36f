#pragma once

// The personal kanban board as the account data "com.diz.personal.kanban" holds it: its columns,
// cards and labels, each written with every key in a fixed order. A record is read whole or not
// at all: a key of a wrong type fails the read (PersonalKanbanFormatError), so a half-read board
// never replaces the stored one.

#include "backend/base/json.h"
#include "base/diz_error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::kanban {

inline constexpr char kPersonalKanbanType[] = "com.diz.personal.kanban";
// The tag of an attachment's message in the notes room: the card's id.
inline constexpr char kPersonalAttachmentKey[] = "com.diz.personal.kanban_attachment";
inline constexpr quint32 kPersonalDefaultColour = 0xFF6366F1;

class PersonalKanbanFormatError : public DizError {
 public:
  using DizError::DizError;
};

struct PersonalKanbanColumn {
  QString id;
  QString name;
  quint32 color = kPersonalDefaultColour;
  qint64 order = 0;

  bool operator==(const PersonalKanbanColumn&) const = default;
  // "id", "name", "color", "order".
  Json toJson() const;
  static PersonalKanbanColumn fromJson(const Json& map);
};

struct PersonalKanbanCard {
  QString id;
  QString title;
  QString description;
  QString columnId;
  qint64 order = 0;
  QStringList labelIds;
  // The due date's text as read (only one that parses); nothing here sets it, so every write
  // carries it on unchanged.
  std::optional<QString> dueDate;
  // Each {"event_id", "name", "msgtype"}, as the room board's attachmentEntry writes them.
  QList<Json> attachments;

  bool operator==(const PersonalKanbanCard&) const = default;
  // "id", "title", "description", "column_id", "order", "label_ids", "due_date", "attachments".
  Json toJson() const;
  static PersonalKanbanCard fromJson(const Json& map);
};

struct PersonalKanbanLabel {
  QString id;
  QString name;
  quint32 color = kPersonalDefaultColour;

  bool operator==(const PersonalKanbanLabel&) const = default;
  // "id", "name", "color".
  Json toJson() const;
  static PersonalKanbanLabel fromJson(const Json& map);
};

struct PersonalKanbanBoard {
  QList<PersonalKanbanColumn> columns;
  QList<PersonalKanbanCard> cards;
  QList<PersonalKanbanLabel> labels;

  // "columns", "cards", "labels".
  Json toJson() const;
  // A missing list is empty; columns and cards sorted by order (stable), labels as stored.
  static PersonalKanbanBoard fromJson(const Json& record);
};

}  // namespace diz::kanban
