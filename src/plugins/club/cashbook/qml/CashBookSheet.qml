import QtQuick
import QtQuick.Controls
import Vynora.Shared

// The cash book's bottom sheet: rounded top corners in the card colour, a handle that drags its
// height between the lowest and the highest share of the window, opened at its start share.
Drawer {
    id: sheet

    property real startShare: 0.8
    property real lowestShare: 0.25
    property real highestShare: 1.0
    property real share: startShare
    default property alias content: body.data

    edge: Qt.BottomEdge // qmllint disable type
    modal: true
    width: parent ? parent.width : 0
    height: (parent ? parent.height : 0) * share
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: share = startShare
    background: Rectangle {
        color: Theme.cardBackground
        radius: Theme.radiusLarge
        // Square lower corners: the sheet stands on the window's edge.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 16
            color: Theme.cardBackground
        }
    }

    Item {
        id: handle
        objectName: "sheetHandle"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: Theme.spacingLarge

        Rectangle {
            anchors.centerIn: parent
            width: 40
            height: 4
            radius: height / 2
            color: Theme.divider
        }
        DragHandler {
            target: null
            yAxis.enabled: true
            xAxis.enabled: false
            property real startedAt: sheet.share
            onActiveChanged: {
                if (active)
                    startedAt = sheet.share;
            }
            onTranslationChanged: {
                const whole = sheet.parent ? sheet.parent.height : 1;
                const wanted = startedAt - translation.y / Math.max(1, whole);
                sheet.share = Math.max(sheet.lowestShare, Math.min(sheet.highestShare, wanted));
            }
        }
    }

    Item {
        id: body
        anchors.top: handle.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
