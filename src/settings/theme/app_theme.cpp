/*
 * Reads themes from JSON, writes them back and picks their display texts. AppTheme::fromJson pulls
 * each member through small typed readers, which give an empty result for a missing or null member
 * and throw ThemeFormatError for one of the wrong kind; nested styles go through styleOf to their
 * own fromJson. The toJson side mirrors this with the jsonOf overloads, so a key changed in a
 * reader must change in its writer too. Colours stay as text throughout.
 */
#include "settings/theme/app_theme.h"

#include "backend/base/json.h"
#include "base/text.h"
#include "ui/app_language.h"

namespace diz::settings {

namespace {

// Indexed by the value of ChatBackgroundType, so both must list the types in the same order. These
// names are also the JSON form.
constexpr std::array<const char*, 4> kBackgroundTypeNames = {"none", "solidColor", "gradient", "image"};

// Never returns, which lets the readers use the value right after their check. A number under "id"
// gives: Design: "id" ist kein Text.
[[noreturn]] void wrongKind(const char* key, const char* expected) {
  throw ThemeFormatError(QStringLiteral("Design: \"") + QString::fromLatin1(key) + QStringLiteral("\" ist kein ") +
                         QString::fromLatin1(expected));
}

// The member, or nullptr when it is missing or null.
const Json* memberOf(const Json& object, const char* key) {
  // The result points into the object, so it must not outlive the object or a change to it.
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return nullptr;
  return &*found;
}

std::optional<QString> textOf(const Json& object, const char* key) {
  const Json* value = memberOf(object, key);
  if (!value) return std::nullopt;
  // get_ref throws the JSON library's own exception on a wrong type; checking first means callers
  // see ThemeFormatError instead.
  if (!value->is_string()) wrongKind(key, "Text");
  return toQString(value->get_ref<const std::string&>());
}

std::optional<double> numberOf(const Json& object, const char* key) {
  const Json* value = memberOf(object, key);
  if (!value) return std::nullopt;
  // is_number accepts integers as well as fractions, so 20 is read as 20.0. A number written as
  // text is refused.
  if (!value->is_number()) wrongKind(key, "Zahl");
  return value->get<double>();
}

std::optional<bool> flagOf(const Json& object, const char* key) {
  const Json* value = memberOf(object, key);
  if (!value) return std::nullopt;
  if (!value->is_boolean()) wrongKind(key, "Wahrheitswert");
  return value->get<bool>();
}

// A single element that is not text refuses the whole list. An empty array gives an empty list,
// which stays distinct from a missing one and is written back as an empty array.
std::optional<QStringList> textsOf(const Json& object, const char* key) {
  const Json* value = memberOf(object, key);
  if (!value) return std::nullopt;
  if (!value->is_array()) wrongKind(key, "Liste");
  QStringList texts;
  for (const Json& element : *value) {
    if (!element.is_string()) wrongKind(key, "Liste von Texten");
    texts << toQString(element.get_ref<const std::string&>());
  }
  return texts;
}

// Unlike the other readers this has no "missing" result: a missing or null member and an empty
// object all give an empty list, which localizedJson writes as an empty object.
QList<QPair<QString, QString>> localizedOf(const Json& object, const char* key) {
  QList<QPair<QString, QString>> texts;
  const Json* value = memberOf(object, key);
  if (!value) return texts;
  if (!value->is_object()) wrongKind(key, "Objekt");
  for (const auto& [code, text] : value->items()) {
    if (!text.is_string()) wrongKind(key, "Objekt von Texten");
    texts.append({toQString(code), toQString(text.get_ref<const std::string&>())});
  }
  return texts;
}

// Adds the object check before handing over to Style::fromJson, which reads members without
// checking that itself. Errors inside the style pass through, so one bad member refuses the whole
// theme.
template <class Style>
std::optional<Style> styleOf(const Json& object, const char* key) {
  const Json* value = memberOf(object, key);
  if (!value) return std::nullopt;
  if (!value->is_object()) wrongKind(key, "Objekt");
  return Style::fromJson(*value);
}

// An empty optional becomes JSON null, so the key is still written. A set value is kept even when
// it is false, zero or an empty text.
Json jsonOf(const std::optional<QString>& text) { return text ? Json(toStdString(*text)) : Json(nullptr); }
Json jsonOf(const std::optional<double>& number) { return number ? Json(*number) : Json(nullptr); }
Json jsonOf(const std::optional<bool>& flag) { return flag ? Json(*flag) : Json(nullptr); }
Json jsonOf(const std::optional<QStringList>& texts) {
  if (!texts) return nullptr;
  Json list = Json::array();
  for (const QString& text : *texts) list.push_back(toStdString(text));
  return list;
}
template <class Style>
Json styleJson(const std::optional<Style>& style) {
  return style ? style->toJson() : Json(nullptr);
}
Json localizedJson(const QList<QPair<QString, QString>>& texts) {
  Json object = Json::object();
  // If a language code occurs twice, the later text replaces the earlier one in the object.
  for (const auto& [code, text] : texts) object[toStdString(code)] = toStdString(text);
  return object;
}

QString localizedText(const QList<QPair<QString, QString>>& texts, const QString& code) {
  for (const auto& [key, text] : texts) {
    if (key == code) return text;
  }
  return {};
}

// Needed beside localizedText because that returns an empty text both for a missing code and for a
// code whose text is empty.
bool hasLocalized(const QList<QPair<QString, QString>>& texts, const QString& code) {
  return std::any_of(texts.begin(), texts.end(), [&code](const auto& entry) { return entry.first == code; });
}

// Looks for the current language, then English, then takes the fallback. With only "de" and "en"
// present and Dutch as the current language, the English text is used. A present but empty text
// counts as found and stops the search.
QString pickThemeText(const QList<QPair<QString, QString>>& texts, const QString& fallback) {
  const QString current = ui::languageCode(ui::currentLanguage());
  if (hasLocalized(texts, current)) return localizedText(texts, current);
  if (hasLocalized(texts, QStringLiteral("en"))) return localizedText(texts, QStringLiteral("en"));
  return fallback;
}

}  // namespace

QString chatBackgroundTypeName(ChatBackgroundType type) {
  return QString::fromLatin1(kBackgroundTypeNames.at(static_cast<std::size_t>(type)));
}

QString chatBackgroundTypeText(ChatBackgroundType type) {
  return QStringLiteral("ChatBackgroundType.") + chatBackgroundTypeName(type);
}

ChatBackgroundStyle ChatBackgroundStyle::fromJson(const Json& json) {
  ChatBackgroundStyle style;
  // The comparison is case-sensitive. An unknown name does not throw but leaves the type at none,
  // and toJson would then write "none" in its place; only a type that is not text is refused.
  if (const std::optional<QString> name = textOf(json, "type")) {
    for (std::size_t i = 0; i < kBackgroundTypeNames.size(); ++i) {
      if (*name == QLatin1String(kBackgroundTypeNames.at(i))) style.type = static_cast<ChatBackgroundType>(i);
    }
  }
  style.color = textOf(json, "color");
  style.gradientColors = textsOf(json, "gradient_colors");
  style.gradientAngle = numberOf(json, "gradient_angle");
  style.imageUrl = textOf(json, "image_url");
  return style;
}

Json ChatBackgroundStyle::toJson() const {
  Json json = Json::object();
  json["type"] = toStdString(chatBackgroundTypeName(type));
  json["color"] = jsonOf(color);
  json["gradient_colors"] = jsonOf(gradientColors);
  json["gradient_angle"] = jsonOf(gradientAngle);
  json["image_url"] = jsonOf(imageUrl);
  return json;
}

BubbleStyle BubbleStyle::fromJson(const Json& json) {
  BubbleStyle style;
  style.radiusTopLeft = numberOf(json, "r_tl");
  style.radiusTopRight = numberOf(json, "r_tr");
  // The last two keys are easily confused: "r_bo" is the tail radius and "r_bt" the bottom one.
  // toJson has to use the same pairing.
  style.radiusTail = numberOf(json, "r_bo");
  style.radiusBottom = numberOf(json, "r_bt");
  style.borderColor = textOf(json, "border_color");
  style.borderWidth = numberOf(json, "border_width");
  style.shadowBlur = numberOf(json, "shadow_blur");
  style.shadowColor = textOf(json, "shadow_color");
  style.shadowY = numberOf(json, "shadow_y");
  return style;
}

Json BubbleStyle::toJson() const {
  Json json = Json::object();
  json["r_tl"] = jsonOf(radiusTopLeft);
  json["r_tr"] = jsonOf(radiusTopRight);
  json["r_bo"] = jsonOf(radiusTail);
  json["r_bt"] = jsonOf(radiusBottom);
  json["border_color"] = jsonOf(borderColor);
  json["border_width"] = jsonOf(borderWidth);
  json["shadow_blur"] = jsonOf(shadowBlur);
  json["shadow_color"] = jsonOf(shadowColor);
  json["shadow_y"] = jsonOf(shadowY);
  return json;
}

AppBarStyle AppBarStyle::fromJson(const Json& json) {
  AppBarStyle style;
  style.bgColor = textOf(json, "bg_color");
  style.gradientColors = textsOf(json, "gradient_colors");
  style.blur = flagOf(json, "blur");
  return style;
}

Json AppBarStyle::toJson() const {
  Json json = Json::object();
  json["bg_color"] = jsonOf(bgColor);
  json["gradient_colors"] = jsonOf(gradientColors);
  json["blur"] = jsonOf(blur);
  return json;
}

InputBarStyle InputBarStyle::fromJson(const Json& json) {
  InputBarStyle style;
  style.bgColor = textOf(json, "bg_color");
  style.radius = numberOf(json, "radius");
  style.borderColor = textOf(json, "border_color");
  return style;
}

Json InputBarStyle::toJson() const {
  Json json = Json::object();
  json["bg_color"] = jsonOf(bgColor);
  json["radius"] = jsonOf(radius);
  json["border_color"] = jsonOf(borderColor);
  return json;
}

RadiusOverrides RadiusOverrides::fromJson(const Json& json) {
  RadiusOverrides radii;
  radii.sm = numberOf(json, "sm");
  radii.md = numberOf(json, "md");
  radii.lg = numberOf(json, "lg");
  radii.xl = numberOf(json, "xl");
  radii.bubble = numberOf(json, "bubble");
  return radii;
}

Json RadiusOverrides::toJson() const {
  Json json = Json::object();
  json["sm"] = jsonOf(sm);
  json["md"] = jsonOf(md);
  json["lg"] = jsonOf(lg);
  json["xl"] = jsonOf(xl);
  json["bubble"] = jsonOf(bubble);
  return json;
}

AppTheme AppTheme::fromJson(const Json& json) {
  if (!json.is_object()) throw ThemeFormatError(QStringLiteral("Design: kein Objekt"));
  const Json* id = memberOf(json, "id");
  // The id is the only required member: missing, null and wrong kind all end in the same error. An
  // empty text is accepted.
  if (!id || !id->is_string()) wrongKind("id", "Text");
  AppTheme theme;
  theme.id = toQString(id->get_ref<const std::string&>());
  // A theme that does not say otherwise counts as dark and not bundled. The defaults apply only to
  // missing or null flags; a text such as "true" still throws.
  theme.isDark = flagOf(json, "is_dark").value_or(true);
  theme.isBundled = flagOf(json, "is_bundled").value_or(false);
  // The texts are stored as they come. They are not checked as colours here;
  // AppPalette::applyTheme parses them later.
  for (std::size_t i = 0; i < kPaletteKeys.size(); ++i) theme.colours.at(i) = textOf(json, kPaletteKeys.at(i));
  theme.chatBackground = styleOf<ChatBackgroundStyle>(json, "chat_background");
  theme.bubbleStyle = styleOf<BubbleStyle>(json, "bubble_style");
  theme.appBarStyle = styleOf<AppBarStyle>(json, "app_bar_style");
  theme.inputBarStyle = styleOf<InputBarStyle>(json, "input_bar_style");
  theme.radiusOverrides = styleOf<RadiusOverrides>(json, "radius_overrides");
  theme.fontFamily = textOf(json, "font_family");
  theme.localizedNames = localizedOf(json, "localized_names");
  theme.localizedDescriptions = localizedOf(json, "localized_descriptions");
  return theme;
}

Json AppTheme::toJson() const {
  Json json = Json::object();
  json["id"] = toStdString(id);
  json["is_dark"] = isDark;
  json["is_bundled"] = isBundled;
  for (std::size_t i = 0; i < kPaletteKeys.size(); ++i) json[kPaletteKeys.at(i)] = jsonOf(colours.at(i));
  json["chat_background"] = styleJson(chatBackground);
  json["bubble_style"] = styleJson(bubbleStyle);
  json["app_bar_style"] = styleJson(appBarStyle);
  json["input_bar_style"] = styleJson(inputBarStyle);
  json["radius_overrides"] = styleJson(radiusOverrides);
  json["font_family"] = jsonOf(fontFamily);
  json["localized_names"] = localizedJson(localizedNames);
  json["localized_descriptions"] = localizedJson(localizedDescriptions);
  return json;
}

// qstrcmp compares the characters, so the key need not be the pointer stored in kPaletteKeys. An
// unknown key and a known key without a colour both give an empty result.
std::optional<QString> AppTheme::colour(const char* key) const {
  for (std::size_t i = 0; i < kPaletteKeys.size(); ++i) {
    if (qstrcmp(kPaletteKeys.at(i), key) == 0) return colours.at(i);
  }
  return std::nullopt;
}

QString themeDisplayName(const AppTheme& theme) { return pickThemeText(theme.localizedNames, theme.id); }

// Falls back to an empty text rather than the id, unlike the name, which must show something.
QString themeDescription(const AppTheme& theme) { return pickThemeText(theme.localizedDescriptions, QString()); }

}  // namespace diz::settings
