pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// A bottom sheet of entries {"id", "label", "subtitle", "danger", "divider"} and optionally
// "icon" (a code point of the icon font); a tap closes it and reports the entry's id.
Drawer {
    id: sheet

    property string heading
    property var entries: []

    signal chosen(string entryId)

    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: column.implicitHeight + 2 * Theme.spacingSmall
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.surface
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: Theme.spacingSmall
        spacing: 0

        Label {
            objectName: "sheetHeading"
            Layout.fillWidth: true
            Layout.margins: Theme.spacingLarge
            visible: sheet.heading.length > 0
            text: sheet.heading
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
            font.weight: Font.Bold
        }

        Repeater {
            model: sheet.entries

            delegate: Item {
                id: row

                required property var modelData

                Layout.fillWidth: true
                implicitHeight: row.modelData.divider ? divider.height + 2 * Theme.spacingSmall : entry.implicitHeight

                Rectangle {
                    id: divider
                    visible: row.modelData.divider
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 1
                    color: Theme.divider
                }

                ItemDelegate {
                    id: entry
                    objectName: "sheetEntry_" + row.modelData.id
                    visible: !row.modelData.divider
                    width: parent.width
                    onClicked: {
                        sheet.close();
                        sheet.chosen(row.modelData.id);
                    }

                    contentItem: RowLayout {
                        spacing: Theme.spacingMedium

                        MaterialIcon {
                            visible: (row.modelData.icon || 0) > 0
                            codePoint: row.modelData.icon || 0
                            color: row.modelData.danger ? Theme.error : Theme.textSecondary
                            font.pixelSize: Theme.iconSmall
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0

                            Label {
                                Layout.fillWidth: true
                                text: row.modelData.label || ""
                                textFormat: Text.PlainText
                                color: row.modelData.danger ? Theme.error : Theme.textPrimary
                                font.pixelSize: Theme.textBody
                            }
                            Label {
                                Layout.fillWidth: true
                                visible: (row.modelData.subtitle || "").length > 0
                                text: row.modelData.subtitle || ""
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: Theme.textSecondary
                                font.pixelSize: Theme.textSmall
                            }
                        }
                    }
                }
            }
        }
    }
}
