#pragma once

// The irrevocable wipe of a channel and of a whole section: the app's own entries emptied, the
// other members removed, the channel taken out of the space, left and forgotten; for a section
// also its own key ring destroyed and its record removed. A wipe never stops early and never
// throws: what failed is in the report. A wipe (and the backup before it) touches only the
// space's own channels: a room counts as one when the space's "m.space.child" lists it and the
// room's "m.space.parent" names the space, each written by a member at 50 or more in its room
// (the level the structure is managed at). A room tagged into a section otherwise is left
// alone and named in the report.

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace diz::rooms {

struct WipeReport {
  int entriesCleared = 0;
  int channelsRemoved = 0;
  int membersRemoved = 0;
  QStringList errors;
  // Rooms placed in the section that are not the space's own: left alone.
  QStringList skipped;
  bool succeeded() const { return errors.isEmpty(); }
};

// Whether the room is one of the space's own channels (see above).
bool isOwnChannelOfSpace(const QString& spaceId, const QString& roomId);
// The same, with the state of a room this device has not loaded yet read from the server; false
// when the state cannot be read. Used before anything is backed up, emptied or removed.
QCoro::Task<bool> confirmOwnChannelOfSpace(QString spaceId, QString roomId);
// The candidates that are the space's own channels, in their order; the others into `skipped`
// (the caller keeps it alive until the task ends).
QCoro::Task<QStringList> confirmOwnChannelsOf(QString spaceId, QStringList candidates, QStringList* skipped = nullptr);

using ChannelRemovalResult = WipeReport;

class SpaceLeaveService {
 public:
  // The channel's app data emptied, its members removed, its child entry emptied, then left and
  // forgotten; every failure is a line of the report. A room that is not the space's own is
  // not touched (one error line).
  static QCoro::Task<WipeReport> removeChannel(QString channelId, QString spaceId);
  // Every "com.diz." entry with content emptied ({}); the entries cleared and the failures.
  static QCoro::Task<WipeReport> wipeChannelState(QString channelId);
  // Every member but the own user removed; the members removed and the failures.
  static QCoro::Task<WipeReport> kickChannelMembers(QString channelId);
  static QCoro::Task<WipeReport> wipeSection(QString sectionId, QString spaceId);
};

}  // namespace diz::rooms
