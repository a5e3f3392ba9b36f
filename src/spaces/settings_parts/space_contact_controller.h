#pragma once

// The own switch "Mitglieder dürfen mich anschreiben" on a space's details page, for every
// member: the opt-out kept in "com.diz.space_anschreiben_eigen" and carried into the own member
// events of the space's rooms. It can be changed only while the space lets its members write to
// each other.

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace diz::rooms {
class SpaceNoticeSync;
}

namespace diz::spacenav {

class SpaceContactController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  // The space's rule lets members write to each other: the switch can be changed.
  Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
  // The switch's position: not opted out while allowed, off otherwise.
  Q_PROPERTY(bool on READ on NOTIFY changed)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString line READ line NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)

 public:
  explicit SpaceContactController(QObject* parent = nullptr);
  ~SpaceContactController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool allowed() const { return m_allowed; }
  bool on() const { return m_allowed && !m_optedOut; }
  QString title() const;
  QString line() const;
  bool busy() const { return m_busy; }

  // The account's notice sync; unset: the one of the account's space services.
  void setNoticeSync(rooms::SpaceNoticeSync* sync) { m_sync = sync; }

  Q_INVOKABLE void refresh();
  // Opts out (false) or in (true); rooms that could not be rewritten are named in a notice.
  Q_INVOKABLE void setOwnContact(bool value);

 signals:
  void changed();
  void writeDone(bool ok);

 private:
  rooms::SpaceNoticeSync* noticeSync() const;
  void read();

  QString m_spaceId;
  bool m_allowed = false;
  bool m_optedOut = false;
  bool m_busy = false;
  rooms::SpaceNoticeSync* m_sync = nullptr;
  QMetaObject::Connection m_rail;
};

// "Gespeichert. In einigen Kanälen wird es erst beim nächsten Abgleich sichtbar." in the
// current language.
QString contactSavedLaterText();

}  // namespace diz::spacenav
