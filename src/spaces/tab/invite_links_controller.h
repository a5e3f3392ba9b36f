#pragma once

// "/space/:spaceId/role-qr": one card per role of the space that is handed out by link (no rank
// above 0), highest position first, and a note naming the roles given person by person. Each
// card fetches its role's invitation (or makes one valid for 7 days), asks for its short link and
// shows the QR code, the share and copy actions and the expiry choices.

#include "backend/base/lifetime_token.h"
#include "spaces/role_invites.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace diz::spacenav {

class InviteLinksController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(bool spaceFound READ spaceFound NOTIFY changed)
  // {"id", "name", "color"} of the link roles.
  Q_PROPERTY(QVariantList linkRoles READ linkRoles NOTIFY changed)
  // Empty without personal roles.
  Q_PROPERTY(QString personalNote READ personalNote NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit InviteLinksController(QObject* parent = nullptr);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool spaceFound() const { return m_found; }
  QVariantList linkRoles() const { return m_linkRoles; }
  QString personalNote() const { return m_personalNote; }
  QVariantMap texts() const;

  Q_INVOKABLE void refresh();

  // "<names>, joined> wird|werden nicht per Link vergeben — ...", the same in every language.
  static QString personalNoteFor(const QStringList& names);

 signals:
  void changed();

 private:
  QString m_spaceId;
  bool m_found = false;
  QVariantList m_linkRoles;
  QString m_personalNote;
};

class RoleInviteCardController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(QString roleId READ roleId WRITE setRoleId NOTIFY changed)
  Q_PROPERTY(bool open READ isOpen NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(bool hasLinks READ hasLinks NOTIFY changed)
  // The short link when there is one, else the deep link.
  Q_PROPERTY(QString qrText READ qrText NOTIFY changed)
  // The short link when there is one, else the web link.
  Q_PROPERTY(QString shareLink READ shareLink NOTIFY changed)
  Q_PROPERTY(QString expiryLine READ expiryLine NOTIFY changed)
  Q_PROPERTY(bool expired READ expired NOTIFY changed)
  // {"id": "1d" | "7d" | "30d" | "never", "label"} in the row's order.
  Q_PROPERTY(QVariantList expiryChoices READ expiryChoices CONSTANT)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit RoleInviteCardController(QObject* parent = nullptr);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString roleId() const { return m_roleId; }
  void setRoleId(const QString& roleId);
  bool isOpen() const { return m_open; }
  bool loading() const { return m_loading; }
  QString error() const { return m_error; }
  bool hasLinks() const;
  QString qrText() const;
  QString shareLink() const;
  QString expiryLine() const;
  bool expired() const;
  QVariantList expiryChoices() const;
  QVariantMap texts() const;
  const std::optional<rooms::RoleInvite>& invite() const { return m_invite; }
  std::optional<QString> shortLink() const { return m_shortLink; }

  Q_INVOKABLE void toggle();
  Q_INVOKABLE void renew(const QString& choice);
  // The share link onto the clipboard with "Link kopiert".
  Q_INVOKABLE void copyLink();

 signals:
  void changed();
  // A load or renewal ended, with its short link asked (tests wait for it).
  void settled();

 private:
  QCoro::Task<void> loadInvite();
  QCoro::Task<void> renewInvite(rooms::InviteValidity validity);
  QCoro::Task<void> fetchShortLink();
  std::optional<QString> webLink() const;
  std::optional<QString> deepLink() const;

  QString m_spaceId;
  QString m_roleId;
  bool m_open = false;
  bool m_loading = false;
  QString m_error;
  std::optional<rooms::RoleInvite> m_invite;
  std::optional<QString> m_shortLink;
  backend::LifetimeToken m_lifetime{"RoleInviteCardController"};
};

}  // namespace diz::spacenav
