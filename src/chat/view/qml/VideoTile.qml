import QtQuick
import QtQuick.Controls
import Vynora.Elements
import Vynora.Shared
import Vynora.Chat

// A video with a thumbnail: the thumbnail, a play button (a ring while it opens) and the
// duration.
Item {
    id: tile

    property string eventId
    property var media: null
    property bool opening: false

    signal tapped()

    readonly property var frame: BubbleRules.videoTile(media ? media.thumbnailWidth : null,
                                                       media ? media.thumbnailHeight : null,
                                                       media ? media.width : null, media ? media.height : null)
    readonly property string durationText: media ? BubbleRules.durationText(media.durationMs) : ""

    objectName: "videoTile"
    implicitWidth: frame.width
    implicitHeight: frame.height
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: BubbleMetrics.mediaRadius
        color: Theme.cardBackground
        visible: thumbnail.status !== "ready"

        MaterialIcon {
            objectName: "videoThumbnailMissing"
            anchors.centerIn: parent
            visible: thumbnail.status === "failed" || thumbnail.status === "none"
            codePoint: 0xE04B  // videocam
            color: Theme.textSecondary
            font.pixelSize: Theme.iconMedium
        }
    }

    MessageImage {
        id: thumbnail
        objectName: "videoThumbnail"
        anchors.fill: parent
        purpose: "video"
        eventId: tile.eventId
        mediaUrl: tile.media ? String(tile.media.url || "") : ""
        encrypted: !!tile.media && !!tile.media.encrypted
        source: tile.media ? String(tile.media.source || "") : ""
        radius: BubbleMetrics.mediaRadius
        cover: true
    }

    Rectangle {
        anchors.centerIn: parent
        width: BubbleMetrics.playCircle
        height: BubbleMetrics.playCircle
        radius: width / 2
        color: BubbleRules.scrim

        MaterialIcon {
            objectName: "videoPlay"
            anchors.centerIn: parent
            visible: !tile.opening
            codePoint: 0xE037  // play_arrow
            color: BubbleRules.onScrim
            font.pixelSize: BubbleMetrics.playIcon
        }

        BusyIndicator {
            objectName: "videoOpening"
            anchors.fill: parent
            anchors.margins: BubbleMetrics.playBusyPadding
            visible: tile.opening
            running: visible
        }
    }

    Rectangle {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: BubbleMetrics.badgeInset
        visible: tile.durationText.length > 0
        radius: BubbleMetrics.badgeRadius
        color: BubbleRules.scrim
        width: duration.implicitWidth + 2 * BubbleMetrics.badgePadH
        height: duration.implicitHeight + 2 * BubbleMetrics.badgePadV

        Text {
            id: duration
            objectName: "videoDuration"
            anchors.centerIn: parent
            text: tile.durationText
            textFormat: Text.PlainText
            color: BubbleRules.onScrim
            font.pixelSize: Theme.textCaption
        }
    }

    TapHandler {
        enabled: !tile.opening
        onTapped: tile.tapped()
    }
}
