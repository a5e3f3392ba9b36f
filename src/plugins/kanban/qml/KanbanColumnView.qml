pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material as M
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Kanban
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// One column of the board: its header with the count (and the managers' menu), its cards and
// "Karte hinzufügen". It takes a dragged card from another column only; while such a card hovers
// it is tinted in its colour and shows where the card lands.
Rectangle {
    id: column

    required property KanbanBoardController board
    required property string key
    required property string name
    required property color colour
    required property int count
    required property var cards
    property bool hovered: false

    // What the board does for the column: open a card, its dialogs, the drag of a card.
    signal cardOpened(string cardId)
    signal addCardAsked
    signal deleteAsked
    signal dragStarted(Item tile, string cardId, string title, var labels)
    signal dragMoved(Item item, real x, real y)
    signal dragEnded

    objectName: "kanbanColumn_" + column.key
    width: 260
    radius: Theme.radiusSmall
    color: column.hovered ? Qt.alpha(column.colour, 0.08) : Theme.surface
    border.width: column.hovered ? 2 : 1
    border.color: column.hovered ? column.colour : Qt.alpha(Theme.divider, 0.5)

    DropArea {
        objectName: "kanbanColumnDrop_" + column.key
        anchors.fill: parent
        keys: ["kanbanCard"]
        onEntered: drag => {
            if (!column.board.accepts(drag.source.cardId, column.key)) {
                drag.accepted = false;
                return;
            }
            column.hovered = true;
        }
        onExited: column.hovered = false
        onDropped: drop => {
            column.hovered = false;
            if (!column.board.accepts(drop.source.cardId, column.key))
                return;
            column.board.dropCard(drop.source.cardId, column.key);
            drop.accept();
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingSmall
        spacing: Theme.spacingSmall

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall
            Rectangle {
                width: Theme.iconTiny
                height: Theme.iconTiny
                radius: height / 2
                color: column.colour
            }
            Label {
                objectName: "kanbanColumnName_" + column.key
                Layout.fillWidth: true
                text: column.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.bold: true
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
            Label {
                objectName: "kanbanColumnCount_" + column.key
                text: column.count
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            ToolButton {
                objectName: "kanbanColumnMenu_" + column.key
                visible: column.board.canManage
                onClicked: menu.open()
                contentItem: MaterialIcon {
                    // more_vert
                    codePoint: 0xE5D4
                    font.pixelSize: Theme.iconSmall
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                Menu {
                    id: menu
                    MenuItem {
                        objectName: "kanbanColumnDelete_" + column.key
                        text: PluginLabels.remove()
                        M.Material.foreground: Theme.error
                        onTriggered: column.deleteAsked()
                    }
                }
            }
        }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: list.height
            interactive: column.board.draggedCardId === ""
            clip: true

            Column {
                id: list
                width: parent.width
                spacing: Theme.spacingSmall

                Repeater {
                    model: column.cards
                    delegate: KanbanCardTile {
                        id: tile
                        required property var modelData
                        objectName: "kanbanCard_" + tile.modelData.id
                        width: list.width
                        title: tile.modelData.title
                        labels: tile.modelData.labels
                        estimate: tile.modelData.estimate
                        due: tile.modelData.due
                        opacity: column.board.draggedCardId === tile.modelData.id ? 0.3 : 1
                        Behavior on opacity {
                            NumberAnimation {
                                duration: 150
                            }
                        }

                        MouseArea {
                            id: press
                            anchors.fill: parent
                            pressAndHoldInterval: 500
                            preventStealing: press.dragging
                            onClicked: {
                                if (column.board.draggedCardId === "")
                                    column.cardOpened(tile.modelData.id);
                            }
                            property bool dragging: false
                            onPressAndHold: mouse => {
                                press.dragging = true;
                                column.dragStarted(tile, tile.modelData.id, tile.modelData.title,
                                                   tile.modelData.labels);
                                column.dragMoved(press, mouse.x, mouse.y);
                            }
                            onPositionChanged: mouse => {
                                if (press.dragging)
                                    column.dragMoved(press, mouse.x, mouse.y);
                            }
                            onReleased: {
                                if (press.dragging) {
                                    press.dragging = false;
                                    column.dragEnded();
                                }
                            }
                            onCanceled: {
                                if (press.dragging) {
                                    press.dragging = false;
                                    column.dragEnded();
                                }
                            }
                        }
                    }
                }

                Rectangle {
                    objectName: "kanbanDropPlaceholder_" + column.key
                    visible: column.hovered
                    width: list.width
                    height: 60
                    radius: Theme.radiusSmall
                    color: Qt.alpha(column.colour, 0.1)
                    border.width: 1.5
                    border.color: column.colour
                    MaterialIcon {
                        anchors.centerIn: parent
                        // add
                        codePoint: 0xE145
                        color: column.colour
                        font.pixelSize: Theme.iconMedium
                    }
                }
            }
        }

        ItemDelegate {
            objectName: "kanbanAddCard_" + column.key
            Layout.fillWidth: true
            onClicked: column.addCardAsked()
            contentItem: RowLayout {
                spacing: Theme.spacingSmall
                MaterialIcon {
                    // add
                    codePoint: 0xE145
                    color: Theme.primary
                    font.pixelSize: Theme.iconSmall
                }
                Label {
                    Layout.fillWidth: true
                    text: I18n.t("Karte hinzufügen")
                    textFormat: Text.PlainText
                    color: Theme.primary
                    font.pixelSize: Theme.textSmall
                }
            }
        }
    }
}
