#pragma once

#include "chat/outbox_entry_actions.h"
#include "ui/pending_answer.h"

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class StateOutbox;
}  // namespace diz::backend

namespace diz::plugins {

// The list of unsaved changes: one card per outbox entry, oldest first, redrawn on every change
// of the outbox while shown; each card's choices run through OutboxEntryCard, whose discard
// question the screen's dialog answers.
class UnsavedChangesController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // Per entry: "itemKey", "title", "state" ("waiting", "conflict", "refused"), "status" (the
  // status line), "choices" (the two buttons shown), "resendLabel", "discardLabel".
  Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  // The discard question while its dialog is open: "title", "content", "cancelLabel",
  // "confirmLabel"; empty while none is asked.
  Q_PROPERTY(QVariantMap question READ question NOTIFY questionChanged)
  Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
  Q_PROPERTY(QString explanation READ explanation CONSTANT)

 public:
  struct Parts {
    backend::StateOutbox* outbox = nullptr;
    chat::OutboxEntryActions::SenderSource sender;
    // The room's name; empty when the room is not mirrored or has none.
    std::function<QString(const QString& roomId)> roomName;
  };

  explicit UnsavedChangesController(QObject* parent = nullptr);
  UnsavedChangesController(Parts parts, QObject* parent = nullptr);
  ~UnsavedChangesController() override;

  static Parts installedParts();
  // "Nicht gespeichert (N)" in the current language.
  static QString labelNotSavedCount(int count);

  QVariantList entries() const { return m_entries; }
  QString title() const { return labelNotSavedCount(int(m_entries.size())); }
  QVariantMap question() const { return m_question; }
  static QString emptyText();
  static QString explanation();

  Q_INVOKABLE void rebuild();
  Q_INVOKABLE void resend(const QString& itemKey);
  Q_INVOKABLE void discard(const QString& itemKey);
  // The discard dialog closed: true for "Löschen", false for any other close.
  Q_INVOKABLE void answer(bool yes);

 signals:
  void changed();
  void questionChanged();
  // A resend or discard ran to its end.
  void actionFinished();

 private:
  chat::OutboxEntryCard card();

  Parts m_parts;
  QVariantList m_entries;
  QVariantMap m_question;
  std::unique_ptr<ui::PendingAnswer> m_answer = std::make_unique<ui::PendingAnswer>();
  QMetaObject::Connection m_outboxChanges;
};

}  // namespace diz::plugins
