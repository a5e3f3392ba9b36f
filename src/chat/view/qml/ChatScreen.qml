import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Ui
import Vynora.Elements
import Vynora.Help
import Vynora.Shared
import Vynora.Chat
import Vynora.Keys

// The page of one open chat, "/chat/:roomId": the header with the chat's name, its calls,
// modules, help and menu, and its lower bar; below it the pinned message, the messages over the
// chat background, the typing line and the composer or the read-only notice. Dropped files are
// sent into the chat. A room the account does not know shows "Chat nicht gefunden".
// The qmllint of Qt 6.4 knows no type for Qt's alignment flags.
Page {
    id: screen

    property string roomId
    readonly property ChatScreenController controller: chat
    // The controller's texts by name; a map's keys are unknown to qmllint.
    readonly property var texts: chat.texts
    // The header's module buttons of a channel: at most two, the rest behind "+" and their count.
    // The app bar's module buttons: the space's modules for this chat, then its own tools.
    readonly property var headerModules: chat.appBarTabs

    objectName: "chatScreen"
    title: chat.found ? chat.title : screen.texts.notFound
    background: Rectangle {
        color: Theme.background
    }

    ChatScreenController {
        id: chat
        roomId: screen.roomId
        // The theme's picture is fetched only while the user's own picture does not cover it.
        themeBackgroundAddress: Theme.chatBackgroundKind === 2 && !chat.hasChatBackgroundImage ? Theme.chatBackgroundImage : ""
    }

    header: ToolBar {
        implicitHeight: headerColumn.implicitHeight

        ColumnLayout {
            id: headerColumn
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                spacing: 0

                ChatHeaderButton {
                    objectName: "chatBack"
                    visible: Navigation.depth > 1
                    // arrow_back
                    codePoint: 0xE5C4
                    onClicked: Navigation.back()
                }
                // The chat's picture and name, tappable to its details.
                Item {
                    objectName: "chatTitleArea"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.leftMargin: Theme.spacingMedium

                    RowLayout {
                        anchors.fill: parent
                        spacing: Theme.spacingMedium

                        UserAvatar {
                            objectName: "chatAvatar"
                            visible: chat.found
                            diameter: Theme.chatHeaderAvatar
                            fontSize: Theme.chatHeaderAvatarText
                            name: chat.title
                            imageUrl: chat.avatarUrl
                            userId: chat.partnerId
                        }
                        Label {
                            objectName: "chatTitle"
                            Layout.fillWidth: !badge.visible
                            text: screen.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.weight: Font.Bold
                            font.pixelSize: Theme.textLarge
                        }
                        VerifiedBadge {
                            id: badge
                            objectName: "chatVerifiedBadge"
                            visible: chat.showVerifiedBadge
                            userId: chat.partnerId
                            size: Theme.chatBadgeSize
                        }
                        Item {
                            visible: badge.visible
                            Layout.fillWidth: true
                        }
                    }
                    TapHandler {
                        enabled: chat.found
                        onTapped: chat.openDetails()
                    }
                }
                ChatHeaderButton {
                    objectName: "audioCallButton"
                    visible: chat.found
                    // call
                    codePoint: 0xE0B0
                    tooltip: screen.texts.audioCall
                    onClicked: chat.startAudioCall()
                }
                ChatHeaderButton {
                    objectName: "videoCallButton"
                    visible: chat.found
                    // videocam
                    codePoint: 0xE04B
                    tooltip: screen.texts.videoCall
                    onClicked: chat.startVideoCall()
                }
                // Only a channel of a space has module buttons; a chat without a space has the
                // modules button and its tools in the lower bar.
                Repeater {
                    model: chat.isChannel ? screen.headerModules.slice(0, 2) : []

                    delegate: ChatHeaderButton {
                        id: headerModule

                        required property var modelData
                        required property int index

                        objectName: "headerModuleButton"
                        codePoint: headerModule.modelData.codePoint
                        tooltip: headerModule.modelData.name
                        iconSize: 22
                        onClicked: screen.controller.openAppBarTab(headerModule.index) // qmllint disable unqualified
                    }
                }
                ToolButton {
                    objectName: "moreHeaderModules"
                    visible: chat.isChannel && screen.headerModules.length > 2
                    text: "+" + (screen.headerModules.length - 2)
                    font.weight: Font.DemiBold
                    ToolTip.visible: hovered
                    ToolTip.text: screen.texts.modules
                    onClicked: chat.openModulePage()
                }
                ChatHeaderButton {
                    objectName: "modulesButton"
                    visible: chat.found && !chat.isChannel
                    // apps
                    codePoint: 0xE5C3
                    tooltip: screen.texts.modules
                    onClicked: chat.openModulePage()
                }
                HelpButton {
                    objectName: "chatHelp"
                    visible: chat.found
                    compact: true
                    topic: "chats"
                }
                ChatHeaderButton {
                    objectName: "chatMenuButton"
                    visible: chat.found
                    // more_vert
                    codePoint: 0xE5D4
                    onClicked: chatMenu.popup()

                    Menu {
                        id: chatMenu
                        MenuItem {
                            objectName: "searchItem"
                            text: screen.texts.search
                            onTriggered: chat.toggleSearch()
                        }
                        MenuItem {
                            objectName: "blockUserItem"
                            visible: chat.isDirect
                            height: visible ? implicitHeight : 0
                            text: screen.texts.blockUser
                            onTriggered: blockDialog.open()
                        }
                    }
                }
            }
            ChatLowerBar {
                visible: chat.hasLowerBar
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingLarge
                controller: chat
            }
        }
    }

    // Not found: a large chat icon above the text.
    Column {
        objectName: "chatNotFound"
        anchors.centerIn: parent
        visible: !chat.found
        spacing: Theme.spacingMedium

        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            // chat
            codePoint: 0xE0B7
            color: Theme.textFaint
            font.pixelSize: Theme.iconHuge * 2
        }
        Label {
            objectName: "chatNotFoundText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: screen.texts.notFound
            textFormat: Text.PlainText
            color: Theme.textSecondary
        }
    }

    FileDropZone {
        objectName: "chatDropZone"
        anchors.fill: parent
        visible: chat.found
        handler: FileDropHandler {
            onFileDropped: path => chat.sendDroppedFile(path)
        }

        ColumnLayout {
            objectName: "chatBody"
            anchors.fill: parent
            spacing: 0

            // First: while the key backup is not open here, the older messages stay locked.
            OlderMessagesLockedBanner {
                Layout.fillWidth: true
            }

            // A new bar, with an empty field, each time the search opens.
            Loader {
                objectName: "chatSearchSlot"
                active: chat.searchOpen
                visible: active
                Layout.fillWidth: true
                // The closed bar's field took the keys with it: typing goes on in the composer,
                // or to the screen where no one may write.
                onActiveChanged: {
                    if (active)
                        return;
                    if (chat.readOnly)
                        screen.forceActiveFocus();
                    else
                        composer.focusField();
                }

                sourceComponent: ChatSearchBar {
                    hitCount: chat.searchHitCount // qmllint disable unqualified
                    currentIndex: chat.searchIndex // qmllint disable unqualified
                    texts: screen.texts // qmllint disable unqualified
                    onSearchChanged: text => chat.onSearchChanged(text) // qmllint disable unqualified
                    onNextRequested: chat.nextSearchHit() // qmllint disable unqualified
                    onPreviousRequested: chat.previousSearchHit() // qmllint disable unqualified
                    onCloseRequested: chat.closeSearch() // qmllint disable unqualified
                }
            }
            PinnedMessageBar {
                Layout.fillWidth: true
                roomId: chat.roomId
            }
            // The messages over the chat background.
            Item {
                objectName: "messageArea"
                Layout.fillWidth: true
                Layout.fillHeight: true

                // The theme's own chat background: a colour, or a gradient from top to bottom,
                // or a picture over its colour once the picture is loaded.
                Rectangle {
                    objectName: "chatBackgroundColour"
                    anchors.fill: parent
                    visible: !chat.hasChatBackgroundImage
                    color: Theme.chatBackground
                    gradient: Theme.chatBackgroundKind === 1 ? themeGradient : null

                    Gradient {
                        id: themeGradient
                        GradientStop {
                            position: 0
                            color: Theme.chatGradientTop
                        }
                        GradientStop {
                            position: 1
                            color: Theme.chatGradientBottom
                        }
                    }
                }
                Image {
                    objectName: "chatThemeBackgroundImage"
                    anchors.fill: parent
                    visible: !chat.hasChatBackgroundImage && Theme.chatBackgroundKind === 2 && status === Image.Ready
                    source: Theme.chatBackgroundKind === 2 ? chat.themeBackgroundFile : ""
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
                Image {
                    objectName: "chatBackgroundImage"
                    anchors.fill: parent
                    visible: chat.hasChatBackgroundImage && status === Image.Ready
                    source: chat.chatBackgroundUrl
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
                // A tap that no control takes ends the typing.
                TapHandler {
                    onTapped: screen.forceActiveFocus()
                }
                MessageListView {
                    id: messageList
                    objectName: "chatMessageList"
                    anchors.fill: parent
                    provider: chat.provider
                    room: chat.roomInfo
                    ownUserId: chat.ownUserId
                    onActionsRequested: message => actionSheet.openFor(message)
                    onSenderTapped: userId => chat.openDirectChatWithSender(userId)
                    onMentionTapped: userId => chat.openDirectChatWithSender(userId)
                    onLinkActivated: target => links.open(target)
                    onReactionToggled: (eventId, key) => reactions.toggleReaction(eventId, key)
                    onCalendarJoinRequested: chat.joinCalendarCall()
                }
            }
            TypingIndicator {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingLarge
                users: chat.typingUsers
            }
            // The composer comes here when the user may write.
            Item {
                objectName: "composerSlot"
                visible: !chat.readOnly
                Layout.fillWidth: true
                Layout.preferredHeight: visible ? composer.implicitHeight : 0

                Composer {
                    id: composer
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    provider: chat.provider
                    roomId: chat.roomId
                    spaceId: chat.spaceId
                    members: chat.isDirect ? null : chat.members
                    isGroupChat: !chat.isDirect
                    sendOnEnter: chat.sendOnEnter
                    linkPreviewsAllowed: chat.linkPreviewsAllowed
                }
            }
            Rectangle {
                objectName: "readOnlyNotice"
                visible: chat.readOnly
                Layout.fillWidth: true
                implicitHeight: notice.implicitHeight + 2 * Theme.spacingMedium
                color: Theme.chatSecondaryBackground

                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    height: 1
                    color: Theme.textFaint
                }
                Row {
                    id: notice
                    anchors.centerIn: parent
                    spacing: Theme.spacingSmall

                    MaterialIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        // lock
                        codePoint: 0xE897
                        color: Theme.textSecondary
                        font.pixelSize: Theme.chatReadOnlyIcon
                    }
                    Label {
                        objectName: "readOnlyText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: screen.texts.readOnly
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                    }
                }
            }
        }
    }

    // The search's current hit.
    Connections {
        target: chat
        function onJumpRequested(eventId) {
            messageList.jumpToMessage(eventId);
        }
    }

    // Reactions tapped on a message's chips.
    MessageActions {
        id: reactions
        provider: chat.provider
    }
    MessageActionSheet {
        id: actionSheet
        parent: screen
        provider: chat.provider
        onReplyRequested: composer.focusField()
    }
    LinkOpener {
        id: links
    }
    LinkWarningDialog {
        opener: links
    }

    BlockPartnerDialog {
        id: blockDialog
        controller: chat
    }
}
