import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// One note: its icon in the note's colour, the title (at most two lines) and the text's start;
// on the note's colour at 14 % when it has one. A tap opens it, the menu button its menu.
ItemDelegate {
    id: tile

    property string noteId
    property string title
    property string preview
    property string colour
    property string tint
    property bool inFolder: false

    signal opened
    signal menuRequested

    objectName: "personalNote_" + tile.noteId
    leftPadding: tile.inFolder ? 2 * Theme.spacingXLarge : Theme.spacingLarge
    onClicked: tile.opened()
    background: Rectangle {
        objectName: "personalNoteTint"
        color: tile.tint.length > 0 ? tile.tint : Theme.background
    }

    contentItem: RowLayout {
        spacing: Theme.spacingMedium
        MaterialIcon {
            objectName: "personalNoteIcon"
            // description
            codePoint: 0xE873
            color: tile.colour.length > 0 ? tile.colour : Theme.textSecondary
            font.pixelSize: Theme.iconMedium
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                objectName: "personalNoteTitle"
                Layout.fillWidth: true
                text: tile.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: Theme.textBody
                color: Theme.textPrimary
            }
            Label {
                objectName: "personalNotePreview"
                Layout.fillWidth: true
                visible: tile.preview.length > 0
                text: tile.preview
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: Theme.textSmall
                color: Theme.textSecondary
            }
        }
        ToolButton {
            objectName: "personalNoteMenu"
            text: "⋮"
            Accessible.name: tile.title
            onClicked: tile.menuRequested()
        }
    }
}
