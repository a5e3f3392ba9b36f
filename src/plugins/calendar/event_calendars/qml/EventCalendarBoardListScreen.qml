pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Calendar
import Vynora.Elements
import Vynora.Help
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// The event calendars of a space: one card per board with its place and its number of events.
// Members of level 50 in the space create, move and delete boards; a card opens the board.
Page {
    id: screen

    required property string spaceId
    readonly property EventCalendarBoardListController controller: boardList

    objectName: "eventCalendarListScreen"
    title: boardList.text("Veranstaltungen")
    background: Rectangle {
        color: Theme.background
    }

    EventCalendarBoardListController {
        id: boardList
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
                objectName: "eventCalendarListHelp"
                topic: "event_calendar"
            }
        }
    }

    BusyIndicator {
        objectName: "eventCalendarListLoading"
        anchors.centerIn: parent
        running: boardList.loading
        visible: boardList.loading
    }

    Column {
        objectName: "eventCalendarListEmpty"
        anchors.centerIn: parent
        visible: !boardList.loading && boardList.boards.count === 0
        spacing: Theme.spacingMedium
        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            // event
            codePoint: 0xE878
            color: Theme.textSecondary
            font.pixelSize: Theme.iconHuge
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: boardList.text("Noch keine Veranstaltungskalender")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
        Button {
            objectName: "eventCalendarEmptyCreate"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: boardList.mayManage
            text: boardList.text("Veranstaltungskalender erstellen")
            onClicked: createDialog.open()
        }
    }

    ListView {
        id: boardCards
        objectName: "eventCalendarBoards"
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        visible: !boardList.loading && boardList.boards.count > 0
        spacing: Theme.spacingSmall
        model: boardList.boards
        clip: true
        delegate: ItemDelegate {
            id: boardCard
            required property string key
            required property string name
            required property string subtitle
            objectName: "eventCalendarBoard_" + boardCard.key
            width: boardCards.width
            onClicked: Navigation.pushPage(Qt.resolvedUrl("EventCalendarBoardScreen.qml"), {
                                               "spaceId": screen.spaceId,
                                               "boardId": boardCard.key,
                                               "boardName": boardCard.name
                                           })
            background: Rectangle {
                color: Theme.cardBackground
                radius: Theme.radiusSmall
            }
            contentItem: RowLayout {
                spacing: Theme.spacingMedium
                MaterialIcon {
                    // event
                    codePoint: 0xE878
                    color: Theme.primary
                    font.pixelSize: Theme.iconMedium
                }
                Column {
                    Layout.fillWidth: true
                    Label {
                        width: parent.width
                        text: boardCard.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    Label {
                        objectName: "eventCalendarBoardSubtitle_" + boardCard.key
                        width: parent.width
                        text: boardCard.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                ToolButton {
                    objectName: "eventCalendarMove_" + boardCard.key
                    visible: boardList.mayManage
                    ToolTip.visible: hovered
                    ToolTip.text: "Verschieben"
                    onClicked: boardList.askMove(boardCard.key)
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
                    objectName: "eventCalendarDelete_" + boardCard.key
                    visible: boardList.mayManage
                    onClicked: boardList.askDelete(boardCard.key)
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
                    visible: !boardList.mayManage
                    // chevron_right
                    codePoint: 0xE5CC
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconMedium
                }
            }
        }
    }

    RoundButton {
        objectName: "eventCalendarAddBoard"
        visible: boardList.mayManage && !boardList.loading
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

    EventCalendarCreateDialog {
        id: createDialog
        boardList: boardList
    }

    Dialog {
        objectName: "eventCalendarDeleteDialog"
        visible: boardList.question === "delete"
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge)
        title: PluginLabels.remove()
        standardButtons: Dialog.NoButton

        Label {
            width: parent.width
            text: boardList.askedName + "?"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
        }

        footer: DialogButtonBox {
            Button {
                objectName: "eventCalendarDeleteCancel"
                flat: true
                text: PluginLabels.cancel()
                onClicked: boardList.dismiss()
            }
            Button {
                objectName: "eventCalendarDeleteConfirm"
                flat: true
                text: PluginLabels.remove()
                palette.buttonText: Theme.error
                onClicked: boardList.confirmDelete()
            }
        }
    }

    BoardPlaceDialog {
        objectName: "eventCalendarPlaceDialog"
        shown: boardList.question === "move"
        heading: "Kalender verschieben"
        subtitle: I18n.t("Die Einträge ziehen mit um.")
        empty: boardList.placeEmpty
        rows: boardList.placeRows
        onChosen: placeId => boardList.moveTo(placeId)
        onCancelled: boardList.dismiss()
    }
}
