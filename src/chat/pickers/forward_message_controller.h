#pragma once

#include "backend/base/diz_message.h"
#include "backend/base/lifetime_token.h"
#include "chat/pickers/picker_rows.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QMetaType>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// After Qt's headers: moc cannot parse <coroutine> when it comes first.
#include "ui/pending_answer.h"

// The message a page is pushed with travels in the route's extra.
Q_DECLARE_METATYPE(diz::backend::DizMessage)

namespace diz::pickers {

// The page "Nachricht weiterleiten": every chat but the spaces, newest first, filtered by the
// query as typed; a tap asks "Weiterleiten → name?" and sends the message's text, or its file
// loaded again, to that chat.
class ForwardMessageController : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  // A diz::backend::DizMessage; without one nothing can be forwarded.
  Q_PROPERTY(QVariant message READ message WRITE setMessage NOTIFY messageChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
  Q_PROPERTY(diz::pickers::PickerRowsModel* rows READ rows CONSTANT)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
  Q_PROPERTY(bool asking READ asking NOTIFY questionChanged)
  Q_PROPERTY(QString question READ question NOTIFY questionChanged)

 public:
  explicit ForwardMessageController(QObject* parent = nullptr);

  QVariant message() const { return m_message ? QVariant::fromValue(*m_message) : QVariant(); }
  void setMessage(const QVariant& message);
  QString query() const { return m_query; }
  void setQuery(const QString& query);
  bool sending() const { return m_sending; }
  PickerRowsModel* rows() { return &m_rows; }
  QVariantMap texts() const;
  bool asking() const { return m_asking; }
  QString question() const { return m_question; }

  // "Weiterleiten → name?"
  static QString questionFor(const QString& roomName);

  // Asks, then forwards the message to the room; ignored while a forward runs.
  Q_INVOKABLE void forwardTo(const QString& roomId);
  QCoro::Task<void> forwardMessage(QString roomId);
  Q_INVOKABLE void answer(bool yes);
  Q_INVOKABLE void close();
  // Lists the targets for the current query again.
  void refresh();

  void classBegin() override {}
  void componentComplete() override { refresh(); }

 signals:
  void messageChanged();
  void queryChanged();
  void sendingChanged();
  void questionChanged();

 private:
  QCoro::Task<void> send(backend::DizMessage message, QString roomId);
  void setSending(bool sending);
  void setAsking(bool asking, const QString& question = {});

  std::optional<backend::DizMessage> m_message;
  QString m_query;
  bool m_sending = false;
  bool m_asking = false;
  QString m_question;
  PickerRowsModel m_rows;
  // Ends an open question with no once the token below is gone, so the waiting forward stops.
  ui::PendingAnswer m_answer;
  backend::LifetimeToken m_lifetime{"ForwardMessageController"};
};

}  // namespace diz::pickers
