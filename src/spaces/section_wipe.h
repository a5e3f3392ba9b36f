#pragma once

// The irrevocable wipe of a channel and of a whole section: the app's own entries emptied, the
// other members removed, the channel taken out of the space, left and forgotten; for a section
// also its own key ring destroyed and its record removed. A wipe never stops early and never
// throws: what failed is in the report.

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace diz::rooms {

struct WipeReport {
  int entriesCleared = 0;
  int channelsRemoved = 0;
  int membersRemoved = 0;
  QStringList errors;
  bool succeeded() const { return errors.isEmpty(); }
};

using ChannelRemovalResult = WipeReport;

class SpaceLeaveService {
 public:
  // The channel's app data emptied, its members removed, its child entry emptied, then left and
  // forgotten; every failure is a line of the report.
  static QCoro::Task<WipeReport> removeChannel(QString channelId, QString spaceId);
  // Every "com.diz." entry with content emptied ({}); the entries cleared and the failures.
  static QCoro::Task<WipeReport> wipeChannelState(QString channelId);
  // Every member but the own user removed; the members removed and the failures.
  static QCoro::Task<WipeReport> kickChannelMembers(QString channelId);
  static QCoro::Task<WipeReport> wipeSection(QString sectionId, QString spaceId);
};

}  // namespace diz::rooms
