#pragma once

// The two messaging rules of a space on its details page, for editors: "Linkvorschau"
// ("com.diz.space_linkvorschau") and "Mitglieder dürfen einander anschreiben"
// ("com.diz.space_anschreiben", else the default rule of the space). The page hands in the space
// and whether the own user is an editor; the switches read again whenever the space rail
// rebuilds.

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace diz::spacenav {

class SpaceMessagingController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(bool editor READ editor WRITE setEditor NOTIFY changed)
  Q_PROPERTY(bool linkPreviews READ linkPreviews NOTIFY changed)
  Q_PROPERTY(bool memberContact READ memberContact NOTIFY changed)
  // {linkPreviews, linkPreviewsLine, memberContact, memberContactLine} in the current language.
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit SpaceMessagingController(QObject* parent = nullptr);
  ~SpaceMessagingController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool editor() const { return m_editor; }
  void setEditor(bool editor);
  bool linkPreviews() const { return m_linkPreviews; }
  bool memberContact() const { return m_memberContact; }
  QVariantMap texts() const;

  Q_INVOKABLE void refresh();
  // {"enabled": value} of "com.diz.space_linkvorschau".
  Q_INVOKABLE void setLinkPreviews(bool value);
  // {"enabled": value} of "com.diz.space_anschreiben"; the default rule no longer applies then.
  Q_INVOKABLE void setMemberContactRule(bool value);

 signals:
  void changed();
  void writeDone(bool ok);

 private:
  void read();
  void write(const QString& type, bool value);

  QString m_spaceId;
  bool m_editor = false;
  bool m_linkPreviews = true;
  bool m_memberContact = false;
  QMetaObject::Connection m_rail;
};

}  // namespace diz::spacenav
