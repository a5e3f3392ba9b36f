pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Club
import Vynora.Elements
import Vynora.Help
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// The inventories of a space: a card per inventory with its place and counts; managers create,
// move and delete them. A card opens the inventory. Names are plain text.
Page {
    id: screen

    required property string spaceId
    readonly property InventoryBoardListController controller: lists

    objectName: "inventoryBoardListScreen"
    title: lists.text("Inventar")
    background: Rectangle {
        color: Theme.background
    }

    InventoryBoardListController {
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
                objectName: "inventoryListHelp"
                topic: "inventory"
            }
        }
    }

    BusyIndicator {
        objectName: "inventoryListLoading"
        anchors.centerIn: parent
        running: lists.loading
        visible: lists.loading
    }

    ColumnLayout {
        objectName: "inventoryListEmpty"
        anchors.centerIn: parent
        visible: !lists.loading && lists.boards.count === 0
        spacing: Theme.spacingMedium
        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            // inventory_2
            codePoint: 0xE1A1
            color: Theme.textSecondary
            font.pixelSize: Theme.iconHuge
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: lists.text("Noch keine Inventare")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
        Button {
            objectName: "inventoryEmptyCreate"
            Layout.alignment: Qt.AlignHCenter
            visible: lists.mayManage
            text: lists.text("Inventar erstellen")
            onClicked: createDialog.open()
        }
    }

    ListView {
        id: cards
        objectName: "inventoryBoards"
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
            objectName: "inventoryBoard_" + card.key
            width: cards.width
            onClicked: Navigation.pushPage(Qt.resolvedUrl("InventoryScreen.qml"), {
                                               "spaceId": screen.spaceId,
                                               "boardId": card.key,
                                               "boardName": card.name
                                           })
            background: Rectangle {
                color: Theme.cardBackground
                radius: Theme.radiusSmall
            }
            contentItem: RowLayout {
                spacing: Theme.spacingMedium
                MaterialIcon {
                    // inventory_2
                    codePoint: 0xE1A1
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
                        objectName: "inventoryBoardSubtitle_" + card.key
                        Layout.fillWidth: true
                        text: card.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                ToolButton {
                    objectName: "inventoryMove_" + card.key
                    visible: lists.mayManage
                    ToolTip.visible: hovered
                    ToolTip.text: "Verschieben"
                    onClicked: lists.askMove(card.key)
                    contentItem: MaterialIcon {
                        // drive_file_move
                        codePoint: 0xE675
                        font.pixelSize: Theme.iconSmall
                        color: Theme.textSecondary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                ToolButton {
                    objectName: "inventoryDelete_" + card.key
                    visible: lists.mayManage
                    onClicked: lists.askDelete(card.key)
                    contentItem: MaterialIcon {
                        // delete_outline
                        codePoint: 0xE92E
                        font.pixelSize: Theme.iconSmall
                        color: Theme.error
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                MaterialIcon {
                    visible: !lists.mayManage
                    // chevron_right
                    codePoint: 0xE5CC
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconMedium
                }
            }
        }
    }

    RoundButton {
        objectName: "inventoryAddBoard"
        visible: lists.mayManage && !lists.loading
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

    InventoryCreateDialog {
        id: createDialog
        lists: lists
    }

    Dialog {
        objectName: "inventoryDeleteDialog"
        visible: lists.question === "delete"
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge)
        title: lists.text("Löschen")
        standardButtons: Dialog.NoButton

        Label {
            anchors.left: parent.left
            anchors.right: parent.right
            text: lists.askedName + "?"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
        }

        footer: DialogButtonBox {
            Button {
                objectName: "inventoryDeleteCancel"
                flat: true
                text: lists.text("Abbrechen")
                onClicked: lists.dismiss()
            }
            Button {
                objectName: "inventoryDeleteConfirm"
                flat: true
                text: lists.text("Löschen")
                palette.buttonText: Theme.error
                onClicked: lists.confirmDelete()
            }
        }
    }

    BoardPlaceDialog {
        shown: lists.question === "move"
        heading: "Inventar verschieben"
        subtitle: I18n.t("Die Einträge ziehen mit um.")
        empty: lists.placeEmpty
        rows: lists.placeRows
        onChosen: placeId => lists.moveTo(placeId)
        onCancelled: lists.dismiss()
    }
}
