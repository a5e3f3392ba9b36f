#pragma once

#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <QCoroTask>

namespace diz::chatview {

// The report dialog of one message: the reason (spam, abuse, other), the details and the send
// to the home server. The reason goes as its label in the current language, with ": " and the
// details when there are any. A report still running when the dialog closed ends quietly.
class MessageReport : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId MEMBER m_roomId NOTIFY changed)
  Q_PROPERTY(QString eventId MEMBER m_eventId NOTIFY changed)
  // An index into reasonLabels; a choice outside them is ignored.
  Q_PROPERTY(int reason READ reason WRITE setReason NOTIFY changed)
  Q_PROPERTY(QString details MEMBER m_details NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  // Whether the dialog still shows; set by the dialog.
  Q_PROPERTY(bool shown MEMBER m_shown NOTIFY changed)
  Q_PROPERTY(QStringList reasonLabels READ reasonLabels CONSTANT)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  enum class Reason { spam, abuse, other };

  explicit MessageReport(QObject* parent = nullptr);
  ~MessageReport() override;

  int reason() const { return m_reason; }
  void setReason(int reason);
  bool busy() const { return m_busy; }
  static QStringList reasonLabels();
  static QString reportReasonLabel(Reason reason);
  static QVariantMap texts();
  // The reason text that goes to the server now.
  QString reasonText() const;

  Q_INVOKABLE void submit();
  QCoro::Task<void> submitReport();

 signals:
  void changed();
  // The report went out: the dialog closes.
  void sent();

 private:
  QString m_roomId;
  QString m_eventId;
  int m_reason = 0;
  QString m_details;
  bool m_busy = false;
  bool m_shown = true;
  backend::LifetimeToken m_lifetime{"MessageReport"};
};

}  // namespace diz::chatview
