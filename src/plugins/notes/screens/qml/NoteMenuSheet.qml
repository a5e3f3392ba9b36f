import QtQuick
import QtQuick.Controls
import Vynora.Notes
import Vynora.Plugins
import Vynora.Shared

// A note's menu: "In Ordner verschieben" and "Löschen" (in the error colour, without question).
Drawer {
    id: sheet

    property string noteId

    signal moveRequested(string noteId)
    signal deleteRequested(string noteId)

    function ask(noteId) {
        sheet.noteId = noteId;
        sheet.open();
    }

    objectName: "noteMenuSheet"
    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: column.implicitHeight + 2 * Theme.spacingSmall
    modal: true
    background: Rectangle {
        color: Theme.sheetBackground
    }

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: Theme.spacingSmall
        ItemDelegate {
            objectName: "noteMenuMove"
            width: parent.width
            text: PersonalNoteWords.text("In Ordner verschieben")
            onClicked: {
                sheet.close();
                sheet.moveRequested(sheet.noteId);
            }
        }
        ItemDelegate {
            id: deleteEntry
            objectName: "noteMenuDelete"
            width: parent.width
            text: PluginLabels.remove()
            contentItem: Label {
                text: deleteEntry.text
                textFormat: Text.PlainText
                color: Theme.error
                font.pixelSize: Theme.textBody
            }
            onClicked: {
                sheet.close();
                sheet.deleteRequested(sheet.noteId);
            }
        }
    }
}
