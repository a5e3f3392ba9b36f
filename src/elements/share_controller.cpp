/*
 * Holds the text that the share panel shows and copies texts to the clipboard. offer() sets the
 * shown text, while copy() works on the text it is given and leaves the offered one alone.
 */
#include "elements/share_controller.h"

#include "ui/i18n.h"
#include "ui/snack_bar.h"

#include <QClipboard>
#include <QGuiApplication>

namespace diz::elements {

namespace {

// The seven texts stand in the order German, English, Dutch, French, Spanish, Italian, Portuguese.
QString pick(const std::array<const char16_t*, 7>& texts) {
  return ui::I18n::pickLocalized(ui::I18n::languageMap(texts));
}

}  // namespace

ShareController::ShareController(QObject* parent) : QObject(parent) {}

QVariantMap ShareController::texts() const {
  return {
      {QStringLiteral("title"),
       pick({u"Teilen", u"Share", u"Delen", u"Partager", u"Compartir", u"Condividi", u"Partilhar"})},
      {QStringLiteral("close"), pick({u"Schließen", u"Close", u"Sluiten", u"Fermer", u"Cerrar", u"Chiudi", u"Fechar"})},
  };
}

void ShareController::offer(const QString& text) {
  if (text == m_text) return;
  m_text = text;
  emit changed();
}

void ShareController::copy(const QString& text, const QString& copiedText) {
  // An empty text leaves the clipboard as it was and gives neither snack bar nor signal.
  if (text.isEmpty()) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
  if (!copiedText.isEmpty()) ui::showSnack(QPointer<QObject>(this), copiedText);
  emit copied(text);
}

}  // namespace diz::elements

#include "moc_share_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
