#include "plugins/framework/catalog/plugin_descriptors.h"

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
  return found != byCode.cend() ? found->toString() : byCode.value(QStringLiteral("en")).toString();
}

std::shared_ptr<const RoomPluginDescriptor> RoomPluginDescriptor::fromTool(
    const std::shared_ptr<const RoomToolDescriptor>& tool) {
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
  made->builder = [tool](const QString& spaceRoomId) {
    return PluginScreens::instance().page(
        kSpaceModuleChannelsScreen, {{QStringLiteral("spaceId"), spaceRoomId}, {QStringLiteral("toolId"), tool->id}});
  };
  return made;
}

namespace {

template <typename Entry>
QString byRule(const std::optional<Translation>& getter, const Entry&, const QString& german) {
  if (getter) {
    QString text = (*getter)();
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

namespace {

// The generic module icon (extension).
constexpr int kModuleIcon = 0xE87B;

int iconOf(const QHash<QString, int>& known, const QString& iconName) { return known.value(iconName, kModuleIcon); }

}  // namespace

int coreToolIcon(const QString& iconName) {
  static const QHash<QString, int> known{
      {QStringLiteral("flight_takeoff"), 0xE905},        {QStringLiteral("payments_outlined"), 0xEF63},
      {QStringLiteral("receipt_long_outlined"), 0xEF6E}, {QStringLiteral("shopping_cart_outlined"), 0xE8CC},
      {QStringLiteral("poll_outlined"), 0xE801},         {QStringLiteral("event_available_outlined"), 0xE614},
      {QStringLiteral("checklist_outlined"), 0xE6B1},
  };
  return iconOf(known, iconName);
}

int roomPluginIcon(const QString& iconName) {
  static const QHash<QString, int> known{
      {QStringLiteral("rocket_launch"), 0xEB9B},
      {QStringLiteral("receipt_long_outlined"), 0xEF6E},
      {QStringLiteral("account_balance_wallet_outlined"), 0xE850},
      {QStringLiteral("calendar_month"), 0xEBCC},
      {QStringLiteral("calendar_month_outlined"), 0xEBCC},
      {QStringLiteral("poll_outlined"), 0xE801},
      {QStringLiteral("shopping_cart_outlined"), 0xE8CC},
      {QStringLiteral("checklist_outlined"), 0xE6B1},
      {QStringLiteral("flight_takeoff"), 0xE905},
      {QStringLiteral("view_kanban"), 0xEB7F},
      {QStringLiteral("edit_note"), 0xE745},
      {QStringLiteral("schedule"), 0xE8B5},
      {QStringLiteral("support_agent"), 0xF0E2},
      {QStringLiteral("meeting_room_outlined"), 0xEB4F},
      {QStringLiteral("school_outlined"), 0xE80C},
      {QStringLiteral("event_note_outlined"), 0xE616},
      {QStringLiteral("punch_clock"), 0xEAA8},
      {QStringLiteral("folder_shared_outlined"), 0xE2C9},
      {QStringLiteral("local_shipping_outlined"), 0xE558},
      {QStringLiteral("draw_outlined"), 0xE746},
      {QStringLiteral("folder_open_outlined"), 0xE2C8},
      {QStringLiteral("how_to_reg_outlined"), 0xE174},
      {QStringLiteral("assignment_outlined"), 0xE85D},
      {QStringLiteral("event_outlined"), 0xE878},
      {QStringLiteral("event_available_outlined"), 0xE614},
      {QStringLiteral("menu_book"), 0xEA19},
      {QStringLiteral("photo_library_outlined"), 0xE413},
      {QStringLiteral("groups_outlined"), 0xF233},
      {QStringLiteral("campaign_outlined"), 0xEF49},
      {QStringLiteral("inventory_2_outlined"), 0xE1A1},
      {QStringLiteral("euro_symbol"), 0xE926},
      {QStringLiteral("badge_outlined"), 0xEA67},
      {QStringLiteral("leaderboard"), 0xF20C},
      {QStringLiteral("ondemand_video"), 0xE63A},
  };
  return iconOf(known, iconName);
}

}  // namespace diz::plugins
