#pragma once

// The section blocks of the opened space for the view: one per visible section, then the
// channels without a section under "Allgemein"; each with its channels, its collapsed state,
// its mute marker and the shortcuts the plugins attach. Rebuilt whenever the rail state
// notifies; only the blocks that changed are announced.

#include "backend/base/backend_models.h"
#include "spaces/space_structure.h"
#include "spaces/tab/channel_row.h"
#include "spaces/tab/keyed_row_list.h"
#include "spaces/tab/module_entry_lookup.h"

#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>

namespace diz::spacenav {

class CollapsedSectionsStore;
class SpaceRailState;

inline const QString kGeneralSectionId = QStringLiteral("__general__");
// id "__general__", "Allgemein" in the current language, order -1, open.
rooms::SpaceSection generalSection();

struct OverviewChannel {
  QString roomId;
  QString name;
  bool selected = false;
  // Reduced: its notification setting is mentions only or none.
  bool muted = false;
  bool closed = false;
  ChannelUnread unread;
  ChannelMuteMarker muteMarker = ChannelMuteMarker::none;
  QList<ModuleEntry> modules;
  bool operator==(const OverviewChannel&) const = default;
};

struct OverviewBlock {
  rooms::SpaceSection section;
  bool expanded = true;
  bool showMuteMarker = false;
  bool allChannelsMuted = false;
  bool mayManageChildren = false;
  QList<OverviewChannel> channels;
  QList<ModuleEntry> shortcuts;
  QString key() const { return section.id; }
  bool operator==(const OverviewBlock&) const = default;
};

struct OverviewInputs {
  // The space notification level is "leise" (no marker then).
  bool spaceQuiet = true;
  QString selectedChannelId;
  // The channel follows the quiet level of space channels (isQuietSpaceChannel); none: no channel.
  std::function<bool(const QString& roomId)> followsQuietLevel{};
};

// The row of one channel as the section block shows it.
OverviewChannel overviewChannelOf(const QString& spaceId, const backend::DizRoom& channel,
                                  const OverviewInputs& inputs);
// The row's fields for the view: "roomId", "name", "selected", "muted", "closed", "mention", "dot",
// "count", "unread", "muteMarker", "modules" (all entries), "shownModules" (the first three) and
// "moreCount" (the number on the "+N" chip, 0 for none).
QVariantMap overviewChannelVariant(const OverviewChannel& channel);

// The blocks of the rail's selected space (none selected: none).
QList<OverviewBlock> overviewBlocksOf(const SpaceRailState& state, CollapsedSectionsStore& collapsed,
                                      const OverviewInputs& inputs);

class SpaceOverviewModel : public KeyedRowModel {
  Q_OBJECT

 public:
  enum Role {
    SectionIdRole = Qt::UserRole + 1,
    NameRole,
    IsGeneralRole,
    ExpandedRole,
    ShowMuteMarkerRole,
    AllChannelsMutedRole,
    MayManageChildrenRole,
    HasChannelsRole,
    ChannelsRole,
    ShortcutsRole,
  };
  Q_ENUM(Role)

  explicit SpaceOverviewModel(QObject* parent = nullptr);

  void setState(SpaceRailState* state, CollapsedSectionsStore* collapsed, std::function<OverviewInputs()> inputs);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  const QList<OverviewBlock>& blocks() const { return m_blocks; }
  const OverviewBlock* block(const QString& sectionId) const;

  void rebuild();

 private:
  QPointer<SpaceRailState> m_state;
  CollapsedSectionsStore* m_collapsed = nullptr;
  std::function<OverviewInputs()> m_inputs;
  QList<OverviewBlock> m_blocks;
};

}  // namespace diz::spacenav
