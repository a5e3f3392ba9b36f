import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Notes
import Vynora.Plugins
import Vynora.Shared

// One folder: its icon, name and number of notes; a tap opens or closes the group below it, the
// menu adds a note to it, renames or deletes it.
ItemDelegate {
    id: tile

    property string folderId
    property string name
    property string count
    property bool expanded: false

    signal toggled
    signal addRequested
    signal renameRequested
    signal deleteRequested

    objectName: "noteFolder_" + tile.name
    onClicked: tile.toggled()

    contentItem: RowLayout {
        spacing: Theme.spacingMedium
        MaterialIcon {
            // folder_open / folder
            codePoint: tile.expanded ? 0xE2C8 : 0xE2C7
            color: Theme.textSecondary
            font.pixelSize: Theme.iconMedium
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                objectName: "noteFolderName"
                Layout.fillWidth: true
                text: tile.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.weight: Font.DemiBold
                font.pixelSize: Theme.textBody
                color: Theme.textPrimary
            }
            Label {
                objectName: "noteFolderCount"
                text: tile.count
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                color: Theme.textSecondary
            }
        }
        ToolButton {
            objectName: "noteFolderMenu"
            text: "⋮"
            Accessible.name: tile.name
            onClicked: folderMenu.open()
        }
    }

    Menu {
        id: folderMenu
        x: tile.width - width
        y: tile.height
        MenuItem {
            objectName: "noteFolderAdd"
            text: PluginLabels.add()
            onTriggered: tile.addRequested()
        }
        MenuItem {
            objectName: "noteFolderRename"
            text: PersonalNoteWords.text("Name bearbeiten")
            onTriggered: tile.renameRequested()
        }
        MenuItem {
            objectName: "noteFolderDelete"
            text: PluginLabels.remove()
            onTriggered: tile.deleteRequested()
        }
    }
}
