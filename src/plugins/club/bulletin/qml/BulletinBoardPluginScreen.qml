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

// The bulletin boards of a home room: one card per board with its place, post count and unread
// badge; managers create, move and delete boards. A card opens the board. Names are plain text.
Page {
    id: screen

    required property string spaceId
    readonly property BulletinBoardListController controller: lists

    objectName: "bulletinBoardPluginScreen"
    title: lists.text("Schwarzes Brett")
    background: Rectangle {
        color: Theme.background
    }

    BulletinBoardListController {
        id: lists
        spaceId: screen.spaceId
        onCreated: createDialog.close()
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
            HelpButton {
                objectName: "bulletinListHelp"
                topic: "bulletin_board"
            }
        }
    }

    BusyIndicator {
        objectName: "bulletinListLoading"
        anchors.centerIn: parent
        running: lists.loading
        visible: lists.loading
    }

    ColumnLayout {
        objectName: "bulletinListEmpty"
        anchors.centerIn: parent
        visible: !lists.loading && lists.boards.count === 0
        spacing: Theme.spacingMedium
        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            // campaign
            codePoint: 0xEF49
            color: Theme.textSecondary
            font.pixelSize: Theme.iconHuge
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: lists.text("Noch keine Schwarzen Bretter")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
        Button {
            objectName: "bulletinEmptyCreate"
            Layout.alignment: Qt.AlignHCenter
            visible: lists.mayManage
            text: lists.text("Schwarzes Brett erstellen")
            onClicked: createDialog.open()
        }
    }

    ListView {
        id: cards
        objectName: "bulletinBoards"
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
            required property int unread
            objectName: "bulletinBoard_" + card.key
            width: cards.width
            onClicked: Navigation.pushPage(Qt.resolvedUrl("BulletinBoardScreen.qml"), {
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
                        objectName: "bulletinBoardSubtitle_" + card.key
                        Layout.fillWidth: true
                        text: card.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                Label {
                    objectName: "bulletinUnread_" + card.key
                    visible: card.unread > 0
                    leftPadding: Theme.spacingSmall
                    rightPadding: Theme.spacingSmall
                    text: card.unread
                    color: Theme.onBadge
                    font.pixelSize: Theme.textSmall
                    background: Rectangle {
                        radius: height / 2
                        color: Theme.error
                    }
                }
                ToolButton {
                    objectName: "bulletinMove_" + card.key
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
                    objectName: "bulletinDelete_" + card.key
                    visible: lists.mayManage
                    onClicked: lists.askDelete(card.key)
                    contentItem: MaterialIcon {
                        // delete_outline
                        codePoint: 0xE92E
                        font.pixelSize: Theme.iconSmall
                        color: Theme.textSecondary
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
        objectName: "bulletinAddBoard"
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

    BulletinCreateDialog {
        id: createDialog
        controller: lists
    }

    Dialog {
        id: deleteQuestion
        objectName: "bulletinDeleteDialog"
        visible: lists.question === "delete"
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge)
        title: lists.text("Löschen")
        standardButtons: Dialog.NoButton

        ColumnLayout {
            anchors.fill: parent
            Label {
                Layout.fillWidth: true
                text: lists.askedName + "?"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
        }

        footer: DialogButtonBox {
            Button {
                objectName: "bulletinDeleteCancel"
                flat: true
                text: lists.text("Abbrechen")
                onClicked: lists.dismiss()
            }
            Button {
                objectName: "bulletinDeleteConfirm"
                flat: true
                text: lists.text("Löschen")
                palette.buttonText: Theme.error
                onClicked: lists.confirmDelete()
            }
        }
    }

    BoardPlaceDialog {
        shown: lists.question === "move"
        heading: "Schwarzes Brett verschieben"
        subtitle: I18n.t("Die Einträge ziehen mit um.")
        empty: lists.placeEmpty
        rows: lists.placeRows
        onChosen: placeId => lists.moveTo(placeId)
        onCancelled: lists.dismiss()
    }
}
