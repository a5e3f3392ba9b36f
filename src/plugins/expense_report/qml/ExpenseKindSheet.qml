pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared

// The kinds of a new position on offer, as their fixed German labels; a tap chooses one.
Drawer {
    id: sheet

    property var kinds: []

    signal chosen(int kind)

    objectName: "expenseKindSheet"
    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: column.implicitHeight + 2 * Theme.spacingSmall
    modal: true
    background: Rectangle {
        color: Theme.sheetBackground
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: Theme.spacingSmall
        spacing: 0
        Repeater {
            model: sheet.kinds
            delegate: ItemDelegate {
                id: entry
                required property var modelData
                objectName: "expenseKind_" + entry.modelData.kind
                Layout.fillWidth: true
                text: entry.modelData.label
                icon.width: Theme.iconSmall
                onClicked: {
                    sheet.close();
                    sheet.chosen(entry.modelData.kind);
                }
            }
        }
    }
}
