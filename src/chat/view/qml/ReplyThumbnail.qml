import QtQuick
import Vynora.Elements
import Vynora.Shared
import Vynora.Chat

// The small picture of a replied-to image: its 192 × 192 thumbnail, or a placeholder while
// there is none.
Item {
    id: thumb

    property string eventId
    property string source

    implicitWidth: BubbleMetrics.thumbnail
    implicitHeight: BubbleMetrics.thumbnail
    width: implicitWidth
    height: implicitHeight

    Item {
        anchors.fill: parent
        visible: picture.status !== "ready"

        Rectangle {
            anchors.fill: parent
            radius: BubbleMetrics.thumbnailRadius
            color: Theme.divider
            opacity: BubbleMetrics.placeholderOpacity
        }

        MaterialIcon {
            objectName: "replyThumbnailPlaceholder"
            anchors.centerIn: parent
            codePoint: 0xE3F4  // image
            color: Theme.textSecondary
            font.pixelSize: thumb.width * BubbleMetrics.thumbnailIconShare
        }
    }

    MessageImage {
        id: picture
        objectName: "replyThumbnail"
        anchors.fill: parent
        purpose: "reply"
        eventId: thumb.eventId
        source: thumb.source
        radius: BubbleMetrics.thumbnailRadius
        cover: true
    }
}
