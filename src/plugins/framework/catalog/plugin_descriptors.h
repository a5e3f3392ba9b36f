#pragma once

// The entries of the plugin catalog: room plugins (switched on per space), core room tools
// (switched on per chat) and personal tools (the user's own). Each is a constant built once and
// shared; its screen is a page that the plugin screens resolve (screens/plugin_screens.h).

#include "plugins/framework/screens/plugin_page.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace diz::plugins {

// The kind of a room plugin.
enum class PluginCategory { free, clubs, education, meetings, business, customization };
// The sections of the personal tools hub.
enum class PersonalPluginCategory { game, tool, business, companion };

// "PluginCategory.business", "PersonalPluginCategory.game", ...
QString categoryText(PluginCategory category);
QString categoryText(PersonalPluginCategory category);

// A text in the seven languages, in the order "de", "en", "nl", "fr", "es", "it", "pt".
using LanguageTexts = std::array<const char16_t*, 7>;

// A translation getter: the current language's text of its map, else the English one, else "".
struct Translation {
  LanguageTexts texts{};
  QString operator()() const;
  // The text of one language code (tests and lists built for another language).
  QString in(const QString& languageCode) const;
};

// Builds a plugin's page for the room id it is given (the space's room, or the chat's).
using RoomPageBuilder = std::function<PluginPage(const QString& roomId)>;
using PersonalPageBuilder = std::function<PluginPage()>;

// What RoomPluginRegistry holds; RoomPluginDescriptor is its only kind.
class PluginDescriptor {
 public:
  virtual ~PluginDescriptor() = default;
};

struct RoomToolDescriptor;
class PluginScreens;

struct RoomPluginDescriptor : PluginDescriptor {
  QString id;
  QString name;
  QString description;
  QString iconName;
  RoomPageBuilder builder;
  // The own power level in the space needed for the module to be offered: 0 or 50.
  int requiredPowerLevel = 0;
  PluginCategory category = PluginCategory::free;
  std::optional<Translation> localizedName;
  std::optional<Translation> localizedDescription;
  // The family key of the per-room store its screens take (AccountTimelineStores::listStore);
  // empty for a plugin without one.
  QString roomStore;
  // The key of the room-state store its screens take: "doodle" (lists::SpaceDoodles::of(graph)),
  // "polls" (PollIndex::of(graph)), "gruppenkasse" (group_cash::GroupCashBoxIndex::of(graph)),
  // "anwesenheit" (attendance::AttendanceIndex::of(graph)); empty for a plugin without one.
  QString stateStore;

  // The room plugin of a space made from a core tool: its id, texts and icon, its store, category
  // free, level 0, and a page listing the space's channels that carry the tool (from `screens`).
  static std::shared_ptr<const RoomPluginDescriptor> fromTool(const std::shared_ptr<const RoomToolDescriptor>& tool,
                                                              const PluginScreens& screens);
};

struct RoomToolDescriptor {
  QString id;
  QString name;
  QString description;
  QString iconName;
  RoomPageBuilder builder;
  std::optional<Translation> localizedName;
  std::optional<Translation> localizedDescription;
  // The family key of the per-room store its screens take; empty for a tool without one.
  QString roomStore;
};

struct PersonalPluginDescriptor {
  QString id;
  QString name;
  QString description;
  QString iconName;
  PersonalPageBuilder builder;
  PersonalPluginCategory category = PersonalPluginCategory::tool;
  std::optional<Translation> localizedName;
  std::optional<Translation> localizedDescription;
  // The colour its card draws its icon, icon box and star in, as a colour text (parseHexColor);
  // empty: the accent colour.
  QString colourText;
};

// The display rule: the getter's text where the entry has a getter, else the German field.
QString displayName(const RoomPluginDescriptor& entry);
QString displayName(const RoomToolDescriptor& entry);
QString displayName(const PersonalPluginDescriptor& entry);
QString displayDescription(const RoomPluginDescriptor& entry);
QString displayDescription(const RoomToolDescriptor& entry);
QString displayDescription(const PersonalPluginDescriptor& entry);

// The code point in the bundled icon font of a core tool's icon name, by the font's name table
// (`materialIconByName`); the generic module icon for a name it does not know.
int coreToolIcon(const QString& iconName);
// The same for a room plugin's icon name.
int roomPluginIcon(const QString& iconName);
// Whether the icon follows the text direction (the take-off, the agenda's and the work plan's).
bool iconMirrored(const QString& iconName);

}  // namespace diz::plugins
