#pragma once

// The members part of a space's settings page: the member heading with the invitation button,
// the pending approvals, the member rows, and the two sheets of a member with their roles,
// moderation, blocking and direct message. The page hands in the space and its conditions; the
// part loads the members itself and the page may ask it to load again.

#include "spaces/members/space_member_list_model.h"
#include "spaces/members/space_member_rules.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace diz::spacenav {

class SpaceMembersController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  // The page's conditions (the own user may change the space's name; approval is required;
  // the member list is hidden here; the own user may invite).
  Q_PROPERTY(bool editor READ editor WRITE setEditor NOTIFY changed)
  Q_PROPERTY(bool approvalRequired READ approvalRequired WRITE setApprovalRequired NOTIFY changed)
  Q_PROPERTY(bool memberListHidden READ memberListHidden WRITE setMemberListHidden NOTIFY changed)
  Q_PROPERTY(bool inviter READ inviter WRITE setInviter NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // The text of the last failed load; empty when there is none.
  Q_PROPERTY(QString error READ error NOTIFY changed)
  // The heading "Mitglieder (" + loaded members + ")".
  Q_PROPERTY(QString heading READ heading NOTIFY changed)
  // What the list's place shows: "loading", "error", "hidden" or "list".
  Q_PROPERTY(QString listState READ listState NOTIFY changed)
  Q_PROPERTY(diz::spacenav::SpaceMemberListModel* members READ members CONSTANT)
  // The waiting members ({"userId", "name", "shortId", "avatarUrl"}), shown to editors only when
  // approval is required; and their heading.
  Q_PROPERTY(QVariantList pending READ pending NOTIFY changed)
  Q_PROPERTY(QString pendingHeading READ pendingHeading NOTIFY changed)
  // A member action runs.
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit SpaceMembersController(QObject* parent = nullptr);
  ~SpaceMembersController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool editor() const { return m_editor; }
  void setEditor(bool editor);
  bool approvalRequired() const { return m_approvalRequired; }
  void setApprovalRequired(bool required);
  bool memberListHidden() const { return m_hidden; }
  void setMemberListHidden(bool hidden);
  bool inviter() const { return m_inviter; }
  void setInviter(bool inviter);
  bool loading() const { return m_loading; }
  QString error() const { return m_error; }
  QString heading() const;
  QString listState() const;
  SpaceMemberListModel* members() { return &m_model; }
  QVariantList pending() const;
  QString pendingHeading() const;
  bool busy() const { return m_busy; }
  QVariantMap texts() const;
  // The room operations the actions use (tests put in their own); the account's by default.
  void setOperations(MemberOperations operations) { m_operations = std::move(operations); }
  // Where the members come from; empty: RoomsFacade::loadMembersOrFail of the installed account.
  using MemberLoad = std::function<QCoro::Task<QList<backend::DizUser>>(QString spaceId)>;
  void setMemberLoad(MemberLoad load) { m_load = std::move(load); }

  // Loads the members; nothing while the space is not mirrored.
  Q_INVOKABLE void loadMembers();
  // The page's state load failed: its text becomes the error, the members are not loaded.
  Q_INVOKABLE void setLoadFailure(const QString& text);

  // What a tap on the row opens: "roles" (own row, with the right to manage roles), "member"
  // (another member) or "" (nothing).
  Q_INVOKABLE QString openMember(const QString& userId) const;
  // The member sheet: {"name", "messageEnabled", "messageReason", "manageRoles"}.
  Q_INVOKABLE QVariantMap memberSheet(const QString& userId) const;
  // The role sheet: {"name", "rows": [{"id", "name", "checked", "enabled"}] highest first,
  // "moderate", "block", "blocked"}.
  Q_INVOKABLE QVariantMap roleSheet(const QString& userId) const;
  Q_INVOKABLE void toggleRole(const QString& userId, const QString& roleId);
  // [{"level", "label"}] for the own level.
  Q_INVOKABLE QVariantList powerLevelChoices() const;
  Q_INVOKABLE void choosePowerLevel(const QString& userId, int level);
  Q_INVOKABLE void removeMember(const QString& userId);
  Q_INVOKABLE void banMember(const QString& userId);
  Q_INVOKABLE void approveMember(const QString& userId);
  Q_INVOKABLE void rejectMember(const QString& userId);
  Q_INVOKABLE void blockMember(const QString& userId);
  Q_INVOKABLE void unblockMember(const QString& userId);
  Q_INVOKABLE void messageMember(const QString& userId);
  // Opens the banned members of the space.
  Q_INVOKABLE void openBannedMembers();

 signals:
  void changed();
  // A role was given or taken; the open role sheet reads itself again.
  void roleSheetChanged();
  // A member action, approval or rejection ended; `ok` false when it failed.
  void actionDone(bool ok);

 private:
  QString ownUserId() const;
  QString nameOf(const QString& userId) const;
  void rebuildRows();
  // Runs a member action across the space; the refused channels are named in the snack bar.
  void runAcrossSpace(MemberAction action, const QString& userId);
  void finishAction(const std::exception_ptr& failure, const QString& notice);

  QString m_spaceId;
  bool m_editor = false;
  bool m_approvalRequired = false;
  bool m_hidden = false;
  bool m_inviter = false;
  bool m_loading = true;
  bool m_busy = false;
  QString m_error;
  QList<backend::DizUser> m_loaded;
  SpaceMemberListModel m_model;
  MemberOperations m_operations;
  MemberLoad m_load;
  QMetaObject::Connection m_badges;
};

}  // namespace diz::spacenav
