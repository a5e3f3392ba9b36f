pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vynora.Shared

// Where a note moves: "Start (kein Ordner)" first, then the folders by name; the current folder
// is offered too.
Drawer {
    id: sheet

    property string noteId
    property var targets: []

    signal chosen(string noteId, string folderId)

    function ask(noteId, targets) {
        sheet.noteId = noteId;
        sheet.targets = targets;
        sheet.open();
    }

    objectName: "noteMoveSheet"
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
        Repeater {
            model: sheet.targets
            delegate: ItemDelegate {
                id: target
                required property var modelData
                objectName: "noteMoveTarget_" + (target.modelData.key.length > 0 ? target.modelData.name : "home")
                width: column.width
                text: target.modelData.name
                contentItem: Label {
                    text: target.text
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                }
                onClicked: {
                    sheet.close();
                    sheet.chosen(sheet.noteId, target.modelData.key);
                }
            }
        }
    }
}
