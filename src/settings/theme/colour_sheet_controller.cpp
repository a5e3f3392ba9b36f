/*
 * Runs the colour sheet shown for either the accent or the background colour. start() reads the
 * app's settings through SettingsScreenHooks and fills m_hsv, from which the sliders and tracks
 * are drawn, and m_exact, which colour() prefers while it is set. Slider moves change m_hsv and
 * drop m_exact, so the shown colour is then rebuilt from hue, saturation and value. Nothing is
 * saved until endMove(), pickPreset() or reset() calls store(), which runs the settings' setter as
 * a detached task and emits stored() at its end.
 */
#include "settings/theme/colour_sheet_controller.h"

#include "backend/base/detached_task.h"
#include "log/dev_log.h"
#include "settings/settings_rules.h"
#include "settings/settings_screen_hooks.h"
#include "settings/settings_texts.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>

namespace diz::settings {

namespace {

// QColor takes a plain QRgb as opaque and ignores its top byte, so the tables can leave the alpha
// out. The names stand in the order German, English, Dutch, French, Spanish, Italian, Portuguese;
// a new entry must keep it.
ColorPreset preset(QRgb rgb, const std::array<const char16_t*, 7>& names) { return {QColor(rgb), pickText(names)}; }

// QColor::name gives lower-case digits. presetColours() and chosenPreset() both go through here,
// so their texts can be compared as they are: "#2C6BED" on both sides.
QString presetText(const QColor& colour) { return colour.name(QColor::HexRgb).toUpper(); }

}  // namespace

QList<ColorPreset> accentPresets() {
  return {
      preset(0x2C6BED, {u"Blau", u"Blue", u"Blauw", u"Bleu", u"Azul", u"Blu", u"Azul"}),
      preset(0x2AA198,
             {u"Türkis", u"Teal", u"Groenblauw", u"Sarcelle", u"Verde azulado", u"Foglia di tè", u"Azul-petrol"}),
      preset(0x4CAF50, {u"Grün", u"Green", u"Groen", u"Vert", u"Verde", u"Verde", u"Verde"}),
      preset(0xFF9800, {u"Orange", u"Orange", u"Oranje", u"Orange", u"Naranja", u"Arancione", u"Laranja"}),
      preset(0xE53935, {u"Rot", u"Red", u"Rood", u"Rouge", u"Rojo", u"Rosso", u"Vermelho"}),
      preset(0xE91E63, {u"Pink", u"Pink", u"Roze", u"Rose", u"Rosa", u"Rosa", u"Rosa"}),
      preset(0x9C27B0, {u"Lila", u"Purple", u"Paars", u"Violet", u"Morado", u"Viola", u"Roxo"}),
      preset(0x3F51B5, {u"Indigo", u"Indigo", u"Indigo", u"Indigo", u"Índigo", u"Indaco", u"Índigo"}),
      preset(0x795548, {u"Braun", u"Brown", u"Bruin", u"Marron", u"Marrón", u"Marrone", u"Marrom"}),
      preset(0x607D8B, {u"Grau", u"Gray", u"Grijs", u"Gris", u"Gris", u"Grigio", u"Cinza"}),
  };
}

QList<ColorPreset> backgroundPresets() {
  return {
      preset(0xFFFFFF,
             {u"Reinweiß", u"Pure white", u"Zuiver wit", u"Blanc pur", u"Blanco puro", u"Bianco puro", u"Branco puro"}),
      preset(0xFFF8F0, {u"Warmweiß", u"Warm white", u"Warmwit", u"Blanc chaud", u"Blanco cálido", u"Bianco caldo",
                        u"Branco quente"}),
      preset(0xF0F8FF, {u"Kühlweiß", u"Cool white", u"Koelwit", u"Blanc froid", u"Blanco frío", u"Bianco freddo",
                        u"Branco frio"}),
      preset(0xF5F5F5, {u"Hellgrau", u"Light gray", u"Lichtgrijs", u"Gris clair", u"Gris claro", u"Grigio chiaro",
                        u"Cinza claro"}),
      preset(0xF5F5DC, {u"Beige", u"Beige", u"Beige", u"Beige", u"Beige", u"Beige", u"Bege"}),
      preset(0x000000, {u"Schwarz", u"Black", u"Zwart", u"Noir", u"Negro", u"Nero", u"Preto"}),
      preset(0x1C1C1E, {u"Dunkelgrau", u"Dark gray", u"Donkergrijs", u"Gris foncé", u"Gris oscuro", u"Grigio scuro",
                        u"Cinza escuro"}),
      preset(0x0A1628, {u"Marine", u"Navy", u"Marine", u"Marine", u"Azul marino", u"Blu marina", u"Azul marinho"}),
      preset(0x0A1A0A, {u"Dunkelgrün", u"Dark green", u"Donkergroen", u"Vert foncé", u"Verde oscuro", u"Verde scuro",
                        u"Verde escuro"}),
      preset(0x1A140A, {u"Dunkelbraun", u"Dark brown", u"Donkerbruin", u"Marron foncé", u"Marrón oscuro",
                        u"Marrone scuro", u"Marrom escuro"}),
  };
}

ColourSheetController::ColourSheetController(QObject* parent) : QObject(parent) {}

// Switches only the kind of sheet. The colour held so far stays until start() loads the one that
// belongs to the new kind.
void ColourSheetController::setBackground(bool background) {
  if (m_background == background) return;
  m_background = background;
  emit changed();
}

QString ColourSheetController::title() const { return m_background ? labelBackgroundColor() : labelAccentColor(); }

void ColourSheetController::start() {
  const SettingsSnapshot settings = SettingsScreenHooks::current().snapshot();
  if (!m_background) {
    startWith(settings.accentColor);
  } else {
    // A background colour that is kept in the settings but switched off counts as none, so the
    // sheet then opens on the grey with custom() false.
    startWith(settings.useCustomBackground ? settings.backgroundColor : std::nullopt);
  }
}

void ColourSheetController::startWith(const std::optional<QColor>& colour) {
  if (colour) {
    m_custom = true;
    // The sliders need the three parts, while m_exact keeps the colour itself, with its alpha and
    // without the rounding of a way through HSV.
    m_hsv = colorToHsv(*colour);
    m_exact = *colour;
  } else {
    // Without a colour: the grey 1A1A1A.
    m_custom = false;
    // 0.1 × 255 is 25.5, which colorFromHsv rounds up to 26, hexadecimal 1A, in all three
    // channels.
    m_hsv = Hsv{0, 0, 0.1};
    m_exact.reset();
  }
  emit changed();
}

QVariantList ColourSheetController::hueTrackColours() const { return hueTrack(); }

// This track depends on the other two parts, so it has to be read again after changed(); the same
// goes for brightness. The hue track takes no part of the colour and is constant.
QVariantList ColourSheetController::saturationTrackColours() const { return saturationTrack(m_hsv.hue, m_hsv.value); }

QVariantList ColourSheetController::brightnessTrackColours() const {
  return brightnessTrack(m_hsv.hue, m_hsv.saturation);
}

QStringList ColourSheetController::presetColours() const {
  QStringList colours;
  for (const ColorPreset& entry : presets()) colours << presetText(entry.colour);
  return colours;
}

QStringList ColourSheetController::presetNames() const {
  QStringList names;
  for (const ColorPreset& entry : presets()) names << entry.name;
  return names;
}

// Compares the shown colour, alpha included, with each preset. A preset is therefore also marked
// when the sliders happen to land on its exact bytes, and a background sheet that is not custom
// marks none.
QString ColourSheetController::chosenPreset() const {
  if (!custom()) return {};
  const QRgb current = colour().rgba();
  for (const ColorPreset& entry : presets()) {
    if (entry.colour.rgba() == current) return presetText(entry.colour);
  }
  return {};
}

QVariantMap ColourSheetController::texts() const {
  return {{QStringLiteral("presets"), labelPresets()},
          {QStringLiteral("custom"), labelCustomColor()},
          {QStringLiteral("hue"), labelHue()},
          {QStringLiteral("saturation"), labelSaturation()},
          {QStringLiteral("brightness"), labelBrightness()},
          {QStringLiteral("reset"), labelReset()}};
}

// x = 0.5 gives 180 degrees; x = 1 gives 360, which colorFromHsv draws as the same red as 0.
void ColourSheetController::moveHue(double x) {
  m_hsv.hue = std::clamp(x, 0.0, 1.0) * 360.0;
  // While m_exact is set, colour() ignores m_hsv, so without this reset the slider would move and
  // the colour would stand still.
  m_exact.reset();
  emit changed();
}

void ColourSheetController::moveSaturation(double x) {
  m_hsv.saturation = std::clamp(x, 0.0, 1.0);
  m_exact.reset();
  emit changed();
}

void ColourSheetController::moveBrightness(double x) {
  m_hsv.value = std::clamp(x, 0.0, 1.0);
  m_exact.reset();
  emit changed();
}

void ColourSheetController::endMove() {
  // Set before changed(), so that whoever reads custom() and chosenPreset() on that signal already
  // sees the background as custom.
  if (m_background) m_custom = true;
  emit changed();
  store(colour());
}

void ColourSheetController::pickPreset(int index) {
  const QList<ColorPreset> all = presets();
  // The index counts in the list that presetColours() and presetNames() show for the same kind of
  // sheet; one outside it is ignored.
  if (index < 0 || index >= all.size()) return;
  const QColor chosen = all.at(index).colour;
  m_hsv = colorToHsv(chosen);
  m_exact = chosen;
  if (m_background) m_custom = true;
  emit changed();
  // The preset's own colour, not the one made again from hue, saturation and value.
  store(chosen);
}

void ColourSheetController::reset() {
  // An accent colour cannot be switched off, so the accent sheet has nothing to reset. This also
  // means that store() gets an empty colour only for the background.
  if (!m_background) return;
  // Only the flag goes; m_hsv and m_exact stay, so the sliders keep their place.
  m_custom = false;
  emit changed();
  store(std::nullopt);
}

void ColourSheetController::store(const std::optional<QColor>& colour) {
  const SettingsScreenHooks& hooks = SettingsScreenHooks::current();
  const QPointer<ColourSheetController> self(this);
  if (m_background) {
    // The lambda is a coroutine and captures nothing: captures would die with the temporary lambda
    // at the end of this statement, while parameters are copied into the coroutine's frame and
    // last through the co_await.
    backend::startDetached([](QPointer<ColourSheetController> self,
                              std::function<QCoro::Task<void>(std::optional<QColor>)> setter,
                              std::optional<QColor> colour) -> QCoro::Task<void> {
      try {
        // An unset setter is skipped, and stored() still follows.
        if (setter) co_await setter(colour);
      } catch (...) {
        log::devLog(QStringLiteral("[Einstellungen] Hintergrundfarbe nicht gespeichert"));
      }
      // The sheet may have been closed while the setter ran; the QPointer is null then and no
      // signal is sent.
      if (self) emit self->stored();
    }(self, hooks.setBackgroundColor, colour));
    return;
  }
  // Same pattern as above, with a setter that takes a plain colour. The callers for the accent
  // sheet pass one, so the value_or default only satisfies the type.
  backend::startDetached([](QPointer<ColourSheetController> self, std::function<QCoro::Task<void>(QColor)> setter,
                            QColor colour) -> QCoro::Task<void> {
    try {
      if (setter) co_await setter(colour);
    } catch (...) {
      log::devLog(QStringLiteral("[Einstellungen] Akzentfarbe nicht gespeichert"));
    }
    if (self) emit self->stored();
  }(self, hooks.setAccentColor, colour.value_or(QColor())));
}

}  // namespace diz::settings

#include "moc_colour_sheet_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
