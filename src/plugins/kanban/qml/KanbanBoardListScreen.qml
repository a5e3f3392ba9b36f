pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Kanban
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// The kanban boards of a space: a card per board with its channel or section; managers create
// and delete them. A card opens the board. Names are plain text.
Page {
    id: screen

    required property string spaceId
    readonly property KanbanBoardListController controller: lists
    property string asked: ""
    property string askedName: ""

    objectName: "kanbanBoardListScreen"
    title: I18n.t("Kanban Boards")
    background: Rectangle {
        color: Theme.background
    }

    KanbanBoardListController {
        id: lists
        spaceId: screen.spaceId
        onCreated: createDialog.close()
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
                font.pixelSize: Theme.textTitle
            }
            HelpButton {
                objectName: "kanbanListHelp"
                topic: "kanban"
            }
        }
    }

    BusyIndicator {
        objectName: "kanbanListLoading"
        anchors.centerIn: parent
        running: lists.loading
        visible: lists.loading
    }

    ColumnLayout {
        objectName: "kanbanListEmpty"
        anchors.centerIn: parent
        visible: !lists.loading && lists.boards.count === 0
        spacing: Theme.spacingMedium
        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            // view_kanban
            codePoint: 0xEB7F
            color: Theme.textMuted
            font.pixelSize: Theme.iconHuge
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: I18n.t("Noch keine Boards")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
        Button {
            objectName: "kanbanEmptyCreate"
            Layout.alignment: Qt.AlignHCenter
            visible: lists.canManage
            highlighted: true
            text: I18n.t("Board erstellen")
            onClicked: createDialog.open()
        }
    }

    ListView {
        id: cards
        objectName: "kanbanBoards"
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        visible: !lists.loading && lists.boards.count > 0
        spacing: Theme.spacingSmall
        model: lists.boards
        clip: true
        delegate: ItemDelegate {
            id: card
            required property string key
            required property string name
            required property string subtitle
            objectName: "kanbanBoard_" + card.key
            width: cards.width
            onClicked: Navigation.pushPage(Qt.resolvedUrl("KanbanBoardScreen.qml"), {
                                               "spaceId": screen.spaceId,
                                               "boardId": card.key
                                           })
            background: Rectangle {
                color: Theme.cardBackground
                radius: Theme.radiusSmall
            }
            contentItem: RowLayout {
                spacing: Theme.spacingMedium
                MaterialIcon {
                    // view_kanban
                    codePoint: 0xEB7F
                    color: Theme.primary
                    font.pixelSize: Theme.iconMedium
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label {
                        Layout.fillWidth: true
                        text: card.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    Label {
                        objectName: "kanbanBoardTarget_" + card.key
                        Layout.fillWidth: true
                        text: card.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                ToolButton {
                    objectName: "kanbanBoardDelete_" + card.key
                    visible: lists.canManage
                    onClicked: {
                        screen.asked = card.key;
                        screen.askedName = card.name;
                    }
                    contentItem: MaterialIcon {
                        // delete_outline
                        codePoint: 0xE92E
                        font.pixelSize: Theme.iconSmall
                        color: Theme.error
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
    }

    RoundButton {
        objectName: "kanbanAddBoard"
        visible: lists.canManage && !lists.loading
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        width: Theme.buttonHeight
        height: Theme.buttonHeight
        highlighted: true
        onClicked: createDialog.open()
        contentItem: MaterialIcon {
            // add
            codePoint: 0xE145
            color: Theme.onBadge
            font.pixelSize: Theme.iconMedium
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    CreateKanbanBoardDialog {
        id: createDialog
        lists: lists
    }

    Dialog {
        objectName: "kanbanDeleteBoardDialog"
        visible: screen.asked !== ""
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge)
        title: PluginLabels.remove()
        standardButtons: Dialog.NoButton

        ColumnLayout {
            width: parent.width
            Label {
                Layout.fillWidth: true
                text: screen.askedName + "?"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
        }

        footer: DialogButtonBox {
            Button {
                objectName: "kanbanDeleteBoardCancel"
                flat: true
                text: PluginLabels.cancel()
                onClicked: screen.asked = ""
            }
            Button {
                objectName: "kanbanDeleteBoardConfirm"
                flat: true
                text: PluginLabels.remove()
                palette.buttonText: Theme.error
                onClicked: {
                    lists.remove(screen.asked);
                    screen.asked = "";
                }
            }
        }
    }
}
