pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Kanban
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// One column of the personal board: the dot, name and count with its menu, the cards, and "Karte
// hinzufügen". A card dragged from another column tints and borders it in its colour; there is no
// placeholder.
Rectangle {
    id: lane

    required property PersonalKanbanController board
    required property string key
    required property string name
    required property color colour
    required property int count
    required property var cards
    property bool hovered: false

    signal cardOpened(string cardId)
    signal addCardAsked
    signal deleteAsked
    signal dragBegan(string cardId, string title, string description, var labels, Item source, real x, real y)
    signal dragMoved(Item source, real x, real y)
    signal dragFinished

    objectName: "personalKanbanColumn_" + lane.key
    width: 260
    radius: Theme.radiusSmall
    color: lane.hovered ? Qt.alpha(lane.colour, 0.08) : Theme.surface
    border.width: lane.hovered ? 2 : 1
    border.color: lane.hovered ? lane.colour : Theme.divider

    DropArea {
        anchors.fill: parent
        keys: ["personalKanbanCard"]
        onEntered: drag => {
            drag.accepted = lane.board.accepts(drag.source.cardId, lane.key);
            lane.hovered = drag.accepted;
        }
        onExited: lane.hovered = false
        onDropped: drop => {
            lane.hovered = false;
            if (lane.board.accepts(drop.source.cardId, lane.key)) {
                lane.board.dropCard(drop.source.cardId, lane.key);
                drop.accept();
            }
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
                implicitWidth: Theme.iconTiny
                implicitHeight: Theme.iconTiny
                radius: height / 2
                color: lane.colour
            }
            Label {
                Layout.fillWidth: true
                text: lane.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.bold: true
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
            Label {
                objectName: "personalKanbanCount_" + lane.key
                text: lane.count
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            ToolButton {
                objectName: "personalKanbanColumnMenu_" + lane.key
                onClicked: laneMenu.open()
                contentItem: MaterialIcon {
                    // more_vert
                    codePoint: 0xE5D4
                    font.pixelSize: Theme.iconSmall
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                Menu {
                    id: laneMenu
                    MenuItem {
                        objectName: "personalKanbanColumnDelete_" + lane.key
                        text: PluginLabels.remove()
                        onTriggered: lane.deleteAsked()
                    }
                }
            }
        }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: cardList.height
            interactive: lane.board.draggedCardId === ""
            clip: true

            Column {
                id: cardList
                width: parent.width
                spacing: Theme.spacingSmall

                Repeater {
                    model: lane.cards
                    delegate: PersonalKanbanCardTile {
                        id: card
                        required property var modelData
                        objectName: "personalKanbanCard_" + card.modelData.id
                        width: cardList.width
                        title: card.modelData.title
                        description: card.modelData.description
                        labels: card.modelData.labels
                        opacity: lane.board.draggedCardId === card.modelData.id ? 0.3 : 1
                        Behavior on opacity {
                            NumberAnimation {
                                duration: 150
                            }
                        }
                        onOpened: lane.cardOpened(card.modelData.id)
                        onDragBegan: (source, x, y) => lane.dragBegan(card.modelData.id, card.modelData.title,
                                                                      card.modelData.description, card.modelData.labels,
                                                                      source, x, y)
                        onDragMoved: (source, x, y) => lane.dragMoved(source, x, y)
                        onDragFinished: lane.dragFinished()
                    }
                }
            }
        }

        ItemDelegate {
            objectName: "personalKanbanAddCard_" + lane.key
            Layout.fillWidth: true
            onClicked: lane.addCardAsked()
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
