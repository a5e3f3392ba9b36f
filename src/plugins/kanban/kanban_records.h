#pragma once

// The records of a kanban board, one room state event each, all naming their board under
// "board_id" (missing or empty: the board "__legacy__"): cards ("com.diz.kanban.card"), columns
// ("com.diz.kanban.column") and labels ("com.diz.kanban.label"). A deletion replaces the content
// by {"deleted": true}; only the boolean true deletes. The boards themselves are the space's
// board entries of kind kanban ("com.diz.kanban.board", plugins/framework/boards/space_boards.h).

#include "backend/base/json.h"
#include "base/diz_error.h"
#include "plugins/framework/boards/record_time.h"
#include "plugins/framework/records/read_memo.h"
#include "plugins/framework/records/safe_file_name.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace diz::kanban {

inline const QString kCardType = QStringLiteral("com.diz.kanban.card");
inline const QString kColumnType = QStringLiteral("com.diz.kanban.column");
inline const QString kLabelType = QStringLiteral("com.diz.kanban.label");
inline const QString kLegacyBoardId = QStringLiteral("__legacy__");
// The key of an attachment's message that names its card.
inline constexpr char kAttachmentKey[] = "com.diz.kanban_attachment";

inline constexpr quint32 kDefaultColour = 0xFF6366F1;

// A key that holds another JSON type than its record allows.
class KanbanFormatError : public DizError {
 public:
  using DizError::DizError;
};

// "deleted" holds the boolean true.
bool isDeletedContent(const Json& content);
// The board an item names, "__legacy__" for a missing or empty one (a wrong type is a format
// error).
QString boardIdOf(const Json& content);

struct KanbanCard {
  QString id;
  QString title;
  QString description;
  QString columnId;
  qint64 order = 0;
  std::optional<QString> assigneeId;
  std::optional<plugins::RecordTime> dueDate;
  double estimateHours = 0.0;
  QStringList labelIds;
  QString createdBy;
  plugins::RecordTime createdAt;
  bool deleted = false;
  QString boardId;
  // Attachment entries, kept as read: {"event_id", "name", "msgtype"}.
  QList<Json> attachments;

  bool operator==(const KanbanCard&) const = default;

  // Fails with KanbanFormatError for a key of a wrong type; `now` is the creation time of a card
  // without a readable "created_at".
  static KanbanCard fromJson(const QString& id, const Json& content, const plugins::RecordTime& now);
  // All thirteen keys, in their order, "deleted" included.
  Json toJson() const;

  struct Changes {
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> columnId;
    std::optional<qint64> order;
    std::optional<plugins::RecordTime> dueDate;
    // Wins over dueDate.
    bool clearDueDate = false;
    std::optional<double> estimateHours;
    std::optional<QStringList> labelIds;
  };
  // The card with the given fields replaced; the others taken over.
  KanbanCard copyWith(const Changes& changes) const;
};

struct KanbanColumn {
  QString id;
  QString name = QStringLiteral("Spalte");
  quint32 colour = kDefaultColour;
  qint64 order = 0;
  QString boardId;

  bool operator==(const KanbanColumn&) const = default;

  static KanbanColumn fromJson(const QString& id, const Json& content);
  // {"name", "color", "order", "board_id"}.
  Json toJson() const;
};

struct KanbanLabel {
  QString id;
  QString name = QStringLiteral("Label");
  quint32 colour = kDefaultColour;

  bool operator==(const KanbanLabel&) const = default;

  static KanbanLabel fromJson(const QString& id, const Json& content);
};

// {"name", "color", "board_id"}, as a new label is written.
Json labelContent(const QString& name, quint32 colour, const QString& boardId);
// An attachment entry: {"event_id", "name", "msgtype": "m.image" or "m.file"}.
Json attachmentEntry(const QString& eventId, const QString& name, bool image);
// The entry's "event_id" when it is a text.
std::optional<QString> attachmentEventId(const Json& entry);

// One item the readers skipped: its state key and why.
using SkippedItem = std::function<void(const QString& stateKey, const QString& error)>;

// The readers over one read of the room's items of a type (state key → content): deleted items
// and those of other boards left out, a malformed one skipped and told; sorted.
// Cards: only those with a column id; by order, equal orders by id (cardShownBefore).
// With `decoded`, a card whose content is the one decoded in the last pass is not decoded again.
QList<KanbanCard> cardsOfBoard(const QList<std::pair<QString, const Json*>>& items, const QString& boardId,
                               const plugins::RecordTime& now, const SkippedItem& skipped,
                               plugins::DecodedByContent<KanbanCard>* decoded = nullptr);
// Whether the board shows the item as a card: no deletion, a column id, the board's id (a
// KanbanFormatError for an item that is no object or holds a key of a wrong type).
bool shownOnBoard(const Json& content, const QString& boardId);
// The order of a board's cards: by order, equal orders by id.
bool cardShownBefore(const KanbanCard& a, const KanbanCard& b);
// By order.
QList<KanbanColumn> columnsOfBoard(const QList<std::pair<QString, const Json*>>& items, const QString& boardId,
                                   const SkippedItem& skipped);
// By name in UTF-16 code units (upper case before lower case).
QList<KanbanLabel> labelsOfBoard(const QList<std::pair<QString, const Json*>>& items, const QString& boardId,
                                 const SkippedItem& skipped);

// The framework's file name for the local file system.
using plugins::safeFileName;

}  // namespace diz::kanban
