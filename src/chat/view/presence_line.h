#pragma once

#include "backend/base/backend_clock.h"
#include "shared/presence_indicator.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

namespace diz::chatview {

// What a direct chat's presence line shows of its state's last record: the label and whether
// the partner counts as online, redrawn whenever the state shows another record.
class PresenceLine : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(diz::shared::PresenceIndicatorState* state READ state WRITE setState NOTIFY stateChanged)
  Q_PROPERTY(QString languageCode READ languageCode WRITE setLanguageCode NOTIFY changed)
  Q_PROPERTY(bool known READ known NOTIFY changed)
  Q_PROPERTY(bool recentlyOnline READ recentlyOnline NOTIFY changed)
  Q_PROPERTY(QString label READ label NOTIFY changed)
  Q_PROPERTY(QString encryptedLabel READ encryptedLabel NOTIFY changed)

 public:
  explicit PresenceLine(QObject* parent = nullptr) : PresenceLine({}, parent) {}
  explicit PresenceLine(backend::Clock clock, QObject* parent = nullptr);

  shared::PresenceIndicatorState* state() const { return m_state; }
  void setState(shared::PresenceIndicatorState* state);
  QString languageCode() const { return m_languageCode; }
  void setLanguageCode(const QString& code);

  bool known() const;
  bool recentlyOnline() const;
  QString label() const;
  QString encryptedLabel() const;

 signals:
  void stateChanged();
  void changed();

 private:
  backend::Clock m_clock;
  QPointer<shared::PresenceIndicatorState> m_state;
  QMetaObject::Connection m_shown;
  QString m_languageCode = QStringLiteral("de");
};

}  // namespace diz::chatview
