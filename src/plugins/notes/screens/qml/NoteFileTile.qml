import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// One file attachment in the strip: a file mark and its name in at most four lines. A tap opens
// it with the system, a long press asks to delete it.
Rectangle {
    id: tile

    property string name

    signal opened
    signal deleteRequested

    objectName: "noteFileTile"
    width: 2 * Theme.chipStrip
    height: Theme.chipStrip
    radius: Theme.linkCardRadius
    color: Theme.cardBackground
    border.width: Theme.dividerThickness
    border.color: Theme.divider

    RowLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingSmall
        spacing: Theme.spacingSmall
        MaterialIcon {
            // insert_drive_file
            codePoint: 0xE24D
            color: Theme.textSecondary
            font.pixelSize: Theme.iconMedium
        }
        Label {
            objectName: "noteFileName"
            Layout.fillWidth: true
            text: tile.name
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            maximumLineCount: 4
            elide: Text.ElideRight
            font.pixelSize: Theme.textSmall
            color: Theme.textPrimary
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: tile.opened()
        onPressAndHold: tile.deleteRequested()
    }
}
