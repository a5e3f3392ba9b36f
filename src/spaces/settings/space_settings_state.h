#pragma once

// The settings page of one space: the space as the mirror knew it when the page opened, its
// members with their loading flag and error, and the conditions that decide which part of the
// page each member sees, computed anew on every read. The header's, visibility's, picture's,
// space bot's and leave actions live here; the other parts have their own controllers and take
// the conditions from this one.

#include "backend/base/backend_models.h"
#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace diz::spacenav {
class SpaceRailState;
}

namespace diz::spacesettings {

class SpaceSettingsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  // The mirror knew the space when the page opened.
  Q_PROPERTY(bool found READ found NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString name READ name NOTIFY changed)
  Q_PROPERTY(QString topic READ topic NOTIFY changed)
  Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
  Q_PROPERTY(bool editor READ editor NOTIFY changed)
  Q_PROPERTY(bool owner READ owner NOTIFY changed)
  Q_PROPERTY(bool rulesEditor READ rulesEditor NOTIFY changed)
  Q_PROPERTY(bool inviter READ inviter NOTIFY changed)
  Q_PROPERTY(bool spaceBotMissing READ spaceBotMissing NOTIFY changed)
  Q_PROPERTY(bool approvalRequired READ approvalRequired NOTIFY changed)
  Q_PROPERTY(bool memberListHidden READ memberListHidden NOTIFY changed)
  Q_PROPERTY(bool communitySpace READ communitySpace NOTIFY changed)
  // "Space löschen": an owner, never in the community space.
  Q_PROPERTY(bool deleteOffered READ deleteOffered NOTIFY changed)
  // The device can check its owner (asked at every refresh; false while the answer is pending).
  Q_PROPERTY(bool deviceCanAuthenticate READ deviceCanAuthenticate NOTIFY changed)
  Q_PROPERTY(bool isPublic READ isPublic NOTIFY changed)
  Q_PROPERTY(QString visibilityText READ visibilityText NOTIFY changed)
  // The page's state is being read from the server (true until the first refresh settles).
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // {"id", "label", "route"} of the administration block, for editors.
  Q_PROPERTY(QVariantList adminEntries READ adminEntries NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  // What the page reaches beyond the installed backend; tests give their own.
  struct Parts {
    // The account's rail; none: the installed account's.
    QPointer<spacenav::SpaceRailState> rail;
    // The device owner check's availability; empty: the rail's option, else none.
    std::function<QCoro::Task<bool>()> canAuthenticate;
    // The configured space bot; none: the configured one.
    std::optional<QString> spaceBotUserId;
  };

  explicit SpaceSettingsState(QObject* parent = nullptr);
  SpaceSettingsState(Parts parts, QObject* parent = nullptr);

  QString spaceId() const { return m_spaceId; }
  // The first id opens the page: the space is taken, the opening line noted, the refresh
  // started. Later ids are ignored.
  void setSpaceId(const QString& spaceId);
  bool found() const { return m_space.has_value(); }
  QString title() const;
  QString name() const;
  QString topic() const;
  QString avatarUrl() const;

  bool editor() const;
  bool owner() const;
  bool rulesEditor() const;
  bool inviter() const;
  bool spaceBotMissing() const;
  bool approvalRequired() const;
  bool memberListHidden() const;
  bool communitySpace() const;
  bool deleteOffered() const { return owner() && !communitySpace(); }
  bool deviceCanAuthenticate() const { return m_canAuthenticate; }
  bool isPublic() const;
  QString visibilityText() const;
  bool loading() const { return m_loading; }
  QVariantList adminEntries() const;
  QVariantMap texts() const;

  // The line the debug protocol gets when the page opens.
  static QString openingLine(const QString& spaceId, const std::optional<backend::DizRoom>& space,
                             const std::optional<QString>& diz_role);

  // The full state, then the server's state (its failure ignored), then a redraw; refreshEnded
  // tells the members' part to load its list again or to show the failure in its place.
  Q_INVOKABLE void refreshState();
  // A trimmed, non-empty name is written; failures in a snack bar.
  Q_INVOKABLE void rename(const QString& name);
  // Any text, an empty one clears the topic.
  Q_INVOKABLE void setTopic(const QString& topic);
  // "public" or "invite" as the join rule; "Sichtbarkeit geändert." or the failure.
  Q_INVOKABLE void setPublic(bool on);
  // The picked picture uploaded as "avatar" and set; waits at most 5 s for its change notice.
  Q_INVOKABLE void changeSpaceAvatar(const QByteArray& bytes, const QString& mimeType);
  // After the question: the bot invited (a failure ignored), the full state loaded, the bot's
  // level set to 99 at most (no bot is made an owner).
  Q_INVOKABLE void inviteSpaceBot();
  // Opens the rules editor; its save shows "Regeln gespeichert." here while the page is shown.
  Q_INVOKABLE void openRulesEditor();
  void rulesSaved();
  Q_INVOKABLE void openRoute(const QString& route);
  // Leaves the space (never the community space), drops it from the rail and goes home.
  Q_INVOKABLE void leaveSpace();
  // Computes the link and hands it to the app's share target picker.
  Q_INVOKABLE void shareInviteLink();
  // Computes the link, puts it on the clipboard and says "Link kopiert".
  Q_INVOKABLE void copyInviteLink();

  // The awaitable forms (tests).
  QCoro::Task<void> refresh();
  QCoro::Task<bool> writeVisibility(bool on);
  QCoro::Task<bool> runSpaceBotInvitation();
  QCoro::Task<bool> runAvatarChange(QByteArray bytes, QString mimeType);

  // The level given to the space bot: at most 99, and never above the own.
  static qint64 spaceBotLevel(qint64 ownLevel);

 signals:
  void changed();
  // The refresh settled; an empty failure when the state was read.
  void refreshEnded(const QString& failure);
  // An action ended (tests wait for it).
  void actionDone();
  // The computed invitation link was put on the clipboard.
  void linkCopied(const QString& link);

 private:
  spacenav::SpaceRailState* rail() const;
  void snack(const QString& text);
  void errorSnack(const std::exception_ptr& error);
  // Runs a write of the page's state: a redraw once done, a failure in the error snack bar, then
  // actionDone.
  void runWrite(std::function<QCoro::Task<void>()> write);
  void askDeviceAuthentication();
  qint64 ownLevel() const;

  Parts m_parts;
  bool m_givenRail = false;
  QString m_spaceId;
  std::optional<backend::DizRoom> m_space;
  bool m_loading = true;
  bool m_canAuthenticate = false;
  bool m_rulesEditorOpen = false;
  backend::LifetimeToken m_lifetime{"SpaceSettingsState"};
};

}  // namespace diz::spacesettings
