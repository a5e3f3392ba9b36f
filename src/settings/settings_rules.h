#pragma once

#include "backend/outbox/korb_eintrag.h"
#include "settings/settings_screen_hooks.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace diz::settings {

class ThemeStore;

// The theme lock of the appearance rows: a theme counts as chosen while the settings hold a theme
// id; the name is the known theme's display name, else the id itself.
struct ThemeLock {
  bool locked = false;
  QString themeName;
  // The notice above the locked rows; empty while nothing is locked.
  QString notice;
};
ThemeLock themeLockOf(const std::optional<QString>& chosenId, const ThemeStore* themes);

// The row of unsent changes: absent while the outbox is empty; troubled when an entry met a
// foreign copy or carries an error.
struct UnsentRow {
  int count = 0;
  bool troubled = false;
  QString title;
  QString subtitle;
};
UnsentRow unsentRowOf(const QList<backend::KorbEintrag>& entries);

// Seven quick taps on the version line: a tap more than 2 s after the previous one starts the
// count afresh (exactly 2 s still counts); the seventh counted tap answers true and resets.
class VersionTapCounter {
 public:
  static constexpr qint64 kGapMs = 2000;
  static constexpr int kTaps = 7;
  bool tap(qint64 nowMs);
  int count() const { return m_count; }

 private:
  int m_count = 0;
  qint64 m_last = 0;
};

// "Vynora v" and the version, or "..." while it is not known.
QString versionLine(const QString& version);

// The copy's extension: the file name's suffix after its last full stop when it is 1 to 5
// letters or digits, else "jpg" (a full stop inside a folder name does not count).
QString chatBackgroundExtension(const QString& pickedPath);
// "bg_" + the time in ms + "." + the extension.
QString chatBackgroundFileName(const QString& pickedPath, qint64 nowMs);

// The colour sheets' three slider tracks and what a slider's value shows.
QVariantList hueTrack();
QVariantList saturationTrack(double hue, double value);
QVariantList brightnessTrack(double hue, double saturation);

// The whole percentage of a text scale, clamped to 0.8 … 1.5: "150 %" is "150%".
QString fontScalePercent(double scale);
double clampFontScale(double scale);

}  // namespace diz::settings
