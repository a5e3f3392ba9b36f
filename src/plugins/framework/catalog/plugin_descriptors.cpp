/*
 * Turns catalog entries into what lists can show: category keys, texts in a language and icon code
 * points, and derives a room plugin from a core tool. The display functions share one rule,
 * byRule, which asks the entry's Translation first and falls back to the German field. Translation
 * rebuilds its language map on each call and caches nothing.
 */
#include "plugins/framework/catalog/plugin_descriptors.h"

#include "plugins/framework/icons/material_icon_names.h"

#include "plugins/framework/screens/plugin_screens.h"
#include "ui/i18n.h"

#include <QHash>

namespace diz::plugins {

QString categoryText(PluginCategory category) {
  switch (category) {
    case PluginCategory::free: return QStringLiteral("PluginCategory.free");
    case PluginCategory::clubs: return QStringLiteral("PluginCategory.clubs");
    case PluginCategory::education: return QStringLiteral("PluginCategory.education");
    case PluginCategory::meetings: return QStringLiteral("PluginCategory.meetings");
    case PluginCategory::business: return QStringLiteral("PluginCategory.business");
    case PluginCategory::customization: return QStringLiteral("PluginCategory.customization");
  }
  // Reached only by a value outside the enumerators. With no default label, the compiler can warn
  // when a new category lacks its case.
  return {};
}

QString categoryText(PersonalPluginCategory category) {
  switch (category) {
    case PersonalPluginCategory::game: return QStringLiteral("PersonalPluginCategory.game");
    case PersonalPluginCategory::tool: return QStringLiteral("PersonalPluginCategory.tool");
    case PersonalPluginCategory::business: return QStringLiteral("PersonalPluginCategory.business");
    case PersonalPluginCategory::companion: return QStringLiteral("PersonalPluginCategory.companion");
  }
  return {};
}

QString Translation::operator()() const { return ui::I18n::pickLocalized(ui::I18n::languageMap(texts)); }

QString Translation::in(const QString& languageCode) const {
  const QVariantMap byCode = ui::I18n::languageMap(texts);
  const auto found = byCode.constFind(languageCode);
  // The key must match exactly; any code not in the map gets the English text.
  return found != byCode.cend() ? found->toString() : byCode.value(QStringLiteral("en")).toString();
}

// `tool` must not be null. `stateStore` keeps its default, as a core tool has no such field.
std::shared_ptr<const RoomPluginDescriptor> RoomPluginDescriptor::fromTool(
    const std::shared_ptr<const RoomToolDescriptor>& tool, const PluginScreens& screens) {
  auto made = std::make_shared<RoomPluginDescriptor>();
  made->id = tool->id;
  made->name = tool->name;
  made->description = tool->description;
  made->iconName = tool->iconName;
  made->requiredPowerLevel = 0;
  made->category = PluginCategory::free;
  made->localizedName = tool->localizedName;
  made->localizedDescription = tool->localizedDescription;
  made->roomStore = tool->roomStore;
  // The tool's own builder is not reused, because it expects a chat's id and this one receives a
  // space's. The captured pointer keeps the tool alive; `screens` is only referenced and must
  // outlive the builder.
  made->builder = [&screens, tool](const QString& spaceRoomId) {
    return screens.page(kSpaceModuleChannelsScreen,
                        {{QStringLiteral("spaceId"), spaceRoomId}, {QStringLiteral("toolId"), tool->id}});
  };
  return made;
}

namespace {

template <typename Entry>
QString byRule(const std::optional<Translation>& getter, const Entry&, const QString& german) {
  if (getter) {
    QString text = (*getter)();
    // Only a null string falls back to German; a translation that is empty but not null is
    // returned as it is.
    if (!text.isNull()) return text;
  }
  return german;
}

}  // namespace

QString displayName(const RoomPluginDescriptor& entry) { return byRule(entry.localizedName, entry, entry.name); }
QString displayName(const RoomToolDescriptor& entry) { return byRule(entry.localizedName, entry, entry.name); }
QString displayName(const PersonalPluginDescriptor& entry) { return byRule(entry.localizedName, entry, entry.name); }
QString displayDescription(const RoomPluginDescriptor& entry) {
  return byRule(entry.localizedDescription, entry, entry.description);
}
QString displayDescription(const RoomToolDescriptor& entry) {
  return byRule(entry.localizedDescription, entry, entry.description);
}
QString displayDescription(const PersonalPluginDescriptor& entry) {
  return byRule(entry.localizedDescription, entry, entry.description);
}

int coreToolIcon(const QString& iconName) { return materialIconByName(iconName); }

int roomPluginIcon(const QString& iconName) { return materialIconByName(iconName); }

bool iconMirrored(const QString& iconName) {
  return iconName == QLatin1String("flight_takeoff") || iconName == QLatin1String("event_note_outlined") ||
         iconName == QLatin1String("assignment_outlined");
}

}  // namespace diz::plugins
