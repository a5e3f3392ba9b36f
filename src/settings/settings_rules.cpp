/*
 * Works out what the settings rows show from plain values handed in: the theme lock, the row of
 * unsent changes, the version line, chat background names, slider colours and the text scale. The
 * settings screen controller asks for the lock and the unsent row on each reload and keeps the
 * returned structs. Nothing here holds state except the tap counter, whose caller supplies the
 * time.
 */
#include "settings/settings_rules.h"

#include "plugins/framework/views/unsaved_changes_controller.h"
#include "settings/settings_texts.h"
#include "settings/theme/app_theme.h"
#include "settings/theme/colour_text.h"
#include "settings/theme/theme_store.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace diz::settings {

ThemeLock themeLockOf(const std::optional<QString>& chosenId, const ThemeStore* themes) {
  ThemeLock lock;
  if (!chosenId) return lock;
  lock.locked = true;
  // A null store or an id the store does not know still locks the rows; the raw id then stands in
  // for the name, in the notice too.
  const AppTheme* known = themes ? themes->theme(*chosenId) : nullptr;
  lock.themeName = known ? themeDisplayName(*known) : *chosenId;
  lock.notice = themeNoticeText(lock.themeName);
  return lock;
}

UnsentRow unsentRowOf(const QList<backend::KorbEintrag>& entries) {
  UnsentRow row;
  row.count = int(entries.size());
  if (entries.isEmpty()) return row;
  row.troubled = std::any_of(entries.begin(), entries.end(),
                             [](const backend::KorbEintrag& entry) { return entry.foreign || entry.error; });
  row.title = plugins::UnsavedChangesController::labelNotSavedCount(row.count);
  row.subtitle =
      row.troubled
          ? pickText({u"Jemand anderes hat das inzwischen geändert", u"Someone else has changed this in the meantime",
                      u"Iemand anders heeft dit intussen gewijzigd", u"Quelqu'un d'autre a modifié cela entre-temps",
                      u"Otra persona lo ha cambiado mientras tanto", u"Qualcun altro l'ha modificato nel frattempo",
                      u"Outra pessoa alterou isto entretanto"})
          : pickText({u"Wartet auf Verbindung", u"Waiting for connection", u"Wacht op verbinding",
                      u"En attente de connexion", u"Esperando conexión", u"In attesa di connessione",
                      u"A aguardar ligação"});
  return row;
}

bool VersionTapCounter::tap(qint64 nowMs) {
  // The gap runs from the previous tap, not from the first, so seven taps 1.9 s apart count
  // although they span 11.4 s.
  if (m_count == 0 || nowMs - m_last > kGapMs) m_count = 0;
  m_last = nowMs;
  ++m_count;
  if (m_count < kTaps) return false;
  m_count = 0;
  return true;
}

QString versionLine(const QString& version) {
  return QStringLiteral("Vynora v") + (version.isEmpty() ? QStringLiteral("...") : version);
}

QString chatBackgroundExtension(const QString& pickedPath) {
  static const QRegularExpression kSuffix(QStringLiteral("^[A-Za-z0-9]{1,5}$"));
  const QString name = QFileInfo(pickedPath).fileName();
  // "photo.tar.gz" gives "gz"; "photo." leaves an empty suffix, which the pattern refuses, so it
  // ends as "jpg" like a name without a full stop.
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return QStringLiteral("jpg");
  const QString suffix = name.mid(dot + 1);
  return kSuffix.match(suffix).hasMatch() ? suffix : QStringLiteral("jpg");
}

QString chatBackgroundFileName(const QString& pickedPath, qint64 nowMs) {
  return QStringLiteral("bg_") + QString::number(nowMs) + QLatin1Char('.') + chatBackgroundExtension(pickedPath);
}

QVariantList hueTrack() {
  QVariantList colours;
  // Both ends are included: i from 0 to 36 gives 37 colours, at hues 0, 10 and on to 360.
  for (int i = 0; i <= 36; ++i) colours << QVariant::fromValue(colorFromHsv(10.0 * i, 1, 1));
  return colours;
}

QVariantList saturationTrack(double hue, double value) {
  return {QVariant::fromValue(colorFromHsv(hue, 0, value)), QVariant::fromValue(colorFromHsv(hue, 1, value))};
}

QVariantList brightnessTrack(double hue, double saturation) {
  return {QVariant::fromValue(colorFromHsv(hue, saturation, 0)), QVariant::fromValue(colorFromHsv(hue, saturation, 1))};
}

double clampFontScale(double scale) { return std::clamp(scale, 0.8, 1.5); }

QString fontScalePercent(double scale) {
  // Rounded, not cut: 1.15 * 100 lands just under 115 in a double and still shows 115%. A stored
  // 2.0 is clamped first and shows 150%.
  return QString::number(std::lround(clampFontScale(scale) * 100)) + QLatin1Char('%');
}

}  // namespace diz::settings
