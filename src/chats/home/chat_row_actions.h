#pragma once

#include "backend/base/backend_models.h"
#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <optional>

namespace diz::home {

// One entry of the mute sheet.
struct MuteEntry {
  enum class Kind { Mute, Unmute, Cancel };
  Kind kind = Kind::Cancel;
  QString label;
  // For a mute: its length; none mutes without end.
  std::optional<std::chrono::seconds> duration;
  int icon = 0;
};

// What the long press on a row offers: a muted room only its unmuting, an unmuted one the
// lengths of a mute; both end with "Abbrechen". A space treats itself and then its visible
// channels.
struct MuteSheet {
  bool muted = false;
  bool isSpace = false;
  // Empty for a muted room.
  QString heading;
  QList<MuteEntry> entries;
  QStringList roomIds;
};

MuteSheet muteSheetFor(const backend::DizRoom& room, const QStringList& visibleChannelIds);

// The row actions of the chats tab: the mute sheet and the question before leaving. The
// snack bars show only while this object (the page's) is there.
class ChatRowActions : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool sheetOpen READ sheetOpen NOTIFY sheetChanged)
  Q_PROPERTY(QString sheetRoomId READ sheetRoomId NOTIFY sheetChanged)
  Q_PROPERTY(QString sheetHeading READ sheetHeading NOTIFY sheetChanged)
  // Per entry: "label", "icon", "kind" ("mute", "unmute", "cancel").
  Q_PROPERTY(QVariantList sheetEntries READ sheetEntries NOTIFY sheetChanged)
  Q_PROPERTY(bool leaveAsked READ leaveAsked NOTIFY leaveChanged)
  Q_PROPERTY(QString leaveRoomId READ leaveRoomId NOTIFY leaveChanged)

 public:
  struct Parts {
    std::function<std::optional<backend::DizRoom>(const QString& roomId)> room;
    std::function<QStringList(const QString& spaceId)> visibleChannels;
    std::function<QCoro::Task<void>(QString roomId, std::optional<std::chrono::seconds> duration)> mute;
    std::function<QCoro::Task<void>(QString roomId)> unmute;
    std::function<QCoro::Task<void>(QString roomId)> leave;
    std::function<QCoro::Task<void>(QString roomId)> forget;
  };

  // Over the installed backend and the account's mutes.
  explicit ChatRowActions(QObject* parent = nullptr);
  ChatRowActions(Parts parts, QObject* parent = nullptr);

  static Parts installedParts();
  static QString leaveFailedText();

  bool sheetOpen() const { return m_sheet.has_value(); }
  QString sheetRoomId() const { return m_sheetRoomId; }
  QString sheetHeading() const { return m_sheet ? m_sheet->heading : QString(); }
  QVariantList sheetEntries() const;
  const std::optional<MuteSheet>& sheet() const { return m_sheet; }
  bool leaveAsked() const { return !m_leaveRoomId.isEmpty(); }
  QString leaveRoomId() const { return m_leaveRoomId; }

  // Nothing for a room the mirror does not know.
  Q_INVOKABLE void openMuteSheet(const QString& roomId);
  Q_INVOKABLE void closeSheet();
  // Closes the sheet and runs the entry.
  Q_INVOKABLE void choose(int index);
  Q_INVOKABLE void askLeave(const QString& roomId);
  // Yes leaves the room (and forgets a space); no keeps it.
  Q_INVOKABLE void answerLeave(bool yes);

 signals:
  void sheetChanged();
  void leaveChanged();
  // The question was answered; the row goes back in place unless `left`.
  void leaveAnswered(const QString& roomId, bool left);
  // Leaving the room failed: its row goes back in place.
  void leaveFailed(const QString& roomId);
  // An action that was started ended (also by a failure).
  void actionFinished();

 private:
  QCoro::Task<void> muteAll(QStringList roomIds, std::optional<std::chrono::seconds> duration);
  QCoro::Task<void> unmuteAll(QStringList roomIds, bool isSpace);
  QCoro::Task<void> leave(QString roomId, bool isSpace);

  Parts m_parts;
  std::optional<MuteSheet> m_sheet;
  QString m_sheetRoomId;
  QString m_leaveRoomId;
  backend::LifetimeToken m_lifetime{"ChatRowActions"};
};

}  // namespace diz::home
