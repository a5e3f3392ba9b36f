pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Kanban
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// A board's workload: per assigned member the hours of his open cards and the weeks of lead time
// against the weekly hours of the sprint planning linked to the board. Read once when opened.
Page {
    id: screen

    required property string roomId
    required property string boardId
    readonly property KanbanWorkloadController controller: workload

    objectName: "kanbanWorkloadScreen"
    title: I18n.t("Auslastung")
    background: Rectangle {
        color: Theme.background
    }

    KanbanWorkloadController {
        id: workload
        roomId: screen.roomId
        boardId: screen.boardId
    }

    component Hint: RowLayout {
        id: hint
        property string text: ""
        property int codePoint: 0
        width: parent ? parent.width : 0
        spacing: Theme.spacingSmall
        MaterialIcon {
            Layout.alignment: Qt.AlignTop
            codePoint: hint.codePoint
            color: Theme.textSecondary
            font.pixelSize: Theme.textLarge
        }
        Label {
            Layout.fillWidth: true
            text: hint.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: back
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: back.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
        }
    }

    Label {
        objectName: "kanbanWorkloadSpaceMissing"
        anchors.centerIn: parent
        visible: workload.spaceMissing
        text: I18n.t("Space nicht gefunden")
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: workload.loading
        visible: workload.loading
    }

    Flickable {
        anchors.fill: parent
        visible: !workload.loading && !workload.spaceMissing
        contentHeight: page.implicitHeight + 2 * Theme.spacingLarge
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: page
            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: parent.width - 2 * Theme.spacingLarge
            spacing: Theme.spacingMedium

            Hint {
                objectName: "kanbanWorkloadNoDone"
                visible: workload.noDoneColumn
                // info
                codePoint: 0xE88E
                text: I18n.t("Keine „Erledigt“-Spalte erkannt — es zählen alle Karten als offen. Benenne eine Spalte „Erledigt“, „Done“ oder „Fertig“.")
            }
            Hint {
                objectName: "kanbanWorkloadNoPlanning"
                visible: workload.noPlanning
                // link_off
                codePoint: 0xE16F
                text: I18n.t("Dieses Board ist mit keiner Sprint-Planung verknüpft — Wochenstunden aus dem Zeiten-Modul können nicht zugeordnet werden. Es werden nur die offenen Stunden angezeigt.")
            }
            Hint {
                objectName: "kanbanWorkloadUnestimated"
                visible: workload.unestimatedText !== ""
                // help_outline
                codePoint: 0xE8FD
                text: workload.unestimatedText
            }
            Repeater {
                model: workload.tiles
                delegate: KanbanWorkloadTile {
                    required property string key
                    objectName: "kanbanWorkloadTile_" + key
                    width: page.width
                }
            }
            Label {
                objectName: "kanbanWorkloadEmpty"
                width: page.width
                visible: workload.tiles.count === 0
                horizontalAlignment: Text.AlignHCenter
                text: I18n.t("Keine offenen Karten mit Schätzung oder Zuweisung.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textBody
            }
            Label {
                objectName: "kanbanWorkloadUnassigned"
                width: page.width
                visible: workload.unassignedText !== ""
                text: workload.unassignedText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
        }
    }
}
