// The lists family's rows in the translation table, as its registration puts them there at the
// app's start, for the test programs that show the family's texts without the app's start.

#include "plugins/lists/list_texts.h"
#include "ui/translation_table.h"

namespace {

[[maybe_unused]] const bool kListTextsRegistered = [] {
  for (const diz::ui::TranslationBlock& block : diz::plugins::lists::listTexts()) diz::ui::addTranslations(block);
  return true;
}();

}  // namespace
