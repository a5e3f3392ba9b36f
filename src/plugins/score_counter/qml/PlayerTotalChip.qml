import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// A pill with the player's name and total; the leader's tinted, bordered and with a cup.
Rectangle {
    id: chip

    required property string name
    required property var total
    required property bool leader

    implicitWidth: row.implicitWidth + 2 * Theme.spacingSmall
    implicitHeight: row.implicitHeight + Theme.spacingTiny * 2
    radius: height / 2
    color: chip.leader ? Qt.alpha(Theme.primary, 0.12) : "transparent"
    border.width: 1
    border.color: chip.leader ? Theme.primary : Theme.divider

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: Theme.spacingTiny
        MaterialIcon {
            visible: chip.leader
            // emoji_events
            codePoint: 0xEA23
            color: Theme.primary
            font.pixelSize: Theme.iconSmall
        }
        Label {
            text: chip.name
            textFormat: Text.PlainText
            color: chip.leader ? Theme.primary : Theme.textPrimary
            font.pixelSize: Theme.textSmall
        }
        Label {
            text: String(chip.total)
            textFormat: Text.PlainText
            color: chip.leader ? Theme.primary : Theme.textPrimary
            font.pixelSize: Theme.textSmall
            font.weight: Font.Bold
        }
    }
}
