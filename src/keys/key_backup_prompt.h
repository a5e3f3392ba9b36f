#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// After Qt's headers: moc cannot parse <coroutine> when it comes first.
#include "ui/pending_answer.h"

namespace diz::keys {

// The one dialog a key screen shows at a time: a question, a text field to fill in, or a notice.
// The screen's dialog shows it while `open` and answers it; a new one answers the open one with
// nothing, and so does the prompt's end.
class KeyBackupPrompt : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the key screens' controllers")
  Q_PROPERTY(bool open READ isOpen NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString text READ text NOTIFY changed)
  Q_PROPERTY(bool hasField READ hasField NOTIFY changed)
  Q_PROPERTY(QString fieldLabel READ fieldLabel NOTIFY changed)
  Q_PROPERTY(QString fieldHint READ fieldHint NOTIFY changed)
  Q_PROPERTY(bool obscured READ obscured NOTIFY changed)
  Q_PROPERTY(bool multiLine READ multiLine NOTIFY changed)
  Q_PROPERTY(QString cancelLabel READ cancelLabel NOTIFY changed)
  Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)
  Q_PROPERTY(bool destructive READ destructive NOTIFY changed)

 public:
  struct Request {
    QString title;
    QString text;
    bool hasField = false;
    QString fieldLabel;
    QString fieldHint;
    bool obscured = false;
    bool multiLine = false;
    // Empty: a notice with only the confirm button.
    QString cancelLabel;
    QString confirmLabel;
    bool destructive = false;
  };
  // Confirmed (and the field's text), or dismissed.
  struct Answer {
    bool confirmed = false;
    QString text;
  };

  using QObject::QObject;
  ~KeyBackupPrompt() override;

  bool isOpen() const { return m_open; }
  QString title() const { return m_request.title; }
  QString text() const { return m_request.text; }
  bool hasField() const { return m_request.hasField; }
  QString fieldLabel() const { return m_request.fieldLabel; }
  QString fieldHint() const { return m_request.fieldHint; }
  bool obscured() const { return m_request.obscured; }
  bool multiLine() const { return m_request.multiLine; }
  QString cancelLabel() const { return m_request.cancelLabel; }
  QString confirmLabel() const { return m_request.confirmLabel; }
  bool destructive() const { return m_request.destructive; }

  // Awaited by one caller at a time; nothing of the prompt may be touched after it resumed
  // when it was dismissed by its end.
  QCoro::Task<Answer> ask(Request request);
  Q_INVOKABLE void confirm(const QString& text = QString());
  Q_INVOKABLE void dismiss();

 signals:
  void changed();

 private:
  void close();

  bool m_open = false;
  Request m_request;
  QString m_text;
  ui::PendingAnswer m_answer;
};

}  // namespace diz::keys
