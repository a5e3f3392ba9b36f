pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Ui

// One sprint of the planning: name, status and dates, its items, and the manager's steps (start
// while planned, complete while active, delete always).
Rectangle {
    id: card

    required property string key
    required property string name
    required property string status
    required property string statusText
    required property string dates
    required property var items
    required property bool canManage

    signal openItem(string itemId)
    signal start
    signal complete
    signal remove

    objectName: "sprintCard_" + card.key
    implicitHeight: content.implicitHeight + 2 * Theme.spacingMedium
    color: Theme.cardBackground
    radius: Theme.radiusSmall

    Column {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.spacingMedium
        spacing: Theme.spacingSmall

        RowLayout {
            width: parent.width
            Label {
                Layout.fillWidth: true
                text: card.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
                font.bold: true
            }
            Label {
                objectName: "sprintStatus_" + card.key
                text: card.statusText
                textFormat: Text.PlainText
                color: card.status === "active" ? Theme.primary : Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
        }
        Label {
            visible: card.dates !== ""
            text: card.dates
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        Repeater {
            model: card.items
            delegate: ItemDelegate {
                id: row
                required property var modelData
                objectName: "sprintSprintItem_" + card.key + "_" + row.modelData.key
                width: content.width
                text: row.modelData.title + " · " + row.modelData.status
                onClicked: card.openItem(row.modelData.key)
            }
        }
        Flow {
            width: parent.width
            spacing: Theme.spacingSmall
            visible: card.canManage
            Button {
                objectName: "sprintStart_" + card.key
                visible: card.status === "planning"
                text: I18n.t("Sprint starten")
                onClicked: card.start()
            }
            Button {
                objectName: "sprintComplete_" + card.key
                visible: card.status === "active"
                text: I18n.t("Sprint abschließen")
                onClicked: card.complete()
            }
            Button {
                objectName: "sprintDelete_" + card.key
                flat: true
                text: I18n.t("Sprint löschen")
                palette.buttonText: Theme.error
                onClicked: card.remove()
            }
        }
    }
}
