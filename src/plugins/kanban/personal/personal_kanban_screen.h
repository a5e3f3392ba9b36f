#pragma once

// The personal kanban board's screen over the account's PersonalKanbanStore: the board read once
// (its error with a retry in place of the board), the default columns after a read that found
// none, the columns with their cards, the drag of a card onto another column, the card sheet
// with its labels and attachments (in the account's notes room), and the column and label
// dialogs. Each change shows a failure's user text in the snack bar.

#include "backend/base/lifetime_token.h"
#include "chat/view/messages/attachment_opening.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/kanban/kanban_board_rules.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

// After Qt's headers: moc cannot parse <coroutine> when it comes first.

namespace diz::kanban {

class PersonalKanbanStore;

// The signed-in account's board; none without one.
PersonalKanbanStore* personalKanbanStore();

class PersonalKanbanController : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // The read failed: its text in place of the board, with a retry.
  Q_PROPERTY(QString problem READ problem NOTIFY changed)
  Q_PROPERTY(bool uploading READ uploading NOTIFY changed)
  // Per column: "key", "name", "colour", "count", "cards" (each {"id", "title", "description",
  // "labels" (each {"name", "colour"})}).
  Q_PROPERTY(diz::plugins::KeyedRowModel* columns READ columns CONSTANT)
  // The board's labels, each {"id", "name", "colour"}.
  Q_PROPERTY(QVariantList labels READ labelRows NOTIFY changed)
  Q_PROPERTY(QString draggedCardId READ draggedCardId WRITE setDraggedCardId NOTIFY draggedChanged)
  // The card the sheet shows: {"id", "title", "description", "labels" (each {"id", "name",
  // "colour", "selected"}), "attachments" (each {"eventId", "name", "image"})}; empty without one.
  Q_PROPERTY(QVariantMap sheetCard READ sheetCard NOTIFY changed)
  Q_PROPERTY(QString sheetCardId READ sheetCardId NOTIFY changed)
  Q_PROPERTY(QVariantList columnColours READ columnColours CONSTANT)
  Q_PROPERTY(QVariantList labelColours READ labelColours CONSTANT)
  // The choices' German names beside the colours above.
  Q_PROPERTY(QStringList columnColourNames READ columnColourNames CONSTANT)
  Q_PROPERTY(QStringList labelColourNames READ labelColourNames CONSTANT)

 public:
  explicit PersonalKanbanController(QObject* parent = nullptr);
  ~PersonalKanbanController() override;

  void classBegin() override {}
  void componentComplete() override;

  bool loading() const { return m_loading; }
  QString problem() const { return m_problem; }
  bool uploading() const { return m_uploading; }
  plugins::KeyedRowModel* columns() { return &m_columnRows; }
  QVariantList labelRows() const;
  QString draggedCardId() const { return m_dragged; }
  void setDraggedCardId(const QString& cardId);
  QVariantMap sheetCard() const;
  QString sheetCardId() const { return m_sheetCardId; }
  static QVariantList columnColours();
  static QVariantList labelColours();
  static QStringList columnColourNames() { return kanbanColumnColourNames(); }
  static QStringList labelColourNames() { return kanbanLabelColourNames(); }

  // Whether the column takes the dragged card: only from another column.
  Q_INVOKABLE bool accepts(const QString& cardId, const QString& columnId) const;
  Q_INVOKABLE void dropCard(const QString& cardId, const QString& columnId);
  Q_INVOKABLE void retry();
  // The dialogs: a blank title or name does nothing; cardAdded() / columnAdded() close them.
  Q_INVOKABLE void addCard(const QString& columnId, const QString& title);
  Q_INVOKABLE void addColumn(const QString& name, const QColor& colour);
  Q_INVOKABLE void deleteColumn(const QString& columnId);
  // The label sheet: labelsChanged() empties its name field.
  Q_INVOKABLE void addLabel(const QString& name, const QColor& colour);
  Q_INVOKABLE void deleteLabel(const QString& labelId);
  // The card sheet.
  Q_INVOKABLE void openCard(const QString& cardId);
  Q_INVOKABLE void closeCard();
  Q_INVOKABLE void saveCard(const QString& title, const QString& description);
  Q_INVOKABLE void deleteCard();
  Q_INVOKABLE void toggleLabel(const QString& labelId);
  Q_INVOKABLE void attachFile(const QUrl& file, bool asImage);
  Q_INVOKABLE void openAttachment(const QString& eventId);
  Q_INVOKABLE void removeAttachment(const QString& eventId);

  // The flows, awaitable for tests.
  QCoro::Task<void> runLoad();
  QCoro::Task<bool> runAttach(QString path, bool asImage);
  QCoro::Task<bool> runOpen(QString eventId);

  // As the room board's editor: tests open through their own opener and pick through their own
  // picker (0 a picture, 1 a file, 2 a folder); unset: the account's media and the dialogs.
  void setOpening(chatview::AttachmentOpening opening) { m_opening = std::move(opening); }
  using Picker = std::function<std::optional<QString>(int kind)>;
  void setPicker(Picker picker) { m_picker = std::move(picker); }
  Q_INVOKABLE bool pickThroughSeam(int kind);

 signals:
  void changed();
  void draggedChanged();
  void cardAdded();
  void columnAdded();
  void labelsChanged();

 private:
  void rebuild();
  // Runs a change of the board; a failure shows its user text in the snack bar.
  void reported(std::function<QCoro::Task<void>()> action);

  bool m_loading = true;
  bool m_uploading = false;
  QString m_problem;
  QString m_dragged;
  QString m_sheetCardId;
  plugins::KeyedRowModel m_columnRows;
  std::optional<chatview::AttachmentOpening> m_opening;
  Picker m_picker;
  QMetaObject::Connection m_storeChanges;
  backend::LifetimeToken m_lifetime{"PersonalKanbanController"};
};

}  // namespace diz::kanban
