pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vynora.Shared
import Vynora.Sprint
import Vynora.Ui

// The sprints page: "Sprint erstellen" for the room's admins, then the planning's sprints.
Flickable {
    id: tab

    required property SprintPlanningController planning

    signal openItem(string itemId)
    signal openSprint(string sprintId)
    signal completeSprint(string sprintId)

    contentHeight: body.implicitHeight + 2 * Theme.spacingMedium
    clip: true

    Column {
        id: body
        x: Theme.spacingMedium
        y: Theme.spacingMedium
        width: tab.width - 2 * Theme.spacingMedium
        spacing: Theme.spacingSmall

        Button {
            objectName: "sprintCreateSprint"
            width: parent.width
            visible: tab.planning.canManage
            text: I18n.t("Sprint erstellen")
            onClicked: sprintDialog.open()
        }
        Label {
            objectName: "sprintSprintsEmpty"
            width: parent.width
            visible: tab.planning.sprints.count === 0
            topPadding: Theme.spacingLarge
            horizontalAlignment: Text.AlignHCenter
            text: I18n.t("Noch keine Sprints")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
        Repeater {
            model: tab.planning.sprints
            delegate: SprintCard {
                width: body.width
                canManage: tab.planning.canManage
                onOpenItem: itemId => tab.openItem(itemId)
                onOpen: tab.openSprint(key)
                onStart: tab.planning.startSprint(key)
                onComplete: tab.completeSprint(key)
                onRemove: tab.planning.deleteSprint(key)
            }
        }
    }

    CreateSprintDialog {
        id: sprintDialog
        parent: Overlay.overlay
        onCreate: (name, goal, start, end) => tab.planning.createSprint(name, goal, start, end)
    }
}
