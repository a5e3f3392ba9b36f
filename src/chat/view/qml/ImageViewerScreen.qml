import QtQuick
import QtQuick.Controls
import Vynora.Elements
import Vynora.Shared
import Vynora.Chat

// The pictures of messages full size over the whole window: one at a time, the previous and the
// next by the arrow buttons or keys, Escape closes.
Popup {
    id: viewer

    // [{eventId, url, encrypted, source, title}]
    property var images: []
    property int startIndex: 0
    property int index: 0

    readonly property int count: images ? images.length : 0
    readonly property var current: count > 0 ? images[index] : null

    function clampedIndex(value) {
        return count === 0 ? 0 : Math.max(0, Math.min(count - 1, value));
    }
    function showPrevious() {
        index = clampedIndex(index - 1);
    }
    function showNext() {
        index = clampedIndex(index + 1);
    }

    objectName: "imageViewer"
    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    Component.onCompleted: index = clampedIndex(startIndex)

    background: Rectangle {
        color: BubbleRules.viewerBackground
    }

    FocusScope {
        anchors.fill: parent
        focus: true
        Keys.onLeftPressed: viewer.showPrevious()
        Keys.onRightPressed: viewer.showNext()

        MessageImage {
            id: picture
            objectName: "viewerImage"
            anchors.fill: parent
            purpose: "full"
            eventId: viewer.current ? String(viewer.current.eventId || "") : ""
            mediaUrl: viewer.current ? String(viewer.current.url || "") : ""
            encrypted: !!viewer.current && !!viewer.current.encrypted
            source: viewer.current ? String(viewer.current.source || "") : ""
            cover: false
        }

        BusyIndicator {
            anchors.centerIn: parent
            visible: picture.status === "loading"
            running: visible
        }

        MaterialIcon {
            objectName: "viewerError"
            anchors.centerIn: parent
            visible: picture.status === "failed" || picture.status === "none"
            codePoint: 0xE3AD  // broken_image
            color: BubbleRules.onScrim
            opacity: BubbleMetrics.viewerErrorOpacity
            font.pixelSize: BubbleMetrics.viewerErrorIcon
        }

        Rectangle {
            width: parent.width
            height: BubbleMetrics.viewerBar
            color: BubbleRules.viewerBar

            Row {
                anchors.fill: parent
                anchors.leftMargin: Theme.spacingSmall
                anchors.rightMargin: Theme.spacingLarge
                spacing: Theme.spacingSmall

                ToolButton {
                    objectName: "viewerClose"
                    anchors.verticalCenter: parent.verticalCenter
                    contentItem: MaterialIcon {
                        codePoint: 0xE5CD  // close
                        color: BubbleRules.onScrim
                        font.pixelSize: Theme.iconSmall
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: viewer.close()
                }

                Text {
                    objectName: "viewerTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - x - counter.width - parent.spacing
                    text: viewer.current ? String(viewer.current.title || "") : ""
                    textFormat: Text.PlainText
                    color: BubbleRules.onScrim
                    font.pixelSize: Theme.textLarge
                    elide: Text.ElideRight
                }

                Text {
                    id: counter
                    objectName: "viewerCounter"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: viewer.count >= 2
                    text: (viewer.index + 1) + " / " + viewer.count
                    textFormat: Text.PlainText
                    color: BubbleRules.onScrim
                    opacity: BubbleMetrics.viewerCounterOpacity
                    font.pixelSize: Theme.textHeading
                }
            }
        }

        RoundButton {
            objectName: "viewerPrevious"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            anchors.margins: Theme.spacingLarge
            visible: viewer.index > 0
            contentItem: MaterialIcon {
                codePoint: 0xE5CB  // chevron_left
                color: BubbleRules.onScrim
                font.pixelSize: Theme.iconSmall
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: viewer.showPrevious()
        }

        RoundButton {
            objectName: "viewerNext"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.margins: Theme.spacingLarge
            visible: viewer.index < viewer.count - 1
            contentItem: MaterialIcon {
                codePoint: 0xE5CC  // chevron_right
                color: BubbleRules.onScrim
                font.pixelSize: Theme.iconSmall
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: viewer.showNext()
        }
    }
}
