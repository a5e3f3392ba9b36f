#pragma once

// The screen "/space/:spaceId/audit-log": who changed what in a space, read once from the
// space's state change log when the screen opens (`plugins::loadAuditLog`: the logged types,
// newest first). Entry texts are German only.

#include "backend/state/fetched_state_event.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace diz::spacenav {

// The entry's text as the log shows it.
QString auditEntryText(const backend::FetchedStateEvent& event);
// The icon (a Material code point) of the entry's kind of change.
int auditEntryIcon(const backend::FetchedStateEvent& event);
// The time in local time as "dd.MM.yy HH:mm".
QString auditTimeText(const QDateTime& time);

class AuditLogController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // {"text", "time", "icon"} per entry, newest first.
  Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit AuditLogController(QObject* parent = nullptr);

  QString spaceId() const { return m_spaceId; }
  // Setting the space loads its log once.
  void setSpaceId(const QString& spaceId);
  bool loading() const { return m_loading; }
  QVariantList entries() const { return m_entries; }
  QVariantMap texts() const;

 signals:
  void changed();

 private:
  void load();

  QString m_spaceId;
  bool m_loading = true;
  QVariantList m_entries;
};

}  // namespace diz::spacenav
