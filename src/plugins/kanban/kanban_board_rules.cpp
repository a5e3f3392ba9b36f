/*
 * Works out what the kanban screens show and allow, from plain records and without holding a
 * screen. Free functions answer single questions, such as who manages boards or where a dropped
 * card goes. KanbanBoardRows turns columns, cards and labels into rows for QML and remembers its
 * last result, so its calls depend on the one before.
 */
#include "plugins/kanban/kanban_board_rules.h"

#include "plugins/framework/screens/plugin_labels.h"
#include "plugins/kanban/kanban_hours.h"
#include "ui/i18n.h"

#include <QColor>
#include <QDate>
#include <QVariantList>

namespace diz::kanban {

// Opaque ARGB values, matched by index with kanbanColumnColourNames(); change both lists together.
// The label lists pair up the same way but in their own order, so Indigo is first here and fifth
// there.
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

// Both conditions must hold: level 50 is enough, 49 is not, and a signed-out user is refused at
// any level.
bool canManageKanbanBoards(bool signedIn, qint64 ownPowerLevel) { return signedIn && ownPowerLevel >= 50; }

QString kanbanBoardTargetText(const plugins::SpaceBoard& board, const QList<backend::DizRoom>& visibleChannels) {
  // A section's target id is shown as it stands; only channels are looked up by id.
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
  // The first card of a column creates its list, so a column without cards has no entry in the
  // result.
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
  // The index test has to come first, since cards[at] must not be read with -1.
  if (at < 0 || !acceptsCard(cards[at], targetColumnId)) return std::nullopt;
  OptimisticMove move{cards, inTarget};
  move.cards[at].columnId = targetColumnId;
  move.cards[at].order = inTarget;
  return move;
}

// Walking the board's labels rather than the card's ids fixes the order and drops ids the board no
// longer has.
QList<KanbanLabel> labelsOfCard(const KanbanCard& card, const QList<KanbanLabel>& labels) {
  QList<KanbanLabel> named;
  for (const KanbanLabel& label : labels) {
    if (card.labelIds.contains(label.id)) named.append(label);
  }
  return named;
}

namespace {

QVariantMap cardRow(const KanbanCard& card, const QList<KanbanLabel>& labels) {
  QVariantList named;
  for (const KanbanLabel& label : labelsOfCard(card, labels)) {
    named.append(
        QVariantMap{{QStringLiteral("name"), label.name}, {QStringLiteral("colour"), QColor::fromRgba(label.colour)}});
  }
  // An estimate of 0 and a missing due date become empty strings. The due time is made local
  // before its day is taken: 23:30 UTC shows as the next day two hours ahead of UTC.
  return QVariantMap{
      {QStringLiteral("id"), card.id},
      {QStringLiteral("title"), card.title},
      {QStringLiteral("labels"), named},
      {QStringLiteral("estimate"), card.estimateHours > 0 ? formatEstimateHours(card.estimateHours) : QString()},
      {QStringLiteral("due"),
       card.dueDate ? card.dueDate->time.toLocalTime().date().toString(QStringLiteral("dd.MM.yyyy")) : QString()}};
}

QVariantMap columnRow(const KanbanColumn& column, const QVariantList& shown) {
  return {{QStringLiteral("key"), column.id},
          {QStringLiteral("name"), column.name},
          {QStringLiteral("colour"), QColor::fromRgba(column.colour)},
          {QStringLiteral("count"), static_cast<int>(shown.size())},
          {QStringLiteral("cards"), shown}};
}

}  // namespace

QList<QVariantMap> kanbanColumnRows(const QList<KanbanColumn>& columns, const QList<KanbanCard>& cards,
                                    const QList<KanbanLabel>& labels) {
  // A temporary object starts with empty caches, so this builds every row anew.
  return KanbanBoardRows().rows(columns, cards, labels);
}

QList<QVariantMap> KanbanBoardRows::rows(const QList<KanbanColumn>& columns, const QList<KanbanCard>& cards,
                                         const QList<KanbanLabel>& labels) {
  // Another label list: every card's chips may read otherwise.
  if (labels != m_labels) {
    // The column cache can stay: it compares the cards' rows, so a changed chip is noticed there.
    m_cards.clear();
    m_labels = labels;
  }
  QHash<QString, CardRow> madeCards;
  madeCards.reserve(cards.size());
  QHash<QString, QVariantList> byColumn;
  for (const KanbanCard& card : cards) {
    const auto kept = m_cards.constFind(card.id);
    // A kept entry is copied from the old cache, which therefore must stay untouched until the
    // loop ends. The reference points into madeCards and is used before the next insert could move
    // it.
    const CardRow& row = kept != m_cards.cend() && kept->card == card
                             ? madeCards.insert(card.id, *kept).value()
                             : madeCards.insert(card.id, CardRow{card, cardRow(card, labels)}).value();
    byColumn[card.columnId].append(row.row);
  }
  // Replacing the cache instead of adding to it lets removed cards drop out; m_columns is treated
  // alike below.
  m_cards = std::move(madeCards);
  QHash<QString, ColumnRow> madeColumns;
  madeColumns.reserve(columns.size());
  QList<QVariantMap> rows;
  rows.reserve(columns.size());
  for (const KanbanColumn& column : columns) {
    // A column without cards gets an empty list and a count of 0; cards naming an unknown column
    // are grouped but appear in no row.
    QVariantList shown = byColumn.value(column.id);
    const auto kept = m_columns.constFind(column.id);
    // The same cards' rows are the same shared maps: told equal without being compared through.
    if (kept != m_columns.cend() && kept->column == column && kept->cards == shown) {
      rows.append(kept->row);
      madeColumns.insert(column.id, *kept);
      continue;
    }
    rows.append(columnRow(column, shown));
    // The cache takes the row just appended, so both share one map. The list is moved only now
    // because columnRow() needed it above.
    madeColumns.insert(column.id, ColumnRow{column, std::move(shown), rows.constLast()});
  }
  m_columns = std::move(madeColumns);
  return rows;
}

}  // namespace diz::kanban
