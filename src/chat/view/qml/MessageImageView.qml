import QtQuick
import QtQuick.Controls
import Vynora.Elements
import Vynora.Shared
import Vynora.Chat

// The picture of an image message in a frame of its own size, scaled into 300 × 400 and never
// enlarged; a box while it loads, when it is missing and when it failed.
Item {
    id: view

    property string eventId
    property var media: null

    signal tapped()

    readonly property bool hasMedia: !!media && String(media.url || "").length > 0
    readonly property var frame: picture.status === "ready" && !givenFrame.exact
                                 ? BubbleRules.imageFrame(picture.imageSize.width, picture.imageSize.height)
                                 : givenFrame
    readonly property var givenFrame: BubbleRules.imageFrame(media ? media.width : null, media ? media.height : null)
    readonly property bool boxed: picture.status !== "ready" && !givenFrame.exact
    readonly property string status: picture.status

    implicitWidth: boxed ? BubbleMetrics.boxWidth : frame.width
    implicitHeight: boxed ? BubbleMetrics.boxHeight : frame.height
    width: implicitWidth
    height: implicitHeight

    MessageImage {
        id: picture
        objectName: "messageImage"
        anchors.fill: parent
        purpose: "image"
        eventId: view.eventId
        mediaUrl: view.media ? String(view.media.url || "") : ""
        encrypted: !!view.media && !!view.media.encrypted
        source: view.media ? String(view.media.source || "") : ""
        radius: BubbleMetrics.mediaRadius
        cover: true
    }

    Rectangle {
        objectName: picture.status === "none" ? "imageMissing"
                  : picture.status === "failed" ? "imageBroken" : "imageLoading"
        anchors.centerIn: parent
        width: Math.min(parent.width, BubbleMetrics.boxWidth)
        height: Math.min(parent.height, BubbleMetrics.boxHeight)
        radius: BubbleMetrics.mediaRadius
        color: Theme.cardBackground
        visible: picture.status !== "ready"

        MaterialIcon {
            anchors.centerIn: parent
            visible: picture.status === "none" || picture.status === "failed"
            codePoint: picture.status === "failed" ? 0xE3AD : 0xE3F4  // broken_image, image
            color: Theme.textSecondary
            font.pixelSize: Theme.iconMedium
        }

        BusyIndicator {
            anchors.centerIn: parent
            visible: picture.status === "loading"
            running: visible
            width: Theme.progressMedium
            height: Theme.progressMedium
        }
    }

    TapHandler {
        onTapped: view.tapped()
    }
}
