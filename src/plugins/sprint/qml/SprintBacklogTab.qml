pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vynora.Shared
import Vynora.Sprint
import Vynora.Ui

// The backlog page: "Backlog-Item erstellen", "Kanban" while the linked board has cards to
// import, and the items as the state holds them; a long press on one offers the open sprints.
Flickable {
    id: tab

    required property SprintPlanningController planning

    signal openItem(string itemId)

    contentHeight: body.implicitHeight + 2 * Theme.spacingMedium
    clip: true

    Column {
        id: body
        x: Theme.spacingMedium
        y: Theme.spacingMedium
        width: tab.width - 2 * Theme.spacingMedium
        spacing: Theme.spacingSmall

        Flow {
            width: parent.width
            spacing: Theme.spacingSmall
            Button {
                objectName: "sprintCreateItem"
                text: I18n.t("Backlog-Item erstellen")
                onClicked: titleDialog.open()
            }
            Button {
                objectName: "sprintImportOpen"
                visible: tab.planning.cards.length > 0
                text: "Kanban"
                onClicked: importSheet.open()
            }
        }
        Label {
            objectName: "sprintBacklogEmpty"
            width: parent.width
            visible: tab.planning.backlog.count === 0
            topPadding: Theme.spacingLarge
            horizontalAlignment: Text.AlignHCenter
            text: I18n.t("Backlog ist leer")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
        Repeater {
            model: tab.planning.backlog
            delegate: BacklogItemCard {
                width: body.width
                onOpen: tab.openItem(key)
                onHold: {
                    if (tab.planning.openSprints.length === 0)
                        return;
                    addSheet.itemId = key;
                    addSheet.open();
                }
            }
        }
    }

    ItemTitleDialog {
        id: titleDialog
        parent: Overlay.overlay
        onCreate: title => tab.planning.addItem(title)
    }
    KanbanImportSheet {
        id: importSheet
        parent: Overlay.overlay
        cards: tab.planning.cards
        onPick: cardId => tab.planning.importCard(cardId)
    }
    AddToSprintSheet {
        id: addSheet
        parent: Overlay.overlay
        sprints: tab.planning.openSprints
        onPick: (itemId, sprintId) => tab.planning.addToSprint(itemId, sprintId)
    }
}
