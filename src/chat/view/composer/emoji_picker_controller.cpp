/*
 * Turns the picker's inputs (category, search text, skin tone) into the grid that the view reads.
 * The setters store a value and emit changed(), and the getters work the result out anew on each
 * call, so no derived grid has to be kept in step. Text in the search wins over the category, and
 * the recent emoji come from the shared EmojiRecents object. A pick goes through that object first
 * and is then announced by picked().
 */
#include "chat/view/composer/emoji_picker_controller.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "chat/view/composer/emoji_table.h"
#include "chat/view/messages/message_action_hooks.h"

#include <array>
#include <utility>

namespace diz::chatview {

namespace {

// The category bar's icons (Material code points), the recent ones first.
constexpr auto kCategoryIcons = std::to_array<int>({
    0xE889,  // history
    0xE24E,  // insert_emoticon
    0xE7FB,  // people
    0xE91D,  // pets
    0xE56C,  // restaurant
    0xEB43,  // sports_soccer
    0xE531,  // directions_car
    0xE90F,  // lightbulb_outline
    0xEA1E,  // emoji_symbols
    0xE153,  // flag
});

// The tone choice shows the raised hand in each tone.
const QString kToneSample = QStringLiteral("\u270B");

// With no backend installed the preferences stay default-constructed, and the recent emoji then
// depend on what EmojiRecents holds in memory.
std::shared_ptr<EmojiRecents> accountRecents() {
  backend::StringListPrefs prefs;
  if (backend::DizBackend::isInstalled()) prefs = backend::DizBackend::instance().graph().stringListPrefs();
  return std::make_shared<EmojiRecents>(std::move(prefs));
}

}  // namespace

EmojiPickerController::EmojiPickerController(QObject* parent) : EmojiPickerController(accountRecents(), parent) {}

EmojiPickerController::EmojiPickerController(std::shared_ptr<EmojiRecents> recents, QObject* parent)
    : QObject(parent), m_recents(std::move(recents)) {}

EmojiPickerController::~EmojiPickerController() = default;

QVariantList EmojiPickerController::categories() const {
  QVariantList list;
  for (const int icon : kCategoryIcons) list.append(QVariantMap{{QStringLiteral("codePoint"), icon}});
  return list;
}

void EmojiPickerController::setCategory(int category) {
  // Valid values are the indexes of kCategoryIcons, 0 to 9; others leave the state as it is and
  // emit nothing.
  if (category < 0 || category >= static_cast<int>(kCategoryIcons.size()) || category == m_category) return;
  m_category = category;
  emit changed();
}

void EmojiPickerController::setQuery(const QString& query) {
  if (query == m_query) return;
  m_query = query;
  emit changed();
}

void EmojiPickerController::setSkinTone(int tone) {
  // Tone 0 is accepted as well, since it switches the tone off.
  if (tone < 0 || tone > kSkinTones || tone == m_skinTone) return;
  m_skinTone = tone;
  emit changed();
}

QStringList EmojiPickerController::emojis() const {
  QStringList shown;
  // A query of spaces only counts as no query, so the grid falls back to the category;
  // showsEmptyRecents() uses the same test.
  if (!m_query.trimmed().isEmpty()) {
    shown = searchEmoji(m_query);
  } else if (m_category == kRecentCategory) {
    // The recent ones keep the tone they were picked in.
    return m_recents->list();
  } else {
    // Index 0 belongs to the recent ones, so the enum is shifted by one: category 1 gives smileys
    // (0) and category 9 gives flags (8). The icons and EmojiCategory must therefore keep the same
    // order.
    shown = emojisOf(static_cast<EmojiCategory>(m_category - 1));
  }
  // Emoji that take no tone come back unchanged, so the whole list can go through this.
  for (QString& emoji : shown) emoji = withSkinTone(emoji, m_skinTone);
  return shown;
}

QStringList EmojiPickerController::toneSwatches() const {
  QStringList swatches{kToneSample};
  for (int tone = 1; tone <= kSkinTones; ++tone) swatches.append(withSkinTone(kToneSample, tone));
  return swatches;
}

bool EmojiPickerController::showsEmptyRecents() const {
  return m_query.trimmed().isEmpty() && m_category == kRecentCategory && m_recents->list().isEmpty();
}

QVariantMap EmojiPickerController::texts() const {
  const MessageActionHooks& hooks = MessageActionHooks::current();
  return {
      {QStringLiteral("searchHint"), hooks.picked({{QStringLiteral("de"), QStringLiteral("Emoji suchen")},
                                                   {QStringLiteral("en"), QStringLiteral("Search emoji")}})},
      {QStringLiteral("noRecents"),
       hooks.picked({{QStringLiteral("de"), QStringLiteral("Keine kürzlich verwendeten Emojis")},
                     {QStringLiteral("en"), QStringLiteral("No recent emojis")}})},
  };
}

void EmojiPickerController::pick(const QString& emoji) {
  if (emoji.isEmpty()) return;
  // Recorded before the signals, so that a view reading emojis() on changed() already finds the
  // new order.
  m_recents->record(emoji);
  emit changed();
  emit picked(emoji);
}

}  // namespace diz::chatview

#include "moc_emoji_picker_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
