#pragma once

#include "chat/stickers/sticker_service.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>

namespace diz::chatview {

// The sticker panel's state: a copy of the service's packs, followed on every change, and the
// selected pack (the first again when the packs shrink below it).
class StickerPickerController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // {id, label, iconPath (file URL or ""), emoji} per pack.
  Q_PROPERTY(QVariantList packs READ packList NOTIFY changed)
  Q_PROPERTY(int selectedIndex READ selectedIndex WRITE select NOTIFY changed)
  // {packId, stickerId, emoji, name, path (file URL or ""), lottie} per sticker of the selected pack.
  Q_PROPERTY(QVariantList stickers READ stickerList NOTIFY changed)

 public:
  explicit StickerPickerController(QObject* parent = nullptr);

  // Tests follow their own service; unset: the app's.
  void setService(chat::StickerService* service);

  QVariantList packList() const;
  int selectedIndex() const { return m_selected; }
  void select(int index);
  QVariantList stickerList() const;
  const QList<chat::StickerPack>& packs() const { return m_packs; }

  // The pack's label: the three known packs by name in the current language, else its own name.
  static QString packLabel(const chat::StickerPack& pack);

 signals:
  void changed();

 private:
  void follow();

  QPointer<chat::StickerService> m_service;
  QMetaObject::Connection m_connection;
  QList<chat::StickerPack> m_packs;
  int m_selected = 0;
};

}  // namespace diz::chatview
