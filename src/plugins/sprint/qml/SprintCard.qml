pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Ui

// One sprint of the planning: name and status badge (outlined while active), goal, dates, the
// figures ("{n} Items", done and total story points, planned hours) with the points' bar, its
// items (each opens the editor) and the manager's steps (start while planned, complete while
// active, delete always). A tap elsewhere on the card opens the sprint's detail.
Rectangle {
    id: card

    required property string key
    required property string name
    required property string status
    required property string statusText
    required property string goal
    required property string dates
    required property string itemsText
    required property string pointsText
    required property string hoursText
    required property real progress
    required property var items
    required property bool canManage

    signal openItem(string itemId)
    signal open
    signal start
    signal complete
    signal remove

    objectName: "sprintCard_" + card.key
    implicitHeight: content.implicitHeight + 2 * Theme.spacingMedium
    color: Theme.cardBackground
    radius: Theme.radiusSmall
    border.width: card.status === "active" ? Theme.inputFocusWidth : 0
    border.color: Theme.primary

    MouseArea {
        objectName: "sprintCardOpen_" + card.key
        anchors.fill: parent
        onClicked: card.open()
    }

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
            Rectangle {
                implicitWidth: badge.implicitWidth + 2 * Theme.spacingSmall
                implicitHeight: badge.implicitHeight + Theme.spacingTiny
                radius: height / 2
                color: Qt.alpha(card.status === "active" ? Theme.primary : Theme.textSecondary, Theme.tintOpacity)
                Label {
                    id: badge
                    objectName: "sprintStatus_" + card.key
                    anchors.centerIn: parent
                    text: card.statusText
                    textFormat: Text.PlainText
                    color: card.status === "active" ? Theme.primary : Theme.textSecondary
                    font.pixelSize: Theme.textCaption
                }
            }
        }
        Label {
            width: parent.width
            visible: card.goal !== ""
            text: card.goal
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        Label {
            objectName: "sprintDates_" + card.key
            visible: card.dates !== ""
            text: card.dates
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        RowLayout {
            width: parent.width
            spacing: Theme.spacingMedium
            Label {
                objectName: "sprintItems_" + card.key
                text: card.itemsText
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textSmall
            }
            Label {
                objectName: "sprintPoints_" + card.key
                visible: card.pointsText !== ""
                text: card.pointsText
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textSmall
            }
            Label {
                objectName: "sprintHours_" + card.key
                visible: card.hoursText !== ""
                text: card.hoursText
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textSmall
            }
            Item {
                Layout.fillWidth: true
            }
        }
        ProgressBar {
            objectName: "sprintProgress_" + card.key
            width: parent.width
            visible: card.progress >= 0
            value: Math.max(0, card.progress)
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
