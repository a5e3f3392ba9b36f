/*
 * Keeps the text size shown while the slider moves apart from the stored one. move() changes
 * m_working alone, while commit() and reset() also write it through the settings hook.
 */
#include "settings/font_scale_controller.h"

#include "backend/base/detached_task.h"
#include "log/dev_log.h"
#include "settings/settings_rules.h"
#include "settings/settings_screen_hooks.h"

#include <QPointer>

#include <cmath>

namespace diz::settings {

FontScaleController::FontScaleController(QObject* parent)
    : QObject(parent), m_working(clampFontScale(SettingsScreenHooks::current().snapshot().fontScale)) {}

QString FontScaleController::percentText() const { return fontScalePercent(m_working); }

// Compares with a tolerance, as a slider's double may miss 1.0 by a rounding error.
bool FontScaleController::resetEnabled() const { return std::abs(m_working - 1.0) > 1e-9; }

void FontScaleController::move(double scale) {
  m_working = clampFontScale(scale);
  emit changed();
}

void FontScaleController::commit(double scale) {
  move(scale);
  // Stores m_working, not the argument, so the value written is the clamped one.
  store(m_working);
}

void FontScaleController::reset() {
  move(1.0);
  store(1.0);
}

void FontScaleController::store(double scale) {
  const QPointer<FontScaleController> self(this);
  backend::startDetached([](QPointer<FontScaleController> self, std::function<QCoro::Task<void>(double)> setter,
                            double scale) -> QCoro::Task<void> {
    try {
      if (setter) co_await setter(scale);
    } catch (...) {
      log::devLog(QStringLiteral("[Einstellungen] Schriftgröße nicht gespeichert"));
    }
    // Emitted after a failed write as well.
    if (self) emit self->stored();
  }(self, SettingsScreenHooks::current().setFontScale, scale));
}

}  // namespace diz::settings

#include "moc_font_scale_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
