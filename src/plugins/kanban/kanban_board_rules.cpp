#include "plugins/kanban/kanban_board_rules.h"

#include "plugins/framework/screens/plugin_labels.h"
#include "plugins/kanban/kanban_hours.h"
#include "ui/i18n.h"

#include <QColor>
#include <QDate>
#include <QVariantList>

namespace diz::kanban {

QList<quint32> kanbanColumnColors() { return {0xFF6366F1, 0xFFF59E0B, 0xFF10B981, 0xFFEF4444, 0xFF3B82F6, 0xFF8B5CF6}; }

QList<quint32> kanbanLabelColors() {
  return {0xFFEF4444, 0xFFF59E0B, 0xFF10B981, 0xFF3B82F6, 0xFF6366F1, 0xFF8B5CF6, 0xFFEC4899, 0xFF6B7280};
}

QStringList kanbanColumnColourNames() {
  return {QStringLiteral("Indigo"), QStringLiteral("Amber"), QStringLiteral("Grün"),
          QStringLiteral("Rot"),    QStringLiteral("Blau"),  QStringLiteral("Lila")};
}

QStringList kanbanLabelColourNames() {
  return {QStringLiteral("Rot"),    QStringLiteral("Orange"), QStringLiteral("Grün"), QStringLiteral("Blau"),
          QStringLiteral("Indigo"), QStringLiteral("Lila"),   QStringLiteral("Pink"), QStringLiteral("Grau")};
}

bool canManageKanbanBoards(bool signedIn, qint64 ownPowerLevel) { return signedIn && ownPowerLevel >= 50; }

QString kanbanBoardTargetText(const plugins::SpaceBoard& board, const QList<backend::DizRoom>& visibleChannels) {
  if (board.placeKind == plugins::PlaceKind::section) {
    return ui::I18n::translate(QStringLiteral("Bereich")) + QStringLiteral(": ") + board.targetId;
  }
  QString name = board.targetId;
  for (const backend::DizRoom& channel : visibleChannels) {
    if (channel.roomId == board.targetId) {
      name = channel.name;
      break;
    }
  }
  return plugins::labelChannel() + QStringLiteral(": ") + name;
}

QHash<QString, QList<KanbanCard>> cardsByColumn(const QList<KanbanCard>& cards) {
  QHash<QString, QList<KanbanCard>> grouped;
  for (const KanbanCard& card : cards) grouped[card.columnId].append(card);
  return grouped;
}

bool acceptsCard(const KanbanCard& card, const QString& columnId) { return card.columnId != columnId; }

std::optional<OptimisticMove> movedCard(const QList<KanbanCard>& cards, const QString& cardId,
                                        const QString& targetColumnId) {
  qsizetype at = -1;
  qint64 inTarget = 0;
  for (qsizetype index = 0; index < cards.size(); ++index) {
    if (cards[index].id == cardId) at = index;
    if (cards[index].columnId == targetColumnId) ++inTarget;
  }
  if (at < 0 || !acceptsCard(cards[at], targetColumnId)) return std::nullopt;
  OptimisticMove move{cards, inTarget};
  move.cards[at].columnId = targetColumnId;
  move.cards[at].order = inTarget;
  return move;
}

QList<KanbanLabel> labelsOfCard(const KanbanCard& card, const QList<KanbanLabel>& labels) {
  QList<KanbanLabel> named;
  for (const KanbanLabel& label : labels) {
    if (card.labelIds.contains(label.id)) named.append(label);
  }
  return named;
}

QList<QVariantMap> kanbanColumnRows(const QList<KanbanColumn>& columns, const QList<KanbanCard>& cards,
                                    const QList<KanbanLabel>& labels) {
  const QHash<QString, QList<KanbanCard>> grouped = cardsByColumn(cards);
  QList<QVariantMap> rows;
  rows.reserve(columns.size());
  for (const KanbanColumn& column : columns) {
    QVariantList shown;
    const auto found = grouped.constFind(column.id);
    if (found != grouped.constEnd()) {
      shown.reserve(found->size());
      for (const KanbanCard& card : *found) {
        QVariantList named;
        for (const KanbanLabel& label : labelsOfCard(card, labels)) {
          named.append(QVariantMap{{QStringLiteral("name"), label.name},
                                   {QStringLiteral("colour"), QColor::fromRgba(label.colour)}});
        }
        shown.append(QVariantMap{
            {QStringLiteral("id"), card.id},
            {QStringLiteral("title"), card.title},
            {QStringLiteral("labels"), named},
            {QStringLiteral("estimate"), card.estimateHours > 0 ? formatEstimateHours(card.estimateHours) : QString()},
            {QStringLiteral("due"), card.dueDate
                                        ? card.dueDate->time.toLocalTime().date().toString(QStringLiteral("dd.MM.yyyy"))
                                        : QString()}});
      }
    }
    rows.append({{QStringLiteral("key"), column.id},
                 {QStringLiteral("name"), column.name},
                 {QStringLiteral("colour"), QColor::fromRgba(column.colour)},
                 {QStringLiteral("count"), static_cast<int>(shown.size())},
                 {QStringLiteral("cards"), shown}});
  }
  return rows;
}

}  // namespace diz::kanban
