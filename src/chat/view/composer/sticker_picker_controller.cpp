/*
 * Keeps a copy of the sticker service's packs for the QML panel. setService() connects to the
 * service, and each revisionChanged then runs follow(), which copies the packs, corrects the
 * selection and emits changed(). The QML properties rebuild their lists from that copy on the
 * signal, so the pack list and the sticker list come from the same state.
 */
#include "chat/view/composer/sticker_picker_controller.h"

#include "chat/view/composer/composer_hooks.h"
#include "chat/view/inline_texts.h"

#include <QUrl>

#include <array>

namespace diz::chatview {

namespace {

// The first string is compared with the pack's id. The texts stand in the order of
// InlineText::byLanguage, because inlineTextMap() pairs them with language codes by position
// alone.
const std::array<InlineText, 3> kPackLabels{{
    {"animated_emojis",
     {u"Animierte Emojis", u"Animated Emojis", u"Geanimeerde emoji's", u"Émojis animés", u"Emojis animados",
      u"Emoji animate", u"Emojis animados"}},
    {"cute_animals",
     {u"Süße Tiere", u"Cute Animals", u"Schattige dieren", u"Animaux mignons", u"Animales tiernos", u"Animali carini",
      u"Animais fofos"}},
    {"reactions", {u"Reaktionen", u"Reactions", u"Reacties", u"Réactions", u"Reacciones", u"Reazioni", u"Reações"}},
}};

QString fileUrl(const std::optional<QString>& path) { return path ? QUrl::fromLocalFile(*path).toString() : QString(); }

}  // namespace

StickerPickerController::StickerPickerController(QObject* parent) : QObject(parent) {
  setService(chat::StickerService::installed());
}

void StickerPickerController::setService(chat::StickerService* service) {
  // Without this a replaced service would still run follow() on its changes. On the first call the
  // connection is empty and disconnecting it does nothing.
  QObject::disconnect(m_connection);
  m_service = service;
  if (m_service) {
    m_connection = connect(m_service.data(), &chat::StickerService::revisionChanged, this, [this] { follow(); });
  }
  // Runs for a null service too, which empties the packs and puts the selection back to 0.
  follow();
}

void StickerPickerController::follow() {
  m_packs = m_service ? m_service->packs() : QList<chat::StickerPack>{};
  // With pack 3 selected and only 2 packs left, 3 >= 2 falls back to 0. With no packs the index is
  // 0 as well, which is then not a valid position.
  if (m_selected >= m_packs.size()) m_selected = 0;
  emit changed();
}

void StickerPickerController::select(int index) {
  // Selecting the current pack again emits nothing, so a QML binding that writes the same index
  // back causes no further update.
  if (index < 0 || index >= m_packs.size() || index == m_selected) return;
  m_selected = index;
  emit changed();
}

QString StickerPickerController::packLabel(const chat::StickerPack& pack) {
  const QVariantMap names = inlineTextMap(kPackLabels, pack.id);
  return names.isEmpty() ? pack.name : ComposerHooks::current().picked(names);
}

QVariantList StickerPickerController::packList() const {
  QVariantList list;
  for (const chat::StickerPack& pack : m_packs) {
    // Points into m_packs, so it holds only while that copy is unchanged. A pack without stickers
    // leaves it null and shows the pack's own emoji with no icon path.
    const chat::Sticker* first = pack.stickers.isEmpty() ? nullptr : &pack.stickers.first();
    list.append(QVariantMap{{QStringLiteral("id"), pack.id},
                            {QStringLiteral("label"), packLabel(pack)},
                            {QStringLiteral("iconPath"), first ? fileUrl(first->localPath) : QString()},
                            {QStringLiteral("iconLottie"), first && first->format == chat::StickerFormat::lottie},
                            {QStringLiteral("emoji"), first ? first->emoji : pack.iconEmoji}});
  }
  return list;
}

QVariantList StickerPickerController::stickerList() const {
  QVariantList list;
  // Reached with an empty list: m_selected is 0 and 0 >= 0 returns before at(0) would read past
  // the end.
  if (m_selected >= m_packs.size()) return list;
  const chat::StickerPack& pack = m_packs.at(m_selected);
  for (const chat::Sticker& sticker : pack.stickers) {
    list.append(QVariantMap{{QStringLiteral("packId"), pack.id},
                            {QStringLiteral("stickerId"), sticker.id},
                            {QStringLiteral("emoji"), sticker.emoji},
                            {QStringLiteral("name"), sticker.name},
                            {QStringLiteral("path"), fileUrl(sticker.localPath)},
                            {QStringLiteral("lottie"), sticker.format == chat::StickerFormat::lottie}});
  }
  return list;
}

}  // namespace diz::chatview

#include "moc_sticker_picker_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
