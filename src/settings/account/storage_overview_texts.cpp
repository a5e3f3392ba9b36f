/*
 * Supplies the storage screen's texts in the current language. It holds no state: texts() builds
 * the map that QML reads and calls explanation() for the long text, and both choose the language
 * through storageText() at the moment of the call.
 */
#include "settings/account/storage_overview_texts.h"

#include "ui/i18n.h"

#include <QStringList>

#include <array>

namespace diz::settings {

namespace {

// Expects German, English, Dutch, French, Spanish, Italian and Portuguese in this order. The array
// takes fewer than seven without an error and fills the rest with null pointers, so a missing
// translation is not caught when compiling.
QString storageText(const std::array<const char16_t*, 7>& texts) {
  return ui::I18n::pickLocalized(ui::I18n::languageMap(texts));
}

}  // namespace

// Chooses the language for each of the three paragraphs on its own and then joins them. The 90
// days are written out in all seven versions of the first paragraph, so another period means seven
// edits. The second paragraph speaks of the storage "above", which holds as long as the usage card
// stands over this text.
QString StorageOverviewTexts::explanation() {
  const QStringList paragraphs{
      storageText(
          {u"Fotos und Dateien in Chats werden nach 90 Tagen automatisch entfernt (auf deinen Geräten bleiben sie).",
           u"Photos and files in chats are automatically removed after 90 days (they stay on your devices).",
           u"Foto's en bestanden in chats worden na 90 dagen automatisch verwijderd (op je apparaten blijven ze "
           u"staan).",
           u"Les photos et fichiers des discussions sont supprimés automatiquement après 90 jours (ils restent sur "
           u"vos appareils).",
           u"Las fotos y archivos de los chats se eliminan automáticamente a los 90 días (se quedan en tus "
           u"dispositivos).",
           u"Foto e file nelle chat vengono rimossi automaticamente dopo 90 giorni (restano sui tuoi dispositivi).",
           u"Fotos e ficheiros nos chats são removidos automaticamente após 90 dias (ficam nos teus "
           u"dispositivos)."}),
      storageText(
          {u"Was du dauerhaft behalten willst, leg es in ein Modul (Notizen, Reiseplanung, Reisekosten …) — das "
           u"zählt auf deinen Speicher oben und bleibt erhalten.",
           u"Whatever you want to keep permanently, put it in a module (Notes, Trip planning, Travel expenses …) — "
           u"it counts toward your storage above and is preserved.",
           u"Wat je blijvend wilt bewaren, zet je in een module (Notities, Reisplanning, Reiskosten …) — dat telt "
           u"mee voor je opslag hierboven en blijft bewaard.",
           u"Ce que vous voulez garder durablement, placez-le dans un module (Notes, Planification de voyage, Frais "
           u"de voyage …) — cela compte dans votre stockage ci-dessus et est conservé.",
           u"Lo que quieras conservar para siempre, ponlo en un módulo (Notas, Planificación de viajes, Gastos de "
           u"viaje …) — cuenta para tu almacenamiento de arriba y se conserva.",
           u"Ciò che vuoi conservare in modo permanente, mettilo in un modulo (Note, Pianificazione viaggi, Spese "
           u"di viaggio …) — conta sul tuo spazio qui sopra e viene conservato.",
           u"O que quiseres guardar de forma permanente, coloca-o num módulo (Notas, Planeamento de viagem, "
           u"Despesas de viagem …) — conta para o teu armazenamento acima e é preservado."}),
      storageText(
          {u"Brauchst du mehr, kannst du deinen Speicher erweitern oder gemeinsame Inhalte in einen Space legen.",
           u"Need more? You can expand your storage or move shared content into a Space.",
           u"Meer nodig? Je kunt je opslag uitbreiden of gedeelde inhoud in een Space zetten.",
           u"Besoin de plus ? Vous pouvez étendre votre stockage ou déplacer les contenus partagés dans un Space.",
           u"¿Necesitas más? Puedes ampliar tu almacenamiento o mover el contenido compartido a un Space.",
           u"Ti serve di più? Puoi ampliare il tuo spazio o spostare i contenuti condivisi in uno Space.",
           u"Precisas de mais? Podes expandir o teu armazenamento ou mover conteúdos partilhados para um Space."}),
  };
  // The separator goes between paragraphs and not after the last, so three paragraphs A, B and C
  // become "A\n\nB\n\nC" with no empty line at the end.
  return paragraphs.join(QStringLiteral("\n\n"));
}

// The keys are what QML looks up, so renaming one here leaves its text undefined there. The map is
// built anew at each call, but the property is CONSTANT: a binding that has read it is not told
// when the language changes.
QVariantMap StorageOverviewTexts::texts() {
  return {
      {QStringLiteral("title"), storageText({u"Speicher", u"Storage", u"Opslag", u"Stockage", u"Almacenamiento",
                                             u"Archiviazione", u"Armazenamento"})},
      {QStringLiteral("heading"),
       storageText({u"So funktioniert dein Speicher", u"How your storage works", u"Zo werkt je opslag",
                    u"Comment fonctionne votre stockage", u"Así funciona tu almacenamiento",
                    u"Come funziona il tuo spazio", u"Como funciona o teu armazenamento"})},
      {QStringLiteral("explanation"), explanation()},
  };
}

}  // namespace diz::settings

#include "moc_storage_overview_texts.cpp"  // NOLINT(bugprone-suspicious-include): moc output
