pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Ui

// "Kanban-Karte importieren": the linked board's cards no item names yet; a tap closes the sheet
// and imports the card.
Dialog {
    id: sheet

    required property var cards

    signal pick(string cardId)

    objectName: "sprintImportSheet"
    modal: true
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    title: I18n.t("Kanban-Karte importieren")
    standardButtons: Dialog.NoButton

    Column {
        width: parent.width
        Repeater {
            model: sheet.cards
            delegate: ItemDelegate {
                id: row
                required property var modelData
                objectName: "sprintImport_" + row.modelData.id
                width: parent ? parent.width : 0
                onClicked: {
                    sheet.close();
                    sheet.pick(row.modelData.id);
                }
                contentItem: ColumnLayout {
                    spacing: 0
                    Label {
                        Layout.fillWidth: true
                        text: row.modelData.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    Label {
                        Layout.fillWidth: true
                        visible: row.modelData.description !== ""
                        text: row.modelData.description
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
            }
        }
    }
}
