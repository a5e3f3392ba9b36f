/*
 * Keeps the help area's fixed words as function-local statics, each built on its first call and
 * then shared. The HelpTexts methods resolve them anew on every call, so a changed language code
 * takes effect without any state being reset here.
 */
#include "help/help_texts.h"

namespace diz::help {

const LocalizedText& helpButtonTooltip() {
  static const LocalizedText text(
      u"Hilfe",
      {{u"en", u"Help"}, {u"nl", u"Help"}, {u"fr", u"Aide"}, {u"es", u"Ayuda"}, {u"it", u"Guida"}, {u"pt", u"Ajuda"}});
  return text;
}

const LocalizedText& allHelpTopicsTitle() {
  // German is the first argument and needs no "de" pair. A code outside the six listed, such as
  // "sv", also gives the German wording.
  static const LocalizedText text(u"Alle Hilfethemen", {{u"en", u"All help topics"},
                                                        {u"nl", u"Alle helponderwerpen"},
                                                        {u"fr", u"Tous les sujets d’aide"},
                                                        {u"es", u"Todos los temas de ayuda"},
                                                        {u"it", u"Tutti gli argomenti della guida"},
                                                        {u"pt", u"Todos os tópicos de ajuda"}});
  return text;
}

}  // namespace diz::help

#include "moc_help_texts.cpp"  // NOLINT(bugprone-suspicious-include): moc output
