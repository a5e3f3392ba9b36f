pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Kanban
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// One kanban board: its columns side by side, each with its cards. A card held for half a second
// is dragged to another column; a tap opens it in the editor, whose close reloads the board.
// Managers add and delete columns and keep the labels.
Page {
    id: screen

    required property string spaceId
    required property string boardId
    property string boardName: ""
    readonly property KanbanBoardController controller: board
    property string askedColumn: ""
    property string askedColumnName: ""
    property string cardColumn: ""

    objectName: "kanbanBoardScreen"
    title: "Kanban"
    background: Rectangle {
        color: Theme.background
    }

    KanbanBoardController {
        id: board
        spaceId: screen.spaceId
        boardId: screen.boardId
        onCardAdded: cardDialog.close()
        onColumnAdded: columnDialog.close()
    }

    // The editor reloads the board when it closes.
    function openCard(cardId: string) {
        Navigation.pushPage(Qt.resolvedUrl("KanbanCardEditor.qml"), {
                                "roomId": screen.spaceId,
                                "cardId": cardId,
                                "boardId": screen.boardId,
                                "board": board
                            });
    }
    function addCardTo(columnId: string) {
        screen.cardColumn = columnId;
        cardDialog.open();
    }
    function askDeleteColumn(columnId: string, name: string) {
        screen.askedColumnName = name;
        screen.askedColumn = columnId;
    }
    // The long press of a tile: its copy follows the pointer until it is let go.
    function beginDrag(tile: Item, cardId: string, title: string, labels: var) {
        floating.cardId = cardId;
        floating.title = title;
        floating.labels = labels;
        board.draggedCardId = cardId;
        floating.Drag.active = true;
    }
    // The copy's centre under the pointer (a point of `item`).
    function moveDrag(item: Item, x: real, y: real) {
        const at = item.mapToItem(dragLayer, x, y);
        floating.x = at.x - floating.width / 2;
        floating.y = at.y - floating.height / 2;
    }
    function endDrag() {
        if (floating.Drag.active)
            floating.Drag.drop();
        floating.Drag.active = false;
        board.draggedCardId = "";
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
                objectName: "kanbanWorkload"
                ToolTip.visible: hovered
                ToolTip.text: I18n.t("Auslastung")
                onClicked: board.openWorkload()
                contentItem: MaterialIcon {
                    // insights
                    codePoint: 0xF092
                    font.pixelSize: Theme.iconMedium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            ToolButton {
                objectName: "kanbanManageLabels"
                visible: board.canManage && board.problem === ""
                ToolTip.visible: hovered
                ToolTip.text: I18n.t("Labels verwalten")
                onClicked: labelSheet.open()
                contentItem: MaterialIcon {
                    // label
                    codePoint: 0xE892
                    font.pixelSize: Theme.iconMedium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            ToolButton {
                objectName: "kanbanAddColumn"
                visible: board.canManage && board.problem === ""
                ToolTip.visible: hovered
                ToolTip.text: I18n.t("Spalte hinzufügen")
                onClicked: columnDialog.open()
                contentItem: MaterialIcon {
                    // add_box
                    codePoint: 0xE146
                    font.pixelSize: Theme.iconMedium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            ToolButton {
                objectName: "kanbanRefresh"
                onClicked: board.reload()
                contentItem: MaterialIcon {
                    // refresh
                    codePoint: 0xE5D5
                    font.pixelSize: Theme.iconMedium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    BusyIndicator {
        objectName: "kanbanBoardLoading"
        anchors.centerIn: parent
        running: board.loading
        visible: board.loading
    }

    Label {
        objectName: "kanbanBoardProblem"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacingLarge
        visible: !board.loading && board.problem !== ""
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: board.problem
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }

    KanbanEmptyBoardView {
        anchors.centerIn: parent
        visible: !board.loading && board.problem === "" && board.columns.count === 0
        manager: board.canManage
        onCreateColumn: columnDialog.open()
    }

    Flickable {
        id: lanes
        objectName: "kanbanColumns"
        anchors.fill: parent
        visible: !board.loading && board.problem === "" && board.columns.count > 0
        contentWidth: row.width + 2 * Theme.spacingMedium
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        interactive: board.draggedCardId === ""
        clip: true

        Row {
            id: row
            x: Theme.spacingMedium
            y: Theme.spacingMedium
            height: lanes.height - 2 * Theme.spacingMedium
            spacing: Theme.spacingMedium
            readonly property KanbanBoardController boardModel: board

            Repeater {
                model: board.columns
                delegate: KanbanColumnView {
                    id: lane
                    board: row.boardModel
                    height: row.height
                    onCardOpened: cardId => screen.openCard(cardId)
                    onAddCardAsked: screen.addCardTo(lane.key)
                    onDeleteAsked: screen.askDeleteColumn(lane.key, lane.name)
                    onDragStarted: (tile, cardId, title, labels) => screen.beginDrag(tile, cardId, title, labels)
                    onDragMoved: (item, x, y) => screen.moveDrag(item, x, y)
                    onDragEnded: screen.endDrag()
                }
            }
        }
    }

    // The dragged copy of a card, above everything while it follows the pointer.
    Item {
        id: dragLayer
        anchors.fill: parent
        z: 10

        KanbanCardTile {
            id: floating
            property string cardId: ""
            objectName: "kanbanDraggedCard"
            width: 240
            dragged: true
            visible: board.draggedCardId !== ""
            Drag.keys: ["kanbanCard"]
            Drag.source: floating
            Drag.hotSpot.x: width / 2
            Drag.hotSpot.y: height / 2
        }
    }

    KanbanCardDialog {
        id: cardDialog
        onCreate: title => board.addCard(screen.cardColumn, title)
    }

    KanbanColumnDialog {
        id: columnDialog
        colours: board.columnColours
        names: board.columnColourNames
        onCreate: (name, colour) => board.addColumn(name, colour)
    }

    KanbanLabelSheet {
        id: labelSheet
        board: screen.controller
    }

    Dialog {
        objectName: "kanbanDeleteColumnDialog"
        visible: screen.askedColumn !== ""
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge)
        title: I18n.t("Spalte löschen")
        standardButtons: Dialog.NoButton

        ColumnLayout {
            width: parent.width
            Label {
                objectName: "kanbanDeleteColumnQuestion"
                Layout.fillWidth: true
                text: I18n.t("Spalte „{name}“ und alle Karten darin löschen?").replace("{name}", screen.askedColumnName)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
        }

        footer: DialogButtonBox {
            Button {
                objectName: "kanbanDeleteColumnCancel"
                flat: true
                text: PluginLabels.cancel()
                onClicked: screen.askedColumn = ""
            }
            Button {
                objectName: "kanbanDeleteColumnConfirm"
                flat: true
                text: PluginLabels.remove()
                palette.buttonText: Theme.error
                onClicked: {
                    board.deleteColumn(screen.askedColumn);
                    screen.askedColumn = "";
                }
            }
        }
    }
}
