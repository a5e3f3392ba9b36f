import QtQuick
import Vynora.Elements
import Vynora.Shared
import Vynora.Chat

// The small picture of a message in reply and edit previews: 36 × 36 with rounded corners,
// filled from its cached thumbnail and cropped to cover; while the bytes load, when there are
// none and when they are empty, a placeholder with an image icon, and a second icon when they
// cannot be decoded.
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
            objectName: picture.status === "failed" ? "messageThumbnailBroken" : "replyThumbnailPlaceholder"
            anchors.centerIn: parent
            // broken_image once the bytes could not be decoded, else image
            codePoint: picture.status === "failed" ? 0xE3AD : 0xE3F4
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
