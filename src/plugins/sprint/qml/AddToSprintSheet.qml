pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Ui

// "Zu Sprint hinzufügen": the sprints in planning or active with their German labels; a tap
// closes the sheet and puts the item into that sprint.
Dialog {
    id: sheet

    required property var sprints
    property string itemId: ""

    signal pick(string itemId, string sprintId)

    objectName: "sprintAddToSheet"
    modal: true
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    title: I18n.t("Zu Sprint hinzufügen")
    standardButtons: Dialog.NoButton

    Column {
        width: parent.width
        Repeater {
            model: sheet.sprints
            delegate: ItemDelegate {
                id: row
                required property var modelData
                objectName: "sprintAddTo_" + row.modelData.id
                width: parent ? parent.width : 0
                onClicked: {
                    sheet.close();
                    sheet.pick(sheet.itemId, row.modelData.id);
                }
                contentItem: RowLayout {
                    Label {
                        Layout.fillWidth: true
                        text: row.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    Label {
                        text: row.modelData.label
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
            }
        }
    }
}
