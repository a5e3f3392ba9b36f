pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Sprint
import Vynora.Ui

// The workload of one sprint: the team's planned against available hours, then one card per
// member, overbooked members first.
Page {
    id: screen

    required property SprintPlanningModel model
    required property string sprintId
    readonly property SprintWorkloadController controller: workload

    objectName: "sprintWorkloadScreen"
    title: workload.title
    background: Rectangle {
        color: Theme.background
    }

    SprintWorkloadController {
        id: workload
        model: screen.model
        sprintId: screen.sprintId
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: back
            }
            Label {
                objectName: "workloadTitle"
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
        objectName: "workloadMissing"
        anchors.centerIn: parent
        visible: !workload.found
        text: I18n.t("Sprint nicht gefunden")
        textFormat: Text.PlainText
        color: Theme.textPrimary
        font.pixelSize: Theme.textBody
    }

    Flickable {
        anchors.fill: parent
        visible: workload.found
        contentHeight: body.implicitHeight + 2 * Theme.spacingMedium
        clip: true

        Column {
            id: body
            x: Theme.spacingMedium
            y: Theme.spacingMedium
            width: parent.width - 2 * Theme.spacingMedium
            spacing: Theme.spacingSmall

            Rectangle {
                width: parent.width
                implicitHeight: team.implicitHeight + 2 * Theme.spacingMedium
                color: Theme.cardBackground
                radius: Theme.radiusSmall
                Column {
                    id: team
                    x: Theme.spacingMedium
                    y: Theme.spacingMedium
                    width: parent.width - 2 * Theme.spacingMedium
                    spacing: Theme.spacingSmall
                    Label {
                        text: I18n.t("Team")
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                        font.bold: true
                    }
                    SprintWorkloadBar {
                        width: parent.width
                        bars: workload.teamBars
                    }
                    Label {
                        objectName: "workloadTeamLine"
                        width: parent.width
                        text: workload.teamLine
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: workload.teamOverbooked ? Theme.error : Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                    Label {
                        objectName: "workloadUnassigned"
                        width: parent.width
                        visible: workload.unassignedLine !== ""
                        text: workload.unassignedLine
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
            }
            Label {
                objectName: "workloadNoDates"
                width: parent.width
                visible: workload.datesMissing
                text: I18n.t("Der Sprint hat kein Start-/Enddatum — Verfügbarkeiten können erst dann berechnet werden.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.warning
                font.pixelSize: Theme.textSmall
            }
            Label {
                objectName: "workloadEmpty"
                width: parent.width
                visible: workload.rows.count === 0
                topPadding: Theme.spacingLarge
                horizontalAlignment: Text.AlignHCenter
                text: workload.emptyText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textBody
            }
            Repeater {
                model: workload.rows
                delegate: SprintWorkloadMemberCard {
                    width: body.width
                    onOpenItem: itemId => Navigation.pushPage(Qt.resolvedUrl("SprintItemEditorScreen.qml"), {
                                                                    "model": screen.model,
                                                                    "itemId": itemId
                                                                })
                }
            }
        }
    }
}
