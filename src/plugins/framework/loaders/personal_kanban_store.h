#pragma once

// The account's personal kanban board, one account-data record "com.diz.personal.kanban"
// ({"columns", "cards", "labels"}). The board is read once per run; until a read has told
// whether a board is stored, nothing here takes the board for an empty one, so the default
// columns never replace a stored board (with its cards and labels) that was not read.

#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"
#include "base/diz_error.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace diz::backend {
class AccountDataStore;
}  // namespace diz::backend

namespace diz::plugins {

inline const QString kPersonalKanbanType = QStringLiteral("com.diz.personal.kanban");

class KanbanRecordError : public DizError {
 public:
  using DizError::DizError;
};

struct PersonalKanbanColumn {
  QString id;
  QString name;
  quint32 color = 0xFF6366F1;
  qint64 order = 0;

  // {"id", "name", "color", "order"}
  Json toJson() const;
  // KanbanRecordError when "id" is no text or a value has another type.
  static PersonalKanbanColumn fromJson(const Json& map);
  bool operator==(const PersonalKanbanColumn&) const = default;
};

// "Offen", "In Arbeit", "Erledigt" with the fixed ids "col_0" … "col_2".
QList<PersonalKanbanColumn> defaultKanbanColumns();

class PersonalKanbanStore : public QObject {
  Q_OBJECT
  Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

 public:
  explicit PersonalKanbanStore(backend::AccountDataStore& accountData, QObject* parent = nullptr);

  // Reads the stored board the first time it is called; a read that failed is logged
  // ("PersonalKanban load error: ") and tried again by the next call.
  QCoro::Task<void> loadOnce();
  // A read told whether a board is stored (and the stored one was taken in whole).
  bool boardKnown() const { return m_known; }

  // Columns sorted by order, cards by "order"; labels as stored. A value of the wrong type fails
  // the read (KanbanRecordError); columns, cards and labels are taken in that order, each after
  // its list was read.
  void loadFromJson(const Json& record);
  Json toJson() const;

  const QList<PersonalKanbanColumn>& columns() const { return m_columns; }
  // The kanban screen's records, kept as stored.
  const QList<Json>& cards() const { return m_cards; }
  const QList<Json>& labels() const { return m_labels; }

  // When the board is known and has no column: the three default columns, saved. Answers
  // whether it set them.
  QCoro::Task<bool> ensureDefaultColumns();
  // Writes the board and moves the revision; a failure is logged ("PersonalKanban save error: ")
  // and the account data goes back to what the server holds.
  QCoro::Task<void> save();

  int revision() const { return m_revision; }

 signals:
  void revisionChanged();

 private:
  backend::AccountDataStore& m_accountData;
  bool m_known = false;
  QList<PersonalKanbanColumn> m_columns;
  QList<Json> m_cards;
  QList<Json> m_labels;
  int m_revision = 0;
  backend::LifetimeToken m_lifetime{"PersonalKanbanStore"};
};

}  // namespace diz::plugins
