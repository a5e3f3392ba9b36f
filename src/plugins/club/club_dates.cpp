/*
 * Translates the chat list's channel groups into the place groups that boards use, keeping their
 * order; without an installed backend the list is empty.
 */
#include "plugins/club/club_dates.h"

#include "backend/composition/diz_backend.h"
#include "chats/visible_channels.h"

namespace diz::club {

QList<plugins::PlaceGroup> spacePlaceGroups(const QString& spaceId) {
  QList<plugins::PlaceGroup> groups;
  if (!backend::DizBackend::isInstalled()) return groups;
  for (const chatlist::ChannelTargetGroup& group : chatlist::groupedChannelTargets(spaceId)) {
    plugins::PlaceGroup place;
    // Here false marks a section, below true a channel; a group without a header gets no section.
    if (group.header) place.section = plugins::BoardPlace{group.header->id, false, group.header->name};
    for (const chatlist::ChannelTarget& channel : group.channels)
      place.channels.append({channel.id, true, channel.name});
    groups.append(place);
  }
  return groups;
}

}  // namespace diz::club
