import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import Vynora.Ui
import Vynora.Elements
import Vynora.Chat
import Vynora.Shared

// The body of an open chat: its messages newest at the bottom, with day dividers, photo groups
// and the cards of room-tool activity; or the state of the list while it cannot show rows
// (failed, loading, empty). Scrolling near the top pages older messages in.
Item {
    id: root

    // The chat's ChatProvider.
    property QtObject provider
    property var room
    property string ownUserId
    readonly property MessageListController controller: listController
    readonly property ListView listView: list

    signal actionsRequested(var message)
    signal senderTapped(string userId)
    signal linkActivated(string target)
    signal mentionTapped(string userId)
    signal reactionToggled(string eventId, string key)
    // A calendar notice's join button.
    signal calendarJoinRequested()

    // Scrolls to the message (or the photo group holding it) and highlights it; a message that
    // is not loaded does nothing.
    function jumpToMessage(eventId) {
        const row = listController.rowOfEvent(eventId);
        if (row < 0)
            return;
        scrollAnimation.stop();
        // A row far away is not built yet: move by the estimate so that it gets built.
        if (!list.itemAtIndex(row)) {
            const bottom = list.originY + list.contentHeight - list.height;
            list.contentY = Math.max(list.originY, Math.min(bottom, bottom - row * listController.rowEstimate));
            list.forceLayout();
        }
        const from = list.contentY;
        list.positionViewAtIndex(row, ListView.Contain);
        const to = list.contentY;
        list.contentY = from;
        scrollAnimation.to = to;
        scrollAnimation.start();
        listController.highlightedEventId = eventId;
        highlightTimer.restart();
    }

    objectName: "messageListView"

    MessageListController {
        id: listController
        provider: root.provider
        ownUserId: root.ownUserId
    }

    // The highlight goes after a while, unless another jump took it over.
    SequentialAnimation {
        id: highlightTimer
        PauseAnimation {
            duration: listController.highlightMs
        }
        ScriptAction {
            script: listController.highlightedEventId = "" // qmllint disable
        }
    }

    NumberAnimation {
        id: scrollAnimation
        target: list
        property: "contentY"
        duration: Theme.messageListScrollMs
        // The qmllint of Qt 6.4 knows no type for an easing curve.
        easing.type: Easing.Bezier // qmllint disable
        easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] // qmllint disable
    }

    Column {
        objectName: "messageListError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.spacingPage, Theme.readableWidth)
        spacing: Theme.spacingMedium
        visible: listController.listState === "error"

        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            codePoint: 0xE001  // error_outline
            color: Theme.error
            font.pixelSize: Theme.iconHuge
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: I18n.pick({"de": "Nachrichten konnten nicht geladen werden", "en": "Failed to load messages",
                                "nl": "Berichten konden niet worden geladen",
                                "fr": "Impossible de charger les messages",
                                "es": "No se pudieron cargar los mensajes",
                                "it": "Impossibile caricare i messaggi",
                                "pt": "Não foi possível carregar as mensagens"})
        }
        TextEdit {
            objectName: "messageListErrorText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            font.family: "monospace"
            font.pixelSize: Theme.textSmall
            color: Theme.textSecondary
            text: listController.errorText
        }
        Button {
            id: retryButton
            objectName: "messageListRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            flat: true
            text: I18n.pick({"de": "Erneut versuchen", "en": "Retry", "nl": "Opnieuw proberen",
                                "fr": "Réessayer", "es": "Reintentar", "it": "Riprova",
                                "pt": "Tentar novamente"})
            contentItem: Row {
                spacing: Theme.spacingSmall
                MaterialIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    codePoint: 0xE5D5  // refresh
                    color: Theme.primary
                    font.pixelSize: Theme.iconSmall
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: retryButton.text
                    textFormat: Text.PlainText
                    color: Theme.primary
                }
            }
            onClicked: listController.retry()
        }
    }

    Column {
        objectName: "messageListLoading"
        anchors.centerIn: parent
        spacing: Theme.spacingMedium
        visible: listController.listState === "loading"

        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            running: parent.visible
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            color: Theme.textSecondary
            text: I18n.pick({"de": "Nachrichten werden geladen...", "en": "Loading messages...",
                                "nl": "Berichten worden geladen...", "fr": "Chargement des messages...",
                                "es": "Cargando mensajes...", "it": "Caricamento messaggi...",
                                "pt": "A carregar mensagens..."})
        }
    }

    Column {
        objectName: "messageListEmpty"
        anchors.centerIn: parent
        spacing: Theme.spacingMedium
        visible: listController.listState === "empty"

        EncryptionLockBadge {
            objectName: "messageListLock"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: listController.encrypted
            size: Theme.iconHuge
        }
        Label {
            objectName: "messageListEncrypted"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: listController.encrypted
            textFormat: Text.PlainText
            color: Theme.success
            text: I18n.pick({"de": "Verschlüsselter Chat", "en": "Encrypted chat", "nl": "Versleutelde chat",
                                "fr": "Discussion chiffrée", "es": "Chat cifrado", "it": "Chat crittografata",
                                "pt": "Conversa encriptada"})
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            textFormat: Text.PlainText
            color: Theme.textSecondary
            text: I18n.pick({"de": "Noch keine Nachrichten", "en": "No messages yet", "nl": "Nog geen berichten",
                                "fr": "Pas encore de messages", "es": "Aún no hay mensajes",
                                "it": "Ancora nessun messaggio", "pt": "Ainda sem mensagens"})
        }
    }

    ListView {
        id: list

        objectName: "messageList"
        anchors.fill: parent
        visible: listController.listState === "list"
        verticalLayoutDirection: ListView.BottomToTop
        model: listController.rows
        reuseItems: true
        spacing: Theme.spacingSmall
        // The top of the list is where the oldest messages are.
        onContentYChanged: {
            if (visible && count > 0 && contentY - originY < listController.pagingEdge)
                listController.loadOlder();
        }
        // The composer gives its keyboard focus up once the user scrolls.
        onMovementStarted: list.forceActiveFocus()
        // A view whose height changes (the search bar closed) brings the messages back to its
        // edge, and ends a jump under way, whose end was reckoned for the old height: left beyond
        // the edge, they would leave a gap under the newest one and jump there at the next press,
        // taking the press along.
        onHeightChanged: {
            scrollAnimation.stop();
            list.returnToBounds();
        }

        // The qmllint of Qt 6.4 takes the ids of this file reached from inside the delegates for
        // unqualified names; those lines are marked.
        delegate: DelegateChooser {
            role: "rowKind"

            DelegateChoice {
                roleValue: "dayDivider"
                DayDividerView {
                    required property string dayLabel
                    width: ListView.view.width
                    label: dayLabel
                }
            }
            DelegateChoice {
                roleValue: "imageGroup"
                ImageGroupView {
                    required property var groupImages
                    required property string groupCaption
                    required property string senderName
                    required property bool isOwn
                    required property bool isFirstOfRun
                    required property bool isChannel
                    width: ListView.view.width
                    images: groupImages
                    caption: groupCaption
                    name: senderName
                    own: isOwn
                    firstOfRun: isFirstOfRun
                    channel: isChannel
                }
            }
            DelegateChoice {
                roleValue: "tool"
                MessageRowFrame {
                    id: toolRow
                    required property string senderName
                    required property string senderAvatarUrl
                    required property string toolName
                    required property int toolIcon
                    width: ListView.view.width
                    highlighted: toolRow.eventId === listController.highlightedEventId // qmllint disable unqualified
                    PluginActivityCard {
                        width: toolRow.width
                        senderId: toolRow.senderId
                        senderName: toolRow.senderName
                        avatarUrl: toolRow.senderAvatarUrl
                        toolName: toolRow.toolName
                        toolIcon: toolRow.toolIcon
                    }
                }
            }
            DelegateChoice {
                roleValue: "message"
                MessageRowFrame {
                    id: messageRow
                    // The roles by the bubble's property names.
                    required property var model
                    width: ListView.view.width
                    highlighted: messageRow.eventId === listController.highlightedEventId // qmllint disable unqualified
                    MessageBubble {
                        width: messageRow.width
                        eventId: messageRow.eventId
                        eventType: messageRow.model.eventType
                        kind: messageRow.model.kind
                        senderId: messageRow.senderId
                        senderName: messageRow.model.senderName
                        senderAvatarUrl: messageRow.model.senderAvatarUrl
                        isOwn: messageRow.model.isOwn
                        isFirstOfRun: messageRow.model.isFirstOfRun
                        isChannel: messageRow.model.isChannel
                        isRedacted: messageRow.model.isRedacted
                        isEdited: messageRow.model.isEdited
                        isUndecryptable: messageRow.model.isUndecryptable
                        keyGivenUp: messageRow.model.keyGivenUp
                        isUnverified: messageRow.model.isUnverified
                        isRead: messageRow.model.isRead
                        mentionsMe: messageRow.model.mentionsMe
                        emojiOnly: messageRow.model.emojiOnly
                        isCalendarNotice: messageRow.model.isCalendarNotice
                        calendarNotice: messageRow.model.calendarNotice
                        sendState: messageRow.model.sendState
                        timeText: messageRow.model.timeText
                        richText: messageRow.model.richText
                        linkTargets: messageRow.model.linkTargets
                        displayText: messageRow.model.displayText
                        emojiPointSize: messageRow.model.emojiPointSize
                        stickerUrl: messageRow.model.stickerUrl
                        media: messageRow.model.media
                        replyTo: messageRow.model.replyTo
                        reactions: messageRow.model.reactions
                        linkPreview: messageRow.model.linkPreview
                        bubbleStyle: Theme.bubbleStyle
                        onActionsRequested: root.actionsRequested(listController.messageValues(messageRow.eventId)) // qmllint disable unqualified
                        onSenderTapped: userId => root.senderTapped(userId) // qmllint disable unqualified
                        onLinkActivated: target => root.linkActivated(target) // qmllint disable unqualified
                        onReplyQuoteTapped: eventId => root.jumpToMessage(eventId) // qmllint disable unqualified
                        onMentionTapped: userId => root.mentionTapped(userId) // qmllint disable unqualified
                        onReactionToggled: key => root.reactionToggled(messageRow.eventId, key) // qmllint disable unqualified
                        onCalendarJoinRequested: root.calendarJoinRequested() // qmllint disable unqualified
                    }
                }
            }
        }
    }
}
