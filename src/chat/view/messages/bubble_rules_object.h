#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QJSEngine;
class QQmlEngine;

namespace diz::shared {
class Theme;
struct ThemeValues;
}  // namespace diz::shared

namespace diz::chatview {

// The drawing rules of one message for QML: colours readable on a bubble, the send state's
// glyph and colour, frame sizes and the bubble's corners, over the active theme.
class BubbleRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // The dark veil behind a video's play button and duration (black at 55 %), what stands on it,
  // and the image viewer's backdrop with its title bar (black at 70 %).
  Q_PROPERTY(QColor scrim READ scrim CONSTANT)
  Q_PROPERTY(QColor onScrim READ onScrim CONSTANT)
  Q_PROPERTY(QColor viewerBackground READ viewerBackground CONSTANT)
  Q_PROPERTY(QColor viewerBar READ viewerBar CONSTANT)

 public:
  // `theme`: the engine's; none: the built-in look's. Not default-constructible, so that QML makes
  // it through create().
  explicit BubbleRules(const shared::Theme* theme, QObject* parent = nullptr);
  // One per engine, over the theme its composition root handed it.
  static BubbleRules* create(QQmlEngine* engine, QJSEngine* script);

  static QColor scrim() { return QColor::fromRgba(0x8C000000); }
  static QColor onScrim() { return QColor::fromRgba(0xFFFFFFFF); }
  static QColor viewerBackground() { return QColor::fromRgba(0xFF000000); }
  static QColor viewerBar() { return QColor::fromRgba(0xB3000000); }

  // Body text, and the secondary text (time, edited marker, file icons) of a message.
  Q_INVOKABLE QColor bodyColour(bool isChannel, bool isOwn) const;
  Q_INVOKABLE QColor secondaryColour(bool isChannel, bool isOwn) const;
  // The sender's name: one of seven colours for others, the own bubble's main text colour.
  Q_INVOKABLE QColor senderColour(const QString& userId) const;
  Q_INVOKABLE QColor ownMainColour() const;
  Q_INVOKABLE QColor sendStateColour(bool isRead, bool isChannel, bool isOwn) const;
  // The icon font's code point of the send state.
  Q_INVOKABLE int sendStateGlyph(const QString& sendState, bool isRead) const;
  // {width, height, exact}: exact false means the frame grows up to width × height.
  Q_INVOKABLE QVariantMap imageFrame(const QVariant& width, const QVariant& height) const;
  Q_INVOKABLE QVariantMap videoTile(const QVariant& thumbnailWidth, const QVariant& thumbnailHeight,
                                    const QVariant& width, const QVariant& height) const;
  Q_INVOKABLE QString durationText(const QVariant& durationMs) const;
  // {shown, columns, more, alignRight, marginLeft, marginRight, bubble, senderLine, width,
  // padding, radius} of a photo collage of `images` pictures.
  Q_INVOKABLE QVariantMap photoCollage(int images, bool own, bool channel, bool showSender) const;
  // {topLeft, topRight, bottomLeft, bottomRight, borderColour, borderWidth, hasShadow,
  // shadowColour, shadowBlur, shadowY} of the theme's bubble style (a map or null).
  Q_INVOKABLE QVariantMap decoration(const QVariant& style, bool isOwn) const;

 private:
  const shared::ThemeValues& look() const;

  QPointer<const shared::Theme> m_theme;
};

}  // namespace diz::chatview
