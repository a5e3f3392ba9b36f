pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared
import Vynora.Sprint
import Vynora.Ui

// One sprint of the planning: its goal and story points, "Item hinzufügen" while it is not done,
// its items by status (the status button while it runs), the workload and, for admins, the menu
// to start, complete or delete it. Completing and deleting ask first and close the view once
// written.
Page {
    id: screen

    required property SprintPlanningModel model
    required property string sprintId
    readonly property SprintDetailController controller: detail
    property bool asking: false

    objectName: "sprintDetailScreen"
    title: detail.title
    background: Rectangle {
        color: Theme.background
    }

    SprintDetailController {
        id: detail
        model: screen.model
        sprintId: screen.sprintId
        onFinished: Navigation.back()
    }

    function openItem(itemId: string) {
        Navigation.pushPage(Qt.resolvedUrl("SprintItemEditorScreen.qml"), {
                                "model": screen.model,
                                "itemId": itemId
                            });
    }
    function openWorkload() {
        Navigation.pushPage(Qt.resolvedUrl("SprintWorkloadScreen.qml"), {
                                "model": screen.model,
                                "sprintId": screen.sprintId
                            });
    }
    function entryLabel(value: string): string {
        for (const entry of detail.menuEntries) {
            if (entry.value === value)
                return entry.label;
        }
        return "";
    }
    function hasEntry(value: string): bool {
        return screen.entryLabel(value) !== "";
    }
    function onMenu(value: string) {
        if (value === "start")
            detail.start();
        else if (value === "complete")
            completeDialog.open();
        else if (value === "delete")
            deleteDialog.open();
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
            ToolButton {
                objectName: "sprintDetailWorkload"
                visible: detail.found
                // Hidden with its page: the pointer stays where the button opened the next one.
                ToolTip.visible: hovered && screen.visible
                ToolTip.text: I18n.t("Auslastung")
                onClicked: screen.openWorkload()
                contentItem: MaterialIcon {
                    // groups
                    codePoint: 0xF233
                    font.pixelSize: Theme.iconSmall
                    color: Theme.appBarForeground
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            ToolButton {
                objectName: "sprintDetailMenu"
                visible: detail.found && detail.menuEntries.length > 0
                enabled: !detail.busy
                onClicked: menu.open()
                contentItem: MaterialIcon {
                    // more_vert
                    codePoint: 0xE5D4
                    font.pixelSize: Theme.iconSmall
                    color: Theme.appBarForeground
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                Menu {
                    id: menu
                    y: parent.height
                    MenuItem {
                        objectName: "sprintDetailMenu_start"
                        visible: screen.hasEntry("start")
                        height: visible ? implicitHeight : 0
                        text: screen.entryLabel("start")
                        onTriggered: screen.onMenu("start")
                    }
                    MenuItem {
                        objectName: "sprintDetailMenu_complete"
                        visible: screen.hasEntry("complete")
                        height: visible ? implicitHeight : 0
                        text: screen.entryLabel("complete")
                        onTriggered: screen.onMenu("complete")
                    }
                    MenuItem {
                        objectName: "sprintDetailMenu_delete"
                        visible: screen.hasEntry("delete")
                        height: visible ? implicitHeight : 0
                        text: screen.entryLabel("delete")
                        onTriggered: screen.onMenu("delete")
                        contentItem: Label {
                            text: screen.entryLabel("delete")
                            textFormat: Text.PlainText
                            verticalAlignment: Text.AlignVCenter
                            color: Theme.error
                            font.pixelSize: Theme.menuTextSize
                        }
                    }
                }
            }
        }
    }

    Label {
        objectName: "sprintDetailMissing"
        anchors.centerIn: parent
        visible: !detail.found
        text: I18n.t("Sprint nicht gefunden")
        textFormat: Text.PlainText
        color: Theme.textPrimary
        font.pixelSize: Theme.textBody
    }

    Flickable {
        anchors.fill: parent
        visible: detail.found
        contentHeight: body.implicitHeight + 2 * Theme.spacingMedium
        clip: true

        Column {
            id: body
            x: Theme.spacingMedium
            y: Theme.spacingMedium
            width: parent.width - 2 * Theme.spacingMedium
            spacing: Theme.spacingMedium

            Rectangle {
                objectName: "sprintDetailHeader"
                width: parent.width
                visible: detail.goal !== "" || detail.pointsLine !== ""
                implicitHeight: headerColumn.implicitHeight + 2 * Theme.spacingMedium
                color: Theme.cardBackground
                radius: Theme.radiusSmall
                Column {
                    id: headerColumn
                    x: Theme.spacingMedium
                    y: Theme.spacingMedium
                    width: parent.width - 2 * Theme.spacingMedium
                    spacing: Theme.spacingSmall
                    Label {
                        width: parent.width
                        visible: detail.goal !== ""
                        text: detail.goal
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    RowLayout {
                        width: parent.width
                        visible: detail.pointsLine !== ""
                        Label {
                            objectName: "sprintDetailPoints"
                            Layout.fillWidth: true
                            text: detail.pointsLine
                            textFormat: Text.PlainText
                            color: Theme.textSecondary
                            font.pixelSize: Theme.textSmall
                        }
                        Label {
                            objectName: "sprintDetailPercent"
                            text: detail.percentText
                            textFormat: Text.PlainText
                            color: Theme.primary
                            font.pixelSize: Theme.textSmall
                            font.bold: true
                        }
                    }
                    ProgressBar {
                        width: parent.width
                        visible: detail.progress >= 0
                        value: Math.max(0, detail.progress)
                    }
                }
            }
            Button {
                objectName: "sprintDetailAddItem"
                width: parent.width
                visible: detail.status !== "done"
                text: I18n.t("Item hinzufügen")
                onClicked: titleDialog.open()
            }
            SprintItemSection {
                objectName: "todo"
                width: parent.width
                label: detail.todoLabel
                dotColour: Theme.textSecondary
                rows: detail.todoItems
                active: detail.status === "active"
                onOpenItem: itemId => screen.openItem(itemId)
                onCycle: itemId => detail.cycleStatus(itemId)
            }
            SprintItemSection {
                objectName: "doing"
                width: parent.width
                label: detail.doingLabel
                dotColour: Theme.primary
                rows: detail.doingItems
                active: detail.status === "active"
                onOpenItem: itemId => screen.openItem(itemId)
                onCycle: itemId => detail.cycleStatus(itemId)
            }
            SprintItemSection {
                objectName: "done"
                width: parent.width
                label: detail.doneLabel
                dotColour: Theme.success
                rows: detail.doneItems
                active: detail.status === "active"
                onOpenItem: itemId => screen.openItem(itemId)
                onCycle: itemId => detail.cycleStatus(itemId)
            }
        }
    }

    ItemTitleDialog {
        id: titleDialog
        parent: Overlay.overlay
        onCreate: title => detail.addItem(title)
    }

    Dialog {
        id: completeDialog
        objectName: "sprintDetailCompleteDialog"
        parent: Overlay.overlay
        modal: true
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge)
        title: I18n.t("Sprint abschließen?")
        standardButtons: Dialog.NoButton
        Label {
            width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge) - 2 * Theme.spacingLarge
            text: I18n.t("Nicht erledigte Items werden zurück ins Backlog verschoben.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
        }
        footer: DialogButtonBox {
            Button {
                objectName: "sprintDetailCompleteCancel"
                flat: true
                text: PluginLabels.cancel()
                onClicked: completeDialog.close()
            }
            Button {
                objectName: "sprintDetailCompleteConfirm"
                flat: true
                text: I18n.t("Abschließen")
                onClicked: {
                    completeDialog.close();
                    detail.complete();
                }
            }
        }
    }

    Dialog {
        id: deleteDialog
        objectName: "sprintDetailDeleteDialog"
        parent: Overlay.overlay
        modal: true
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge)
        title: I18n.t("Sprint löschen?")
        standardButtons: Dialog.NoButton
        Label {
            width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge) - 2 * Theme.spacingLarge
            text: I18n.t("Alle Items kommen zurück ins Backlog.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
        }
        footer: DialogButtonBox {
            Button {
                objectName: "sprintDetailDeleteCancel"
                flat: true
                text: PluginLabels.cancel()
                onClicked: deleteDialog.close()
            }
            SprintChip {
                objectName: "sprintDetailDeleteConfirm"
                selected: true
                tint: Theme.error
                text: I18n.pick({
                                    "de": "Löschen",
                                    "en": "Delete",
                                    "nl": "Verwijderen",
                                    "fr": "Supprimer",
                                    "es": "Eliminar",
                                    "it": "Elimina",
                                    "pt": "Excluir"
                                })
                onClicked: {
                    deleteDialog.close();
                    detail.remove();
                }
            }
        }
    }
}
