#pragma once

#include "settings/theme/colour_text.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <optional>

namespace diz::settings {

// One colour preset of the sheets: its colour and its name in the current language.
struct ColorPreset {
  QColor colour;
  QString name;
};
QList<ColorPreset> accentPresets();
QList<ColorPreset> backgroundPresets();

// The accent or the background colour sheet: hue, saturation and value of the colour being
// chosen, its presets and the three slider tracks. Slider moves change only the sheet; the end of
// a move and a preset tap store the colour through the app's settings.
class ColourSheetController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // False: the accent sheet; true: the background sheet. Set before start().
  Q_PROPERTY(bool background READ background WRITE setBackground NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QColor colour READ colour NOTIFY changed)
  // The background sheet's custom flag (always true on the accent sheet).
  Q_PROPERTY(bool custom READ custom NOTIFY changed)
  Q_PROPERTY(double hue READ hue NOTIFY changed)
  Q_PROPERTY(double saturation READ saturation NOTIFY changed)
  Q_PROPERTY(double value READ value NOTIFY changed)
  // The three sliders' values, 0 … 1.
  Q_PROPERTY(double hueValue READ hueValue NOTIFY changed)
  Q_PROPERTY(QVariantList hueTrack READ hueTrackColours CONSTANT)
  Q_PROPERTY(QVariantList saturationTrack READ saturationTrackColours NOTIFY changed)
  Q_PROPERTY(QVariantList brightnessTrack READ brightnessTrackColours NOTIFY changed)
  // The presets' colour texts ("#RRGGBB"), their names, and the chosen one ("" for none).
  Q_PROPERTY(QStringList presetColours READ presetColours NOTIFY changed)
  Q_PROPERTY(QStringList presetNames READ presetNames NOTIFY changed)
  Q_PROPERTY(QString chosenPreset READ chosenPreset NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)

 public:
  explicit ColourSheetController(QObject* parent = nullptr);

  bool background() const { return m_background; }
  void setBackground(bool background);
  QString title() const;
  QColor colour() const { return m_exact.value_or(colorFromHsv(m_hsv.hue, m_hsv.saturation, m_hsv.value)); }
  bool custom() const { return !m_background || m_custom; }
  double hue() const { return m_hsv.hue; }
  double saturation() const { return m_hsv.saturation; }
  double value() const { return m_hsv.value; }
  double hueValue() const { return m_hsv.hue / 360.0; }
  QVariantList hueTrackColours() const;
  QVariantList saturationTrackColours() const;
  QVariantList brightnessTrackColours() const;
  QStringList presetColours() const;
  QStringList presetNames() const;
  QString chosenPreset() const;
  QVariantMap texts() const;

  // The opener's colours of the moment: the accent, or the background while the custom one is on.
  Q_INVOKABLE void start();

  // A slider's reported value x (0 … 1): hue = x × 360, saturation = x, value = x.
  Q_INVOKABLE void moveHue(double x);
  Q_INVOKABLE void moveSaturation(double x);
  Q_INVOKABLE void moveBrightness(double x);
  // The end of a slider's move: the sheet's colour stored (the background sheet turns custom).
  Q_INVOKABLE void endMove();
  // A preset's tap: its own colour taken and stored.
  Q_INVOKABLE void pickPreset(int index);
  // The background sheet's reset: the custom background off.
  Q_INVOKABLE void reset();

 signals:
  void changed();
  // A store ran to its end (stored or failed).
  void stored();

 private:
  // Takes the sheet to this colour (its hue, saturation and value); none: the grey 1A1A1A.
  void startWith(const std::optional<QColor>& colour);
  void store(const std::optional<QColor>& colour);
  QList<ColorPreset> presets() const { return m_background ? backgroundPresets() : accentPresets(); }

  bool m_background = false;
  bool m_custom = false;
  Hsv m_hsv;
  // The colour the sheet was opened with or last took from a preset, until a slider moves.
  std::optional<QColor> m_exact;
};

}  // namespace diz::settings
