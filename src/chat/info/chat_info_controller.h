#pragma once

#include "backend/base/backend_models.h"
#include "backend/base/lifetime_token.h"
#include "chat/info/chat_member_model.h"

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace diz::chatinfo {

// The chat info screen "/chat/:roomId/details": the room read once when the id is set, its
// members loaded with their verified badges, what the screen shows and enables, the member
// sheet's entries, and the actions on the room and its members. Every step after a wait checks
// that the screen is still there.
class ChatInfoController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY changed)
  Q_PROPERTY(bool found READ found NOTIFY changed)
  Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
  // The room model's own name, which the name dialog starts with.
  Q_PROPERTY(QString roomName READ roomName NOTIFY changed)
  Q_PROPERTY(QString topic READ topic NOTIFY changed)
  Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
  Q_PROPERTY(QString partnerId READ partnerId NOTIFY changed)
  Q_PROPERTY(bool isDirect READ isDirect NOTIFY changed)
  Q_PROPERTY(bool isEncrypted READ isEncrypted NOTIFY changed)
  Q_PROPERTY(bool canEditRoomDetails READ canEditRoomDetails NOTIFY changed)
  Q_PROPERTY(bool showDescription READ showDescription NOTIFY changed)
  Q_PROPERTY(bool showEnableEncryption READ showEnableEncryption NOTIFY changed)
  Q_PROPERTY(bool showContactControl READ showContactControl NOTIFY changed)
  Q_PROPERTY(bool isContact READ isContact NOTIFY changed)
  Q_PROPERTY(bool memberListHidden READ isMemberListHidden NOTIFY changed)
  Q_PROPERTY(bool showInviteEntry READ showInviteEntry NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool hasLoadError READ hasLoadError NOTIFY changed)
  Q_PROPERTY(bool renegotiating READ renegotiating NOTIFY changed)
  Q_PROPERTY(QString membersHeading READ membersHeading NOTIFY changed)
  Q_PROPERTY(diz::chatinfo::ChatMemberModel* members READ memberModel CONSTANT)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  // The member list is hidden below this level in the community space.
  static constexpr qint64 kMemberListLevel = 50;

  explicit ChatInfoController(QObject* parent = nullptr);
  ~ChatInfoController() override;

  QString roomId() const { return m_roomId; }
  // The first id sets the screen up: the room read, the members' load started.
  void setRoomId(const QString& roomId);

  const std::optional<backend::DizRoom>& room() const { return m_room; }
  bool found() const { return m_room.has_value(); }
  QString displayName() const;
  QString roomName() const { return m_room ? m_room->name : QString(); }
  QString topic() const { return m_room ? m_room->topic.value_or(QString()) : QString(); }
  QString avatarUrl() const;
  QString partnerId() const { return m_room ? m_room->directPartnerId.value_or(QString()) : QString(); }
  bool isDirect() const { return m_room && m_room->isDirect; }
  bool isEncrypted() const { return m_room && m_room->isEncrypted; }
  // Not for a direct chat; else whether the own user may write the room's name.
  bool canEditRoomDetails() const;
  bool showDescription() const { return !topic().isEmpty() || canEditRoomDetails(); }
  bool showEnableEncryption() const { return !isEncrypted() && canEditRoomDetails(); }
  bool showContactControl() const { return isDirect() && !partnerId().isEmpty(); }
  bool isContact() const;
  // In the configured community space (the space itself, a room naming it as parent, or one
  // it lists) below level 50.
  bool isMemberListHidden() const;
  bool showInviteEntry() const;
  bool loading() const { return m_loading; }
  bool hasLoadError() const { return m_loadError.has_value(); }
  const std::optional<QString>& loadError() const { return m_loadError; }
  bool renegotiating() const { return m_renegotiating; }
  QString membersHeading() const;
  ChatMemberModel* memberModel() const { return m_members.get(); }
  const ChatMemberModel& members() const { return *m_members; }
  QVariantMap texts() const { return m_texts; }

  // The member sheet of a listed member: "name", the four flags "isSelf", "isBlocked",
  // "canChangeRole", "canInviteAgain", and "showMessage", "messageEnabled", "messageHint",
  // "showBlock"; empty for a user who is not listed.
  Q_INVOKABLE QVariantMap memberSheet(const QString& userId) const;
  // The role sheet's entries for a member: "label", "level", "icon", "enabled", "checked".
  Q_INVOKABLE QVariantList roleOptions(const QString& userId) const;

  Q_INVOKABLE void loadMembers();
  // The dialogs' answers.
  Q_INVOKABLE void rename(const QString& name);
  Q_INVOKABLE void setDescription(const QString& topic);
  // The picked and cropped picture.
  Q_INVOKABLE void changePicture(const QByteArray& bytes, const QString& mimeType);
  Q_INVOKABLE void enableEncryption();
  Q_INVOKABLE void renegotiate();
  Q_INVOKABLE void changeRole(const QString& userId, int level);
  Q_INVOKABLE void inviteAgain(const QString& userId);
  Q_INVOKABLE void leave();
  Q_INVOKABLE void block(const QString& userId);
  Q_INVOKABLE void unblock(const QString& userId);
  Q_INVOKABLE void toggleContact();
  Q_INVOKABLE void messageMember(const QString& userId);

  // The same steps, awaitable, for the tests and the invokables above.
  QCoro::Task<void> runLoadMembers();
  QCoro::Task<void> runRename(QString name);
  QCoro::Task<void> runSetDescription(QString topic);
  QCoro::Task<void> runChangePicture(QByteArray bytes, QString mimeType);
  QCoro::Task<void> runEnableEncryption();
  QCoro::Task<void> runRenegotiate();
  QCoro::Task<void> runChangeRole(QString userId, qint64 level);
  QCoro::Task<void> runInviteAgain(QString userId);
  QCoro::Task<void> runLeave();
  QCoro::Task<void> runBlock(QString userId);
  QCoro::Task<void> runUnblock(QString userId);
  QCoro::Task<void> runToggleContact();
  QCoro::Task<void> runMessageMember(QString userId);

 signals:
  void changed();

 private:
  // Runs a room write; a failure is shown as the error's user text.
  QCoro::Task<bool> write(std::function<QCoro::Task<void>()> step);
  std::optional<QString> ownUserId() const;

  QString m_roomId;
  std::optional<backend::DizRoom> m_room;
  bool m_setUp = false;
  bool m_loading = true;
  std::optional<QString> m_loadError;
  bool m_renegotiating = false;
  std::unique_ptr<ChatMemberModel> m_members;
  QVariantMap m_texts;
  backend::LifetimeToken m_lifetime{"ChatInfoController"};
};

}  // namespace diz::chatinfo
