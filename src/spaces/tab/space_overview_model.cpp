/*
 * Turns the rail's selected space into rows for a list view. overviewBlocksOf reads the rail
 * state, the collapsed store and the view's inputs and builds plain value blocks, with
 * overviewChannelOf filling each channel row. SpaceOverviewModel repeats that whole build on every
 * rail change and passes the result to applyRows together with the blocks it holds. data then
 * answers from the held blocks, turning channels and module entries into variant maps only when a
 * role is read.
 */
#include "spaces/tab/space_overview_model.h"

#include "backend/composition/diz_backend.h"
#include "backend/state/room_state_access.h"
#include "chats/visible_channels.h"
#include "people/rooms/room_names.h"
#include "spaces/tab/collapsed_sections_store.h"
#include "spaces/tab/space_badges.h"
#include "spaces/tab/space_rail_state.h"
#include "ui/i18n.h"

#include <algorithm>

namespace diz::spacenav {

namespace {

// Gives the view plain maps, used alike for a channel's modules and a section's shortcuts.
QVariantList modulesVariant(const QList<ModuleEntry>& entries) {
  QVariantList list;
  for (const ModuleEntry& entry : entries) {
    list.append(QVariantMap{{QStringLiteral("label"), entry.label},
                            {QStringLiteral("icon"), entry.icon},
                            {QStringLiteral("route"), entry.route},
                            {QStringLiteral("pluginId"), entry.pluginId},
                            {QStringLiteral("spaceId"), entry.spaceId},
                            {QStringLiteral("targetId"), entry.targetId}});
  }
  return list;
}

}  // namespace

OverviewChannel overviewChannelOf(const QString& spaceId, const backend::DizRoom& channel,
                                  const OverviewInputs& inputs) {
  OverviewChannel row;
  row.roomId = channel.roomId;
  row.name = rooms::roomDisplayName(channel);
  row.selected = channel.roomId == inputs.selectedChannelId;
  row.muted = isRoomNotificationReduced(channel);
  row.closed = isClosedChannel(channel.roomId);
  row.unread = channelUnreadOf(channel.notificationCount, channel.highlightCount, channel.unreadCount);
  // The callback is optional, so it is tested before the call; it is asked only when the space
  // level is quiet.
  const bool quietByDefault = inputs.spaceQuiet && inputs.followsQuietLevel && inputs.followsQuietLevel(channel.roomId);
  row.muteMarker = channelMuteMarker(row.muted, quietByDefault);
  row.modules = moduleEntriesFor(spaceId, ModuleTargetKind::channel, channel.roomId);
  return row;
}

QVariantMap overviewChannelVariant(const OverviewChannel& channel) {
  const QVariantList modules = modulesVariant(channel.modules);
  return {{QStringLiteral("roomId"), channel.roomId},
          {QStringLiteral("name"), channel.name},
          {QStringLiteral("selected"), channel.selected},
          {QStringLiteral("muted"), channel.muted},
          {QStringLiteral("closed"), channel.closed},
          {QStringLiteral("mention"), channel.unread.mention},
          {QStringLiteral("dot"), channel.unread.dot},
          {QStringLiteral("count"), channel.unread.count},
          {QStringLiteral("unread"), channel.unread.unread},
          {QStringLiteral("muteMarker"), muteMarkerName(channel.muteMarker)},
          {QStringLiteral("modules"), modules},
          {QStringLiteral("shownModules"), modules.mid(0, kChannelRowIcons)},
          {QStringLiteral("moreCount"), moreEntriesCount(modules.size())}};
}

rooms::SpaceSection generalSection() {
  rooms::SpaceSection section;
  // The fixed id, not the translated name, is what the block building and IsGeneralRole compare,
  // so the language does not matter to them.
  section.id = kGeneralSectionId;
  section.name = ui::I18n::pickLocalized(
      ui::I18n::languageMap({u"Allgemein", u"General", u"Algemeen", u"Général", u"General", u"Generale", u"Geral"}));
  section.order = -1;
  return section;
}

QList<OverviewBlock> overviewBlocksOf(const SpaceRailState& state, CollapsedSectionsStore& collapsed,
                                      const OverviewInputs& inputs) {
  // No selected space gives no blocks, which empties the model on its next rebuild.
  const std::optional<backend::DizRoom>& space = state.selectedSpace();
  if (!space) return {};
  const QString spaceId = space->roomId;
  // The right to write m.space.child is asked once for the space and copied into each block.
  const bool mayManage =
      backend::DizBackend::instance().roomStateAccess().canWriteState(spaceId, QStringLiteral("m.space.child"));
  const QList<backend::DizRoom> channels = chatlist::visibleChannelsOfSpace(spaceId);
  const QList<rooms::SpaceSection> sections = state.visibleSections();
  QSet<QString> knownSections;
  for (const rooms::SpaceSection& section : state.sections()) knownSections.insert(section.id);

  const auto makeBlock = [&](const rooms::SpaceSection& section, const QList<backend::DizRoom>& members) {
    OverviewBlock block;
    block.section = section;
    block.expanded = !collapsed.isCollapsed(section.id);
    block.mayManageChildren = mayManage;
    for (const backend::DizRoom& channel : members) block.channels.append(overviewChannelOf(spaceId, channel, inputs));
    // all_of is true for an empty list, so without the first test a section with no channels would
    // count as muted.
    block.allChannelsMuted = !block.channels.isEmpty() && std::all_of(block.channels.begin(), block.channels.end(),
                                                                      [](const OverviewChannel& c) { return c.muted; });
    // The marker stays off in a quiet space: two muted channels there give allChannelsMuted true
    // but no marker.
    block.showMuteMarker = !inputs.spaceQuiet && block.allChannelsMuted;
    // The general block is no section of the space, so nothing is looked up for it and its
    // shortcuts stay empty.
    if (section.id != kGeneralSectionId)
      block.shortcuts = moduleEntriesFor(spaceId, ModuleTargetKind::section, section.id);
    return block;
  };

  QList<OverviewBlock> blocks;
  for (const rooms::SpaceSection& section : sections) {
    // Filtering the one channel list keeps its order; a visible section without channels still
    // gets its block.
    QList<backend::DizRoom> members;
    for (const backend::DizRoom& channel : channels) {
      if (state.channelSections().value(channel.roomId) == section.id) members.append(channel);
    }
    blocks.append(makeBlock(section, members));
  }
  QList<backend::DizRoom> unsectioned;
  for (const backend::DizRoom& channel : channels) {
    if (state.channelSections().value(channel.roomId).isEmpty()) unsectioned.append(channel);
  }
  if (!unsectioned.isEmpty()) blocks.append(makeBlock(generalSection(), unsectioned));
  return blocks;
}

SpaceOverviewModel::SpaceOverviewModel(QObject* parent) : KeyedRowModel(parent) {}

void SpaceOverviewModel::setState(SpaceRailState* state, CollapsedSectionsStore* collapsed,
                                  std::function<OverviewInputs()> inputs) {
  // Without this the former rail would keep triggering rebuilds, and setting the same one again
  // would rebuild twice per change.
  if (m_state) disconnect(m_state, nullptr, this, nullptr);
  m_state = state;
  // A plain pointer, unlike the rail's QPointer: the store must outlive its use here.
  m_collapsed = collapsed;
  m_inputs = std::move(inputs);
  if (m_state) connect(m_state, &SpaceRailState::changed, this, &SpaceOverviewModel::rebuild);
  rebuild();
}

// Only the rail's changed signal is connected, so a change to the collapsed store or to what the
// inputs callback returns shows up at the next rail change or direct call.
void SpaceOverviewModel::rebuild() {
  QList<OverviewBlock> wanted;
  // A missing rail or store leaves the wanted list empty, so old rows go away; a missing callback
  // means default inputs, with spaceQuiet true.
  if (m_state && m_collapsed)
    wanted = overviewBlocksOf(*m_state, *m_collapsed, m_inputs ? m_inputs() : OverviewInputs{});
  applyRows(m_blocks, wanted);
}

// The pointer reaches into m_blocks and must not be kept across a rebuild; it is null when no
// block has the id.
const OverviewBlock* SpaceOverviewModel::block(const QString& sectionId) const {
  for (const OverviewBlock& block : m_blocks) {
    if (block.section.id == sectionId) return &block;
  }
  return nullptr;
}

int SpaceOverviewModel::rowCount(const QModelIndex& parent) const {
  // A flat list: a valid parent is itself a row, and rows have no children.
  return parent.isValid() ? 0 : int(m_blocks.size());
}

QHash<int, QByteArray> SpaceOverviewModel::roleNames() const {
  return {{SectionIdRole, "sectionId"},
          {NameRole, "name"},
          {IsGeneralRole, "isGeneral"},
          {ExpandedRole, "expanded"},
          {ShowMuteMarkerRole, "showMuteMarker"},
          {AllChannelsMutedRole, "allChannelsMuted"},
          {MayManageChildrenRole, "mayManageChildren"},
          {HasChannelsRole, "hasChannels"},
          {ChannelsRole, "channels"},
          {ShortcutsRole, "shortcuts"}};
}

QVariant SpaceOverviewModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= m_blocks.size()) return {};
  const OverviewBlock& block = m_blocks.at(index.row());
  switch (role) {
    case SectionIdRole: return block.section.id;
    case NameRole: return block.section.name;
    case IsGeneralRole: return block.section.id == kGeneralSectionId;
    case ExpandedRole: return block.expanded;
    case ShowMuteMarkerRole: return block.showMuteMarker;
    case AllChannelsMutedRole: return block.allChannelsMuted;
    case MayManageChildrenRole: return block.mayManageChildren;
    case HasChannelsRole: return !block.channels.isEmpty();
    // Built anew at each read, so one changed channel gives the view a whole new list.
    case ChannelsRole: {
      QVariantList list;
      for (const OverviewChannel& channel : block.channels) list.append(overviewChannelVariant(channel));
      return list;
    }
    case ShortcutsRole: return modulesVariant(block.shortcuts);
    default: return {};
  }
}

}  // namespace diz::spacenav

#include "moc_space_overview_model.cpp"  // NOLINT(bugprone-suspicious-include): moc output
