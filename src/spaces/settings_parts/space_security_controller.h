#pragma once

// The security switches of a space's details page: "Biometrische Sperre" (only where this device
// can check its owner), "Screenshot-Sperre", "Einladungsgenehmigung" and "Nur verifizierte
// Nutzer", each state of the space under the empty key that every member's client applies. The
// page hands in the space and whether the own user is an editor; the switches read their flags
// again whenever the space rail rebuilds.

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace diz::spacenav {

class SpaceSecurityController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  // The page's condition: the own user may change the space's name.
  Q_PROPERTY(bool editor READ editor WRITE setEditor NOTIFY changed)
  // The device answered that it can check its owner: the biometric switch is offered.
  Q_PROPERTY(bool biometricOffered READ biometricOffered NOTIFY changed)
  Q_PROPERTY(bool biometricLock READ biometricLock NOTIFY changed)
  Q_PROPERTY(bool screenshotLock READ screenshotLock NOTIFY changed)
  Q_PROPERTY(bool inviteApproval READ inviteApproval NOTIFY changed)
  Q_PROPERTY(bool verifiedOnly READ verifiedOnly NOTIFY changed)
  // {biometric, biometricLine, screenshots, screenshotsLine, approval, approvalLine, verified,
  // verifiedLine} in the current language.
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit SpaceSecurityController(QObject* parent = nullptr);
  ~SpaceSecurityController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool editor() const { return m_editor; }
  void setEditor(bool editor);
  bool biometricOffered() const { return m_biometricOffered; }
  bool biometricLock() const { return m_biometric; }
  bool screenshotLock() const { return m_screenshots; }
  bool inviteApproval() const { return m_approval; }
  bool verifiedOnly() const { return m_verified; }
  QVariantMap texts() const;

  // Whether the device can check its owner; empty: the space rail's (DeviceAuth).
  using DeviceQuestion = std::function<QCoro::Task<bool>()>;
  void setCanAuthenticate(DeviceQuestion question) { m_canAuthenticate = std::move(question); }

  // The flags read again and the device asked again (the page's build).
  Q_INVOKABLE void refresh();

  // The writers; each failure is shown in the snack bar and the switch keeps its position.
  Q_INVOKABLE void setBiometricLock(bool value);
  Q_INVOKABLE void setScreenshotLock(bool value);
  Q_INVOKABLE void setInviteApproval(bool value);
  Q_INVOKABLE void setVerifiedOnly(bool value);

 signals:
  void changed();
  // A write ended; `ok` false when it failed.
  void writeDone(bool ok);

 private:
  enum class Flag { biometric, screenshots, approval, verified };
  void readFlags();
  void askDevice();
  void write(Flag flag, bool value);
  void follow();

  QString m_spaceId;
  bool m_editor = false;
  bool m_biometricOffered = false;
  bool m_biometric = false;
  bool m_screenshots = false;
  bool m_approval = false;
  bool m_verified = false;
  // Counts the device questions, so only the newest answer counts.
  int m_asked = 0;
  DeviceQuestion m_canAuthenticate;
  QMetaObject::Connection m_rail;
};

}  // namespace diz::spacenav
