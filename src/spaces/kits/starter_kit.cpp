/*
 * Sets up a small community space from a fixed template, adding only what the space lacks. The run
 * first reads the existing sections and channel names, then goes through the template section by
 * section, creating or reusing the section before its channels. Default rules follow if the space
 * has none, and the last log lines sum up the result. An error from creating a section ends the
 * run early, while one from saving the rules is only logged.
 */
#include "spaces/kits/starter_kit.h"

#include "backend/base/error_text.h"
#include "backend/base/lifetime_token.h"
#include "spaces/tab/space_texts.h"

#include <algorithm>
#include <optional>

namespace diz::kits {

namespace {

using namespace std::chrono_literals;

// Used on both sides of each comparison, so " café " matches "Café". Accents still count: "Cafe"
// is a different name.
QString comparable(const QString& name) { return name.trimmed().toCaseFolded(); }

}  // namespace

// Names are resolved at call time, and runStarterKit() also uses them to find what exists. After a
// language change, sections made under the old names are matched only where both languages share
// the name.
QList<StarterKitSection> starterKitTemplate() {
  using spacenav::spaceText;
  return {
      {spaceText({u"Start", u"Start", u"Start", u"Démarrage", u"Inicio", u"Inizio", u"Início"}),
       {{spaceText({u"Serverregeln", u"Server Rules", u"Serverregels", u"Règles du serveur", u"Reglas del servidor",
                    u"Regole del server", u"Regras do servidor"})}}},
      {spaceText({u"Allgemein", u"General", u"Algemeen", u"Général", u"General", u"Generale", u"Geral"}),
       {{spaceText({u"Café", u"Café", u"Café", u"Café", u"Café", u"Caffè", u"Café"})}}},
      {spaceText(
           {u"Offtopic", u"Off-topic", u"Offtopic", u"Hors-sujet", u"Fuera de tema", u"Fuori tema", u"Fora do tema"}),
       {{spaceText(
           {u"Plauderecke", u"Lounge", u"Kletshoek", u"Salon", u"Sala de charla", u"Salotto", u"Sala de conversa"})}}},
  };
}

QString starterKitDefaultRules() {
  const QStringList lines = {
      QStringLiteral("👋 Willkommen!"),
      QString(),
      QStringLiteral("Diese Regeln gelten für alle Channels und Bereiche dieser Community. Mit der Nutzung "
                     "akzeptierst du sie vollständig."),
      QString(),
      QStringLiteral("🤝 Respektvoller Umgang"),
      QStringLiteral("• Behandle alle Mitglieder höflich und respektvoll."),
      QStringLiteral("• Beleidigungen, Beschimpfungen oder persönliche Angriffe sind nicht erlaubt."),
      QStringLiteral("• Diskriminierung jeglicher Art (Herkunft, Geschlecht, Religion, sexuelle Orientierung etc.) "
                     "wird nicht toleriert."),
      QStringLiteral("• Meinungsverschiedenheiten sachlich und konstruktiv austragen."),
      QString(),
      QStringLiteral("📋 Erlaubte Inhalte"),
      QStringLiteral("• Beiträge müssen zum jeweiligen Channel-Thema passen."),
      QStringLiteral("• Kein Spam, keine Kettenbriefe, keine übermäßigen Wiederholungen."),
      QStringLiteral("• Keine Werbung oder kommerzielle Angebote ohne ausdrückliche Genehmigung."),
      QStringLiteral("• Keine rechtswidrigen Inhalte (Urheberrechtsverletzungen, illegales Material etc.)."),
      QStringLiteral("• Explizite, gewaltverherrlichende oder anderweitig anstößige Inhalte sind verboten."),
      QString(),
      QStringLiteral("🔒 Datenschutz & Privatsphäre"),
      QStringLiteral("• Private Informationen anderer Mitglieder (Namen, Adressen, Fotos etc.) dürfen nicht ohne "
                     "Zustimmung geteilt werden."),
      QStringLiteral("• Inhalte aus privaten Chats dürfen nicht ohne Einverständnis weitergegeben werden."),
      QStringLiteral("• Zugangsdaten niemals teilen – weder im Chat noch auf Anfrage anderer Mitglieder."),
      QString(),
      // U+1F6E1 and U+2696, each followed by the variation selector U+FE0F.
      QStringLiteral("\U0001F6E1\uFE0F Sicherheit"),
      QStringLiteral("• Keine Links zu Phishing-Seiten, Malware oder schadhaften Inhalten."),
      QStringLiteral("• Keine automatisierten Bots oder Skripte ohne Genehmigung des Administrators."),
      QStringLiteral("• Sicherheitslücken bitte direkt dem Administrator melden, nicht öffentlich posten."),
      QString(),
      QStringLiteral("\u2696\uFE0F Verstöße & Support"),
      QStringLiteral("Bei Verstößen gegen diese Regeln behält sich der Administrator vor:"),
      QStringLiteral("• Inhalte zu entfernen"),
      QStringLiteral("• Mitglieder temporär zu sperren"),
      QStringLiteral("• Mitglieder dauerhaft auszuschließen"),
      QString(),
      QStringLiteral("Bei Fragen oder Problemen: /support in einem beliebigen Channel eingeben."),
  };
  // Empty entries become blank lines between the blocks, and the text ends without a line break.
  return lines.join(QLatin1Char('\n'));
}

QCoro::Task<void> runStarterKit(std::shared_ptr<rooms::SetupKitRun> run, KitRunPorts ports) {
  const QString space = run->spaceId;
  const QList<StarterKitSection> kit = starterKitTemplate();
  // Counts the channels this run has to make: three from the template, less one for each that is
  // skipped later.
  int total = 0;
  for (const StarterKitSection& section : kit) total += int(section.channels.size());
  // Both lists are read once, before anything is created, and are not updated in the loop. That is
  // enough because the template repeats no section or channel name within a language.
  const QList<rooms::SpaceSection> sections = ports.cachedSections(space);
  QStringList channelNames;
  for (const QString& name : ports.visibleChannelNames(space)) channelNames.append(comparable(name));

  for (const StarterKitSection& wanted : kit) {
    const auto existing = std::find_if(sections.cbegin(), sections.cend(), [&](const rooms::SpaceSection& known) {
      return comparable(known.name) == comparable(wanted.name);
    });
    QString sectionId;
    if (existing != sections.cend()) {
      run->appendLogLine(QStringLiteral("Bereich ") + rooms::kitQuoted(wanted.name) +
                         QStringLiteral(" gibt es schon — übersprungen"));
      // An existing section is still used, so a channel missing from it is created inside it.
      sectionId = existing->id;
    } else {
      run->appendLogLine(QStringLiteral("Erstelle Bereich ") + rooms::kitQuoted(wanted.name) + QStringLiteral("…"));
      const QString sectionName = wanted.name;
      const QStringList noRoles;
      // The section is open: not restricted, with an empty list of allowed roles. The await must
      // finish before the channels, which need the new section's id.
      const rooms::SpaceSection made = co_await ports.createSection(space, sectionName, false, noRoles);
      sectionId = made.id;
    }
    for (const StarterKitChannel& channel : wanted.channels) {
      // The names cover the whole space, so a channel of the same name in another section also
      // counts as existing.
      if (channelNames.contains(comparable(channel.name))) {
        run->appendLogLine(QStringLiteral("  → Channel ") + rooms::kitQuoted(channel.name) +
                           QStringLiteral(" gibt es schon — übersprungen"));
        // Keeps the closing count to channels that were attempted. With "Café" already there, the
        // total drops from 3 to 2.
        --total;
        continue;
      }
      run->appendLogLine(QStringLiteral("  → Channel ") + rooms::kitQuoted(channel.name));
      const QString channelName = channel.name;
      co_await rooms::createOpenKitChannel(*run, channelName, sectionId);
      // Spaces out the channel creations; a skipped channel has left the loop body before this and
      // costs no wait.
      co_await run->pause(800ms);
    }
  }

  const std::optional<QString> rules = ports.readSpaceRules(space);
  // Rules made up of white space alone count as none and are replaced; any other text is kept.
  if (rules && !rules->trimmed().isEmpty()) {
    run->appendLogLine(QStringLiteral("Serverregeln stehen schon — nicht überschrieben"));
  } else {
    run->appendLogLine(QStringLiteral("Lege Default-Serverregeln an…"));
    std::optional<QString> failure;
    try {
      const QString text = starterKitDefaultRules();
      co_await ports.saveSpaceRules(space, text);
    } catch (const backend::ObjectGone&) {
      // Passed on so that the end of the run is not logged as a rules problem; drive() rethrows it
      // too.
      throw;
    } catch (...) {
      failure = backend::errorText(std::current_exception());
    }
    // The failure leaves failedSteps as it is, so it does not by itself change which closing line
    // appears.
    if (failure) run->appendLogLine(QStringLiteral("  ⚠ Regeln konnten nicht gesetzt werden: ") + *failure);
  }

  run->appendLogLine(QString());
  // With one channel skipped, channelsCreated at 1 and failedSteps at 1, the line reads "1 von 2
  // Channels erstellt (1 fehlgeschlagen)".
  if (run->failedSteps > 0) {
    run->appendLogLine(QStringLiteral("⚠ Einrichtung mit Fehlern abgeschlossen"));
    run->appendLogLine(QStringLiteral("  ") + QString::number(run->channelsCreated) + QStringLiteral(" von ") +
                       QString::number(total) + QStringLiteral(" Channels erstellt (") +
                       QString::number(run->failedSteps) + QStringLiteral(" fehlgeschlagen)"));
  } else {
    // The tick gives this line the "accent" tone in logLineTone(); the "⚠" lines above stay
    // "secondary".
    run->appendLogLine(QStringLiteral("✓ Einrichtung abgeschlossen!"));
  }
}

}  // namespace diz::kits
