import QtQuick
import Vynora.Chat

// A sticker's picture, 128 × 128, fitted inside; an empty box while it cannot be shown.
Item {
    id: sticker

    property string url

    objectName: "stickerImage"
    implicitWidth: BubbleMetrics.sticker
    implicitHeight: BubbleMetrics.sticker
    width: implicitWidth
    height: implicitHeight

    MessageImage {
        objectName: "stickerPicture"
        anchors.fill: parent
        purpose: "sticker"
        mediaUrl: sticker.url
        cover: false
    }
}
