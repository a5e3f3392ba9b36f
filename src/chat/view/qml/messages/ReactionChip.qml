import QtQuick
import QtQuick.Controls
import Vynora.Shared

// One reaction key under a message: the emoji and, from two members on, how many reacted; the
// own reaction is tinted. A tap toggles the own reaction of the key.
AbstractButton {
    id: chip

    property string key
    property int count: 1
    property bool own: false

    objectName: "reactionChip"
    padding: Theme.reactionChipPadding
    topPadding: Theme.reactionChipPadding / 2
    bottomPadding: Theme.reactionChipPadding / 2

    background: Rectangle {
        radius: Theme.reactionChipRadius
        color: chip.own ? Theme.reactionOwnBackground : Theme.reactionCardBackground
        border.width: 1
        border.color: chip.own ? Theme.primary : Theme.reactionDivider
    }
    contentItem: Row {
        spacing: Theme.reactionChipSpacing

        Text {
            objectName: "reactionKey"
            anchors.verticalCenter: parent.verticalCenter
            text: chip.key
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pointSize: Theme.reactionKeyPoints
        }
        Text {
            objectName: "reactionCount"
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.count > 1
            text: String(chip.count)
            textFormat: Text.PlainText
            color: chip.own ? Theme.primary : Theme.textSecondary
            font.pixelSize: Theme.reactionCount
            font.weight: Font.DemiBold
        }
    }
}
