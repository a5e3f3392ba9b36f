import QtQuick
import QtQuick.Controls
import Vynora.Elements
import Vynora.ExpenseReport
import Vynora.Shared

// One receipt photo as a 92 × 92 tile: the picture cut to the tile, a ring while it loads, a
// placeholder when it cannot be loaded, and the round button that removes it.
Rectangle {
    id: cell

    required property string key
    required property bool pending
    required property var image
    required property string look

    signal removed

    objectName: "expensePhoto_" + cell.key
    width: 92
    height: 92
    radius: Theme.radiusSmall
    clip: true
    color: Theme.cardBackground
    border.color: Theme.divider
    border.width: Theme.dividerThickness

    ExpensePhotoTile {
        anchors.fill: parent
        visible: cell.look === "shown"
        image: cell.image
    }
    BusyIndicator {
        anchors.centerIn: parent
        visible: cell.look === "loading"
        running: visible
        implicitWidth: Theme.progressSmall
        implicitHeight: Theme.progressSmall
    }
    MaterialIcon {
        anchors.centerIn: parent
        visible: cell.look === "failed"
        // image
        codePoint: 0xE3F4
        font.pixelSize: Theme.iconMedium
        color: Theme.textSecondary
    }
    RoundButton {
        objectName: "expensePhotoRemove"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingTiny
        implicitWidth: Theme.iconSmall + Theme.spacingSmall
        implicitHeight: Theme.iconSmall + Theme.spacingSmall
        padding: 0
        background: Rectangle {
            radius: height / 2
            color: Qt.alpha(Theme.callScreenBackground, Theme.homeBannerOpacity)
        }
        contentItem: MaterialIcon {
            // close
            codePoint: 0xE5CD
            font.pixelSize: Theme.iconTiny
            color: Theme.onCallScreen
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        onClicked: cell.removed()
    }
}
