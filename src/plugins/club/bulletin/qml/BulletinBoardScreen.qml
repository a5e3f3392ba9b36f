pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Club
import Vynora.Elements
import Vynora.Help
import Vynora.Shared

// One bulletin board: its posts, pinned and most urgent first, unread ones with a bar and a dot
// in their priority's colour. A tap marks a post read; posters open the actions sheet by a tap or
// a long press, swipe a post away and write new ones. Titles, bodies and names are plain text.
Page {
    id: screen

    required property string spaceId
    required property string boardId
    required property string boardName
    readonly property BulletinBoardController controller: board

    objectName: "bulletinBoardScreen"
    title: screen.boardName
    background: Rectangle {
        color: Theme.background
    }

    function colourOf(name: string): color {
        return name === "error" ? Theme.error : name === "orange" ? Theme.warning : Theme.primary;
    }

    BulletinBoardController {
        id: board
        spaceId: screen.spaceId
        boardId: screen.boardId
        onSaved: postDialog.close()
        onSheetChanged: {
            if (board.sheetPost !== "")
                sheet.open();
            else
                sheet.close();
        }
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
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            HelpButton {
                objectName: "bulletinBoardHelp"
                topic: "bulletin_board"
            }
        }
    }

    ColumnLayout {
        objectName: "bulletinNoPosts"
        anchors.centerIn: parent
        visible: board.posts.count === 0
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
            text: board.text("Noch keine Ankündigungen.")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
    }

    ListView {
        id: posts
        objectName: "bulletinPosts"
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        spacing: Theme.spacingSmall
        model: board.posts
        clip: true
        delegate: SwipeDelegate {
            id: card
            required property string key
            required property string title
            required property string body
            required property bool pinned
            required property string badge
            required property string colour
            required property bool unread
            required property string time
            required property string author
            readonly property color accent: screen.colourOf(card.colour)
            objectName: "bulletinPost_" + card.key
            width: posts.width
            swipe.enabled: board.mayPost
            onClicked: board.tap(card.key)
            onPressAndHold: board.press(card.key)
            swipe.right: Rectangle {
                objectName: "bulletinSwipeBackground"
                anchors.fill: parent
                color: Theme.error
                MaterialIcon {
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.spacingLarge
                    anchors.verticalCenter: parent.verticalCenter
                    // delete
                    codePoint: 0xE872
                    color: Theme.onBadge
                    font.pixelSize: Theme.iconMedium
                }
            }
            swipe.onCompleted: {
                swipeQuestion.postId = card.key;
                swipeQuestion.open();
                card.swipe.close();
            }
            background: Rectangle {
                color: Theme.cardBackground
                radius: Theme.radiusSmall
                Rectangle {
                    objectName: "bulletinUnreadBar_" + card.key
                    visible: card.unread
                    width: 4
                    height: parent.height
                    color: card.accent
                }
            }
            contentItem: ColumnLayout {
                spacing: Theme.spacingTiny
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingSmall
                    MaterialIcon {
                        objectName: "bulletinPinned_" + card.key
                        visible: card.pinned
                        // push_pin
                        codePoint: 0xF10D
                        color: Theme.textSecondary
                        font.pixelSize: Theme.iconSmall
                    }
                    Label {
                        objectName: "bulletinBadge_" + card.key
                        visible: card.badge !== ""
                        leftPadding: Theme.spacingTiny
                        rightPadding: Theme.spacingTiny
                        text: card.badge
                        color: card.accent
                        font.pixelSize: Theme.textSmall
                        background: Rectangle {
                            radius: Theme.radiusSmall
                            color: Qt.alpha(card.accent, Theme.errorTintOpacity)
                        }
                    }
                    Rectangle {
                        objectName: "bulletinUnreadDot_" + card.key
                        visible: card.unread
                        implicitWidth: 8
                        implicitHeight: 8
                        radius: width / 2
                        color: Theme.primary
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "bulletinTime_" + card.key
                        text: card.time
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                Label {
                    Layout.fillWidth: true
                    visible: card.title !== ""
                    text: card.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.bold: true
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                }
                Label {
                    Layout.fillWidth: true
                    visible: card.body !== ""
                    text: card.body
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                }
                Label {
                    objectName: "bulletinAuthor_" + card.key
                    Layout.fillWidth: true
                    text: card.author
                    textFormat: Text.PlainText
                    font.italic: true
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
            }
        }
    }

    RoundButton {
        objectName: "bulletinAddPost"
        visible: board.mayPost
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        width: Theme.buttonHeight
        height: Theme.buttonHeight
        highlighted: true
        onClicked: postDialog.open()
        contentItem: MaterialIcon {
            // add
            codePoint: 0xE145
            color: Theme.onBadge
            font.pixelSize: Theme.iconMedium
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    BulletinPostDialog {
        id: postDialog
        controller: board
    }

    Dialog {
        id: swipeQuestion
        property string postId: ""
        objectName: "bulletinSwipeDialog"
        modal: true
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge)
        title: board.text("Löschen")
        standardButtons: Dialog.NoButton

        ColumnLayout {
            anchors.fill: parent
            Label {
                objectName: "bulletinSwipeText"
                Layout.fillWidth: true
                text: board.text("Diese Notiz kann nicht wiederhergestellt werden.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
        }

        footer: DialogButtonBox {
            Button {
                objectName: "bulletinSwipeCancel"
                flat: true
                text: board.text("Abbrechen")
                onClicked: swipeQuestion.close()
            }
            Button {
                objectName: "bulletinSwipeConfirm"
                flat: true
                text: board.text("Löschen")
                palette.buttonText: Theme.error
                onClicked: {
                    swipeQuestion.close();
                    board.swipeDelete(swipeQuestion.postId);
                }
            }
        }
    }

    Drawer {
        id: sheet
        objectName: "bulletinActionsSheet"
        edge: Qt.BottomEdge
        width: screen.width
        height: actions.implicitHeight + Theme.spacingLarge
        onClosed: {
            if (board.sheetPost !== "")
                board.closeSheet();
        }

        ColumnLayout {
            id: actions
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0
            ItemDelegate {
                objectName: "bulletinSheetPin"
                Layout.fillWidth: true
                text: board.sheetPinned ? board.text("Lösen") : board.text("Anheften")
                icon.source: ""
                onClicked: board.togglePinned()
            }
            ItemDelegate {
                objectName: "bulletinSheetDelete"
                Layout.fillWidth: true
                text: board.text("Löschen")
                palette.text: Theme.error
                onClicked: board.deleteFromSheet()
            }
        }
    }
}
