pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared
import Vynora.Sprint
import Vynora.Ui

// One sprint planning: the backlog with a new item and the linked board's cards to take over,
// the sprints with their steps and "Sprint erstellen". Every item opens the editor, which shares
// the planning's model.
Page {
    id: screen

    required property string spaceId
    required property string boardId
    property string boardName: ""
    property string linkedBoardId: ""
    readonly property SprintPlanningController controller: planning
    property string completing: ""

    objectName: "sprintPlanningScreen"
    title: planning.title
    background: Rectangle {
        color: Theme.background
    }

    SprintPlanningController {
        id: planning
        spaceId: screen.spaceId
        boardId: screen.boardId
        linkedBoardId: screen.linkedBoardId
    }

    function openItem(itemId: string) {
        Navigation.pushPage(Qt.resolvedUrl("SprintItemEditorScreen.qml"), {
                                "model": planning.model,
                                "itemId": itemId
                            });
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
        objectName: "sprintNoSpace"
        anchors.centerIn: parent
        visible: !planning.spaceFound
        text: I18n.t("Space nicht gefunden")
        textFormat: Text.PlainText
        color: Theme.textPrimary
        font.pixelSize: Theme.textBody
    }

    Flickable {
        anchors.fill: parent
        visible: planning.spaceFound
        contentHeight: body.implicitHeight + 2 * Theme.spacingMedium
        clip: true

        Column {
            id: body
            x: Theme.spacingMedium
            y: Theme.spacingMedium
            width: parent.width - 2 * Theme.spacingMedium
            spacing: Theme.spacingSmall

            Label {
                text: I18n.t("Backlog")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.bold: true
            }
            RowLayout {
                width: parent.width
                TextField {
                    id: newItem
                    objectName: "sprintNewItem"
                    Layout.fillWidth: true
                    placeholderText: I18n.t("Neues Item")
                    onAccepted: addButton.clicked()
                }
                Button {
                    id: addButton
                    objectName: "sprintAddItem"
                    enabled: newItem.text.trim().length > 0
                    text: PluginLabels.add()
                    onClicked: {
                        planning.addItem(newItem.text);
                        newItem.text = "";
                    }
                }
            }
            Label {
                visible: planning.cards.length > 0
                text: I18n.t("Aus Kanban übernehmen")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            Flow {
                width: parent.width
                spacing: Theme.spacingSmall
                Repeater {
                    model: planning.cards
                    delegate: Button {
                        id: cardButton
                        required property var modelData
                        objectName: "sprintImport_" + cardButton.modelData.id
                        flat: true
                        text: "+ " + cardButton.modelData.title
                        onClicked: planning.importCard(cardButton.modelData.id)
                    }
                }
            }
            Repeater {
                model: planning.backlog
                delegate: ItemDelegate {
                    id: item
                    required property string key
                    required property string title
                    required property string subtitle
                    required property color colour
                    objectName: "sprintItem_" + item.key
                    width: body.width
                    onClicked: screen.openItem(item.key)
                    background: Rectangle {
                        color: Theme.cardBackground
                        radius: Theme.radiusSmall
                    }
                    contentItem: RowLayout {
                        spacing: Theme.spacingMedium
                        Rectangle {
                            Layout.preferredWidth: Theme.spacingSmall
                            Layout.fillHeight: true
                            radius: width / 2
                            color: item.colour
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label {
                                Layout.fillWidth: true
                                text: item.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Theme.textPrimary
                                font.pixelSize: Theme.textBody
                            }
                            Label {
                                Layout.fillWidth: true
                                text: item.subtitle
                                textFormat: Text.PlainText
                                color: Theme.textSecondary
                                font.pixelSize: Theme.textSmall
                            }
                        }
                    }
                }
            }

            RowLayout {
                width: parent.width
                Label {
                    Layout.fillWidth: true
                    text: "Sprints"
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                    font.bold: true
                }
                Button {
                    objectName: "sprintCreateSprint"
                    visible: planning.canManage
                    text: I18n.t("Sprint erstellen")
                    onClicked: sprintDialog.open()
                }
            }
            Repeater {
                model: planning.sprints
                delegate: SprintCard {
                    width: body.width
                    canManage: planning.canManage
                    onOpenItem: itemId => screen.openItem(itemId)
                    onStart: planning.startSprint(key)
                    onComplete: screen.completing = key
                    onRemove: planning.deleteSprint(key)
                }
            }
        }
    }

    CreateSprintDialog {
        id: sprintDialog
        onCreate: (name, goal, start, end) => planning.createSprint(name, goal, start, end)
    }

    Dialog {
        objectName: "sprintCompleteDialog"
        visible: screen.completing !== ""
        modal: true
        closePolicy: Popup.NoAutoClose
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
                objectName: "sprintCompleteCancel"
                flat: true
                text: PluginLabels.cancel()
                onClicked: screen.completing = ""
            }
            Button {
                objectName: "sprintCompleteConfirm"
                flat: true
                text: I18n.t("Sprint abschließen")
                onClicked: {
                    planning.completeSprint(screen.completing);
                    screen.completing = "";
                }
            }
        }
    }
}
