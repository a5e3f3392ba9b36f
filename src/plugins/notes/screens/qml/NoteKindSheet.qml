pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// The kind of a new note: "Freie Notiz" first, a divider, then the five templates, each with its
// icon; closing the sheet chooses nothing.
Drawer {
    id: sheet

    property var kinds: []
    property string folderId

    signal chosen(string kind, string folderId)

    function ask(folderId) {
        sheet.folderId = folderId;
        sheet.open();
    }

    objectName: "noteKindSheet"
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
            model: sheet.kinds
            delegate: Column {
                id: entry
                required property var modelData
                required property int index
                width: column.width
                ItemDelegate {
                    objectName: "noteKind_" + (entry.modelData.key.length > 0 ? entry.modelData.key : "free")
                    width: parent.width
                    onClicked: {
                        sheet.close();
                        sheet.chosen(entry.modelData.key, sheet.folderId);
                    }
                    contentItem: RowLayout {
                        spacing: Theme.spacingMedium
                        MaterialIcon {
                            codePoint: entry.modelData.icon
                            color: Theme.textSecondary
                            font.pixelSize: Theme.iconMedium
                        }
                        Label {
                            Layout.fillWidth: true
                            text: entry.modelData.name
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.textBody
                            color: Theme.textPrimary
                        }
                    }
                }
                Rectangle {
                    visible: entry.index === 0
                    width: parent.width
                    height: Theme.dividerThickness
                    color: Theme.divider
                }
            }
        }
    }
}
