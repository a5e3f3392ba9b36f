pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Plugins
import Vynora.Shared
import Vynora.Sprint
import Vynora.Ui

// One sprint planning in two tabs: the backlog (new items, the linked board's cards to import, an
// item into a sprint) and the sprints with their figures and steps. Every item opens the editor,
// which shares the planning's model.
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
            ToolButton {
                objectName: "sprintTimeline"
                visible: planning.spaceFound && planning.model !== null
                // Hidden with its page: the pointer stays where the button opened the next one.
                ToolTip.visible: hovered && screen.visible
                ToolTip.text: I18n.t("Zeitleiste")
                onClicked: Navigation.pushPage(Qt.resolvedUrl("SprintTimelineScreen.qml"), {
                                                   "model": planning.model
                                               })
                contentItem: MaterialIcon {
                    // timeline
                    codePoint: 0xE922
                    font.pixelSize: Theme.iconSmall
                    color: Theme.appBarForeground
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            HelpButton {
                objectName: "sprintHelp"
                topic: "sprint"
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

    ColumnLayout {
        anchors.fill: parent
        visible: planning.spaceFound
        spacing: 0

        TabBar {
            id: tabs
            Layout.fillWidth: true
            TabButton {
                objectName: "sprintBacklogTabButton"
                text: planning.backlogTab
            }
            TabButton {
                objectName: "sprintSprintsTabButton"
                text: planning.sprintsTab
            }
        }
        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex

            SprintBacklogTab {
                objectName: "sprintBacklogPage"
                planning: screen.controller
                onOpenItem: itemId => screen.openItem(itemId)
            }
            SprintListTab {
                objectName: "sprintListPage"
                planning: screen.controller
                onOpenItem: itemId => screen.openItem(itemId)
                onOpenSprint: sprintId => Navigation.pushPage(Qt.resolvedUrl("SprintDetailScreen.qml"), {
                                                                  "model": planning.model,
                                                                  "sprintId": sprintId
                                                              })
                onCompleteSprint: sprintId => screen.completing = sprintId
            }
        }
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
