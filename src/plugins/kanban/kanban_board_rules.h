#pragma once

// The rules of the kanban screens that need no screen: the board list's managing rule and target
// text, the colour choices, the board's grouping of cards by column (once per reload), which
// column takes a dragged card, the optimistic move and the cards' labels.

#include "backend/base/backend_models.h"
#include "plugins/framework/boards/space_boards.h"
#include "plugins/kanban/kanban_records.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace diz::kanban {

// The column dialog's six colours, Indigo first (preselected).
QList<quint32> kanbanColumnColors();
// The label form's eight colours, Rot first (preselected).
QList<quint32> kanbanLabelColors();
// The choices' names in German, in the order of their colours (the screens translate them).
QStringList kanbanColumnColourNames();
QStringList kanbanLabelColourNames();
// The grey dot of a column the board does not have.
inline constexpr quint32 kUnknownColumnColour = 0xFF9E9E9E;

// Managers of the boards: signed in and level 50 or more in the room.
bool canManageKanbanBoards(bool signedIn, qint64 ownPowerLevel);

// "Bereich: {id}" for a section board; "Channel: {name}" for a channel board, the target id
// when no visible channel of the room has it. In the current language.
QString kanbanBoardTargetText(const plugins::SpaceBoard& board, const QList<backend::DizRoom>& visibleChannels);

// The board's cards by column id, each column's in the order of the list.
QHash<QString, QList<KanbanCard>> cardsByColumn(const QList<KanbanCard>& cards);

// A column takes a dragged card only from another column.
bool acceptsCard(const KanbanCard& card, const QString& columnId);

// The cards with the dropped card moved into the target column at its end (order = the target's
// count before the move), at its place in the list; none when the card is not in the list or
// already in that column.
struct OptimisticMove {
  QList<KanbanCard> cards;
  qint64 order = 0;
};
std::optional<OptimisticMove> movedCard(const QList<KanbanCard>& cards, const QString& cardId,
                                        const QString& targetColumnId);

// The board's labels the card names, in the order of the board's list.
QList<KanbanLabel> labelsOfCard(const KanbanCard& card, const QList<KanbanLabel>& labels);

// The board's rows, one per column in the columns' order: "key", "name", "colour", "count",
// "cards" (each {"id", "title", "labels" (each {"name", "colour"}), "estimate", "due"}); the cards
// grouped by column once.
QList<QVariantMap> kanbanColumnRows(const QList<KanbanColumn>& columns, const QList<KanbanCard>& cards,
                                    const QList<KanbanLabel>& labels);

// The same rows, made again only where the board changed since the last call: a card whose record
// and the board's labels are the same keeps its row, a column whose record and cards' rows are the
// same keeps its row; kept rows are shared, so the model tells them unchanged at once.
class KanbanBoardRows {
 public:
  QList<QVariantMap> rows(const QList<KanbanColumn>& columns, const QList<KanbanCard>& cards,
                          const QList<KanbanLabel>& labels);

 private:
  struct CardRow {
    KanbanCard card;
    QVariant row;
  };
  struct ColumnRow {
    KanbanColumn column;
    QVariantList cards;
    QVariantMap row;
  };
  QList<KanbanLabel> m_labels;
  QHash<QString, CardRow> m_cards;
  QHash<QString, ColumnRow> m_columns;
};

// The due date range of the card editor's picker.
inline constexpr char kFirstDueDay[] = "2020-01-01";
inline constexpr char kLastDueDay[] = "2100-01-01";

}  // namespace diz::kanban
