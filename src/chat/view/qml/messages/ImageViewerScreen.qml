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
    // The current picture's scale; above BubbleMetrics.viewerZoomedAbove dragging pans it and
    // changes no page.
    property real zoom: 1
    readonly property bool zoomed: zoom > BubbleMetrics.viewerZoomedAbove

    function clampedIndex(value) {
        return count === 0 ? 0 : Math.max(0, Math.min(count - 1, value));
    }
    function showPrevious() {
        index = clampedIndex(index - 1);
    }
    function showNext() {
        index = clampedIndex(index + 1);
    }
    // Scales the picture to `value` (within the view's range), keeping the point under
    // (centreX, centreY) of the view where it is.
    function zoomTo(value, centreX, centreY) {
        const next = Math.max(BubbleMetrics.viewerMinZoom, Math.min(BubbleMetrics.viewerMaxZoom, value));
        const factor = next / viewer.zoom;
        const x = (zoomView.contentX + centreX) * factor - centreX;
        const y = (zoomView.contentY + centreY) * factor - centreY;
        viewer.zoom = next;
        zoomView.contentX = Math.max(0, Math.min(zoomView.contentWidth - zoomView.width, x));
        zoomView.contentY = Math.max(0, Math.min(zoomView.contentHeight - zoomView.height, y));
    }
    function zoomIn() {
        zoomTo(viewer.zoom * BubbleMetrics.viewerZoomStep, zoomView.width / 2, zoomView.height / 2);
    }
    function zoomOut() {
        zoomTo(viewer.zoom / BubbleMetrics.viewerZoomStep, zoomView.width / 2, zoomView.height / 2);
    }
    function resetZoom() {
        zoomTo(1, 0, 0);
    }

    // Another picture starts unzoomed.
    onIndexChanged: resetZoom()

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
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Plus || event.key === Qt.Key_Equal) {
                viewer.zoomIn();
                event.accepted = true;
            } else if (event.key === Qt.Key_Minus) {
                viewer.zoomOut();
                event.accepted = true;
            } else if (event.key === Qt.Key_0) {
                viewer.resetZoom();
                event.accepted = true;
            }
        }

        // The picture, zoomed by wheel, pinch and keys and panned by dragging while zoomed.
        Flickable {
            id: zoomView
            objectName: "viewerZoom"
            anchors.fill: parent
            contentWidth: width * viewer.zoom
            contentHeight: height * viewer.zoom
            interactive: viewer.zoomed
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            MessageImage {
                id: picture
                objectName: "viewerImage"
                width: zoomView.contentWidth
                height: zoomView.contentHeight
                purpose: "full"
                eventId: viewer.current ? String(viewer.current.eventId || "") : ""
                mediaUrl: viewer.current ? String(viewer.current.url || "") : ""
                encrypted: !!viewer.current && !!viewer.current.encrypted
                source: viewer.current ? String(viewer.current.source || "") : ""
                cover: false
            }

            WheelHandler {
                objectName: "viewerWheel"
                acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                onWheel: event => {
                    const step = event.angleDelta.y > 0 ? BubbleMetrics.viewerZoomStep : 1 / BubbleMetrics.viewerZoomStep;
                    const at = zoomView.mapFromItem(picture, point.position.x, point.position.y);
                    viewer.zoomTo(viewer.zoom * step, at.x, at.y);
                }
            }
        }
        PinchHandler {
            id: pinch

            property real startZoom: 1

            objectName: "viewerPinch"
            target: null
            onActiveChanged: {
                if (pinch.active)
                    pinch.startZoom = viewer.zoom;
            }
            onScaleChanged: {
                if (pinch.active)
                    viewer.zoomTo(pinch.startZoom * pinch.scale, pinch.centroid.position.x, pinch.centroid.position.y);
            }
        }
        // A horizontal drag of an unzoomed picture changes the page.
        DragHandler {
            objectName: "viewerSwipe"
            target: null
            enabled: !viewer.zoomed
            xAxis.enabled: true
            yAxis.enabled: false
            onActiveChanged: {
                if (active)
                    return;
                if (translation.x <= -BubbleMetrics.viewerSwipeDistance)
                    viewer.showNext();
                else if (translation.x >= BubbleMetrics.viewerSwipeDistance)
                    viewer.showPrevious();
            }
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
