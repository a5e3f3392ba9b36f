import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Home
import Vynora.PluginViews

// The chats tab: the favourites rail beside the requests inbox and the chat list with its
// loading and empty states.
// Arrow keys move the current row, Enter opens it, the menu key opens its mute sheet and Delete
// asks to leave it.
Page {
    id: page

    required property HomeController home
    // The room shown beside the list in the two-pane layout.
    property string selectedRoomId: ""
    // The row whose swipe waits for the answer to the leave question.
    property ChatListTile swipedTile: null

    readonly property var texts: home.texts

    objectName: "chatsPage"
    background: Rectangle {
        color: Theme.background
    }

    function openCurrent() {
        if (list.currentItem)
            page.home.openRow((list.currentItem as ChatListTile).roomId);
    }

    ChatRowActions {
        id: actions
        onLeaveAnswered: (roomId, left) => {
            if (!left && page.swipedTile && page.swipedTile.roomId === roomId)
                page.swipedTile.swipe.close();
            page.swipedTile = null;
        }
    }

    ContactRequestInboxController {
        id: requests
    }

    // The favourite personal tools at the left edge; hidden while there are none.
    FavoritesRail {
        id: rail
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: implicitWidth
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: rail.visible ? rail.width : 0
        spacing: 0

        ContactRequestInbox {
            Layout.fillWidth: true
            controller: requests
        }

        ListView {
            id: list
            objectName: "chatList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            focus: true
            activeFocusOnTab: true
            keyNavigationEnabled: true
            boundsBehavior: Flickable.StopAtBounds
            model: page.home.chatList
            // Rows shown and a screen's worth around them: no row is built for the whole list.
            reuseItems: true
            ScrollBar.vertical: ScrollBar {}

            delegate: ChatListTile {
                id: tile
                selected: tile.roomId === page.selectedRoomId // qmllint disable unqualified
                current: ListView.isCurrentItem && list.activeFocus // qmllint disable unqualified
                onActivated: roomId => {
                    list.currentIndex = tile.index; // qmllint disable unqualified
                    page.home.openRow(roomId); // qmllint disable unqualified
                }
                onMuteSheetAsked: roomId => {
                    list.currentIndex = tile.index; // qmllint disable unqualified
                    actions.openMuteSheet(roomId); // qmllint disable unqualified
                }
                onLeaveAsked: roomId => {
                    page.swipedTile = tile; // qmllint disable unqualified
                    actions.askLeave(roomId); // qmllint disable unqualified
                }
                // A reused delegate shows another room: it starts in place.
                ListView.onPooled: tile.swipe.close()
                ListView.onReused: tile.swipe.close()

                Connections {
                    target: actions // qmllint disable unqualified
                    function onLeaveFailed(roomId: string) {
                        if (roomId === tile.roomId) // qmllint disable unqualified
                            tile.swipe.close(); // qmllint disable unqualified
                    }
                }

                Rectangle {
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.homeDividerIndent
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 1
                    color: Theme.textFaint
                }
            }

            Keys.onReturnPressed: page.openCurrent()
            Keys.onEnterPressed: page.openCurrent()
            Keys.onDeletePressed: {
                if (list.currentItem)
                    actions.askLeave((list.currentItem as ChatListTile).roomId);
            }
            Keys.onMenuPressed: {
                if (list.currentItem)
                    actions.openMuteSheet((list.currentItem as ChatListTile).roomId);
            }

            ColumnLayout {
                objectName: "chatsLoading"
                anchors.centerIn: parent
                width: Math.min(Theme.readableWidth, parent.width - 2 * Theme.spacingLarge)
                visible: page.home.loading
                spacing: Theme.spacingMedium

                BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter // qmllint disable type
                    running: parent.visible
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: page.texts.loadingTitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textLarge
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: page.texts.loadingText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textBody
                }
            }

            ColumnLayout {
                objectName: "chatsEmpty"
                anchors.centerIn: parent
                width: Math.min(Theme.readableWidth, parent.width - 2 * Theme.spacingLarge)
                visible: page.home.empty
                spacing: Theme.spacingMedium

                MaterialIcon {
                    Layout.alignment: Qt.AlignHCenter // qmllint disable type
                    // chat_bubble_outline
                    codePoint: 0xE0CB
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconHuge
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: page.texts.emptyTitle
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textLarge
                    font.weight: Font.Bold
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: page.texts.emptyText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textBody
                }
            }
        }
    }

    // Each closed question hands the keys back to the list.
    MuteSheet {
        actions: actions
        onClosed: list.forceActiveFocus()
    }

    Dialog {
        id: leaveDialog
        objectName: "leaveDialog"
        parent: Overlay.overlay
        x: (parent.width - width) / 2
        y: (parent.height - height) / 2
        width: Math.min(Theme.dialogWidth, parent.width - 2 * Theme.spacingLarge)
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        title: page.texts.leaveTitle
        // Closed without an answer: the row stays.
        onClosed: {
            actions.answerLeave(false);
            list.forceActiveFocus();
        }

        readonly property bool asked: actions.leaveAsked
        onAskedChanged: {
            if (asked)
                open();
            else
                close();
        }

        contentItem: ColumnLayout {
            Label {
                objectName: "leaveText"
                Layout.fillWidth: true
                text: page.texts.leaveText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
        }

        footer: DialogButtonBox {
            Button {
                objectName: "leaveCancel"
                text: page.texts.leaveCancel
                flat: true
                onClicked: actions.answerLeave(false)
            }
            Button {
                objectName: "leaveConfirm"
                text: page.texts.leaveConfirm
                flat: true
                Material.foreground: Theme.error
                onClicked: actions.answerLeave(true)
            }
        }
    }
}
