// The forms are Components that read the bubble's values by its id, which QML resolves in the
// enclosing scope; qmllint of Qt 6.4 cannot follow ids into a Component.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import Vynora.Ui
import Vynora.Shared
import Vynora.Elements
import Vynora.Chat

// One message of an open chat. The list hands it plain values, so a delegate stays light. It
// picks the message's form (a state line, a deleted line, a calendar card, large emoji or a
// sticker, or the full message in the chat or the channel layout) and wires the gestures.
Item {
    id: bubble

    property string eventId
    property string eventType: "m.room.message"
    // "text", "emote", "notice", "image", "video", "audio", "file", "location", "sticker", "other"
    property string kind: "text"
    property string senderId
    property string senderName
    property string senderAvatarUrl
    property bool isOwn: false
    property bool isFirstOfRun: true
    property bool isChannel: false
    property bool isRedacted: false
    property bool isEdited: false
    property bool isUndecryptable: false
    property bool keyGivenUp: false
    // Decrypted with a key from the backup or another own device: the sender is not vouched for.
    property bool isUnverified: false
    property bool isRead: false
    property bool mentionsMe: false
    property bool emojiOnly: false
    property bool isCalendarNotice: false
    // The calendar notice's values (calendarNotice of the row).
    property var calendarNotice: ({})
    // "sending", "synced", "error"
    property string sendState: "synced"
    property string timeText
    // Qt rich text; a link in it is "link:<index>" into linkTargets.
    property string richText
    property var linkTargets: []
    // The body without its reply fallback.
    property string displayText
    property int emojiPointSize: 64
    property string stickerUrl
    // {url, encrypted, width, height, thumbnailWidth, thumbnailHeight, hasThumbnail, durationMs,
    // mimetype, fileName, source} or null
    property var media: null
    // {eventId, senderName, text, imageLike, source} or null
    property var replyTo: null
    // [{key, count, own}]
    property var reactions: []
    // The card of the message's link preview ({url, title, description, host, image, hasImage}), or null.
    property var linkPreview: null
    // The theme's bubble style map or null.
    property var bubbleStyle: null

    signal actionsRequested()
    signal senderTapped(string userId)
    signal mentionTapped(string userId)
    signal linkActivated(string target)
    signal replyQuoteTapped(string eventId)
    signal imageTapped()
    signal attachmentTapped()
    signal reactionToggled(string key)
    // The join button of a calendar notice.
    signal calendarJoinRequested()

    readonly property bool isMessageEvent: eventType === "m.room.message" || eventType === "m.room.encrypted"
                                           || eventType === "m.sticker"
    // "state", "redacted", "calendar", "bare", "channel" or "chat"
    readonly property string form: !isMessageEvent ? "state"
                                 : isRedacted ? "redacted"
                                 : isCalendarNotice ? "calendar"
                                 : (eventType === "m.sticker" || emojiOnly) ? "bare"
                                 : isChannel ? "channel" : "chat"
    // While the attachment is fetched and handed to the system.
    readonly property bool opening: opener.opening
    readonly property bool onOwnSide: isOwn && !isChannel

    // The attachment opens once at a time; a second tap meanwhile does nothing.
    function openAttachment() {
        if (opener.opening)
            return;
        bubble.attachmentTapped();
        opener.open(media ? String(media.source || "") : "",
                    media && String(media.fileName || "").length > 0 ? String(media.fileName) : displayText);
    }
    function showImage() {
        bubble.imageTapped();
        const viewer = viewerComponent.createObject(bubble, {
            "images": [{"eventId": bubble.eventId, "url": media ? String(media.url || "") : "",
                        "encrypted": !!media && !!media.encrypted, "source": media ? String(media.source || "") : "",
                        "title": bubble.displayText}],
            "startIndex": 0
        });
        viewer.closed.connect(() => viewer.destroy());
        viewer.open();
    }

    objectName: "messageBubble"
    implicitHeight: shownForm ? shownForm.implicitHeight : 0
    implicitWidth: shownForm ? shownForm.implicitWidth : 0

    readonly property Item shownForm: shown.item as Item

    AttachmentOpener {
        id: opener
    }

    // Made only while the question is open: most bubbles never ask it.
    Loader {
        active: opener.runnableName.length > 0
        sourceComponent: RunnableFileDialog {
            parent: Overlay.overlay
            opener: opener
        }
    }

    Component {
        id: viewerComponent
        ImageViewerScreen {}
    }

    Loader {
        id: shown
        width: bubble.width
        sourceComponent: bubble.form === "state" ? stateForm
                       : bubble.form === "redacted" ? redactedForm
                       : bubble.form === "calendar" ? calendarForm
                       : bubble.form === "bare" ? bareForm
                       : bubble.form === "channel" ? channelForm : chatForm
    }

    // What a full message shows as its content, by kind.
    Component {
        id: contentView

        Item {
            id: holder

            property real maximumWidth: 0
            readonly property Item view: contentLoader.item as Item

            implicitWidth: view ? view.width : 0
            implicitHeight: view ? view.height : 0

            Loader {
                id: contentLoader
                sourceComponent: bubble.isUndecryptable ? undecryptableContent
                               : bubble.kind === "image" ? imageContent
                               : (bubble.kind === "video" && !!bubble.media && !!bubble.media.hasThumbnail) ? videoContent
                               : bubble.kind === "audio" ? voiceContent
                               : (bubble.kind === "video" || bubble.kind === "file") ? fileContent
                               : textContent
            }

            Component {
                id: undecryptableContent
                UndecryptableLine {
                    keyGivenUp: bubble.keyGivenUp
                }
            }
            Component {
                id: imageContent
                MessageImageView {
                    eventId: bubble.eventId
                    media: bubble.media
                    onTapped: bubble.showImage()
                }
            }
            Component {
                id: videoContent
                VideoTile {
                    eventId: bubble.eventId
                    media: bubble.media
                    opening: bubble.opening
                    onTapped: bubble.openAttachment()
                }
            }
            Component {
                id: voiceContent
                VoiceRow {
                    label: bubble.displayText
                    media: bubble.media
                    isChannel: bubble.isChannel
                    isOwn: bubble.isOwn
                    maximumWidth: holder.maximumWidth
                }
            }
            Component {
                id: fileContent
                FileRow {
                    kind: bubble.kind
                    label: bubble.displayText
                    media: bubble.media
                    opening: bubble.opening
                    isChannel: bubble.isChannel
                    isOwn: bubble.isOwn
                    maximumWidth: holder.maximumWidth
                    onTapped: bubble.openAttachment()
                }
            }
            Component {
                id: textContent
                // The text, and under it the card of the preview it carries.
                Column {
                    spacing: BubbleMetrics.linkCardGap

                    MessageTextView {
                        richText: bubble.richText
                        plainText: bubble.displayText
                        linkTargets: bubble.linkTargets
                        maximumWidth: holder.maximumWidth
                        isChannel: bubble.isChannel
                        isOwn: bubble.isOwn
                        onLinkTapped: target => bubble.linkActivated(target)
                        // Mentions open a direct chat only outside channels.
                        onMentionTapped: userId => {
                            if (!bubble.isChannel)
                                bubble.mentionTapped(userId);
                        }
                    }
                    LinkPreviewCard {
                        objectName: "bubbleLinkPreview"
                        width: Math.min(implicitWidth, BubbleMetrics.linkCardMaxWidth, holder.maximumWidth)
                        preview: bubble.linkPreview
                        textColour: BubbleRules.bodyColour(bubble.isChannel, bubble.isOwn)
                        onActivated: url => bubble.linkActivated(url)
                    }
                }
            }
        }
    }

    Component {
        id: reactionsView

        ReactionRow {
            reactions: bubble.reactions
            isOwn: bubble.isOwn && !bubble.isChannel
            onToggled: key => bubble.reactionToggled(key)
        }
    }

    Component {
        id: stateForm

        Item {
            implicitHeight: stateText.implicitHeight + 2 * BubbleMetrics.deletedPadV

            Rectangle {
                anchors.centerIn: parent
                width: stateText.implicitWidth + 2 * BubbleMetrics.deletedPadH
                height: parent.height
                radius: BubbleMetrics.stateLineRadius
                color: Theme.cardBackground
                opacity: BubbleMetrics.stateLineOpacity
            }

            Text {
                id: stateText
                objectName: "stateLine"
                anchors.centerIn: parent
                text: bubble.displayText
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                color: Theme.textSecondary
            }
        }
    }

    Component {
        id: redactedForm
        RedactedLine {
            alignRight: bubble.onOwnSide
        }
    }

    Component {
        id: calendarForm

        CalendarEventBubble {
            notice: bubble.calendarNotice
            onOwnSide: bubble.onOwnSide
            senderName: bubble.senderName
            timeText: bubble.timeText
            onJoinRequested: bubble.calendarJoinRequested()
        }
    }

    Component {
        id: bareForm

        Item {
            implicitHeight: bareColumn.implicitHeight + 2 * BubbleMetrics.marginV

            Column {
                id: bareColumn
                x: bubble.onOwnSide ? parent.width - width - BubbleMetrics.marginNear : BubbleMetrics.marginNear
                y: BubbleMetrics.marginV

                BareMessageView {
                    anchors.right: bubble.onOwnSide ? parent.right : undefined
                    senderId: bubble.senderId
                    senderName: bubble.senderName
                    isOwn: bubble.isOwn
                    isChannel: bubble.isChannel
                    isFirstOfRun: bubble.isFirstOfRun
                    isSticker: bubble.eventType === "m.sticker"
                    stickerUrl: bubble.stickerUrl
                    displayText: bubble.displayText
                    emojiPointSize: bubble.emojiPointSize
                    timeText: bubble.timeText
                    sendState: bubble.sendState
                    isRead: bubble.isRead
                }

                Loader {
                    anchors.right: bubble.onOwnSide ? parent.right : undefined
                    sourceComponent: reactionsView
                }
            }

            ActionGestures {
                onRequested: bubble.actionsRequested()
            }
        }
    }

    Component {
        id: chatForm

        Item {
            id: chatRow

            readonly property real boxMaximum: width - BubbleMetrics.marginNear - BubbleMetrics.marginFar
            readonly property real contentMaximum: boxMaximum - 2 * BubbleMetrics.padH
            readonly property var decoration: BubbleRules.decoration(bubble.bubbleStyle, bubble.isOwn)
            readonly property real shadowRoom: decoration.hasShadow
                                               ? decoration.shadowBlur + Math.abs(decoration.shadowY) : 0

            implicitHeight: box.height + 2 * BubbleMetrics.marginV + chatReactions.height

            BubbleFrame {
                objectName: "bubbleFrame"
                anchors.fill: box
                anchors.margins: -chatRow.shadowRoom
                fill: bubble.isOwn ? Theme.ownMessage : Theme.otherMessage
                decoration: chatRow.decoration
            }

            Item {
                id: box
                x: bubble.isOwn ? chatRow.width - width - BubbleMetrics.marginNear : BubbleMetrics.marginNear
                y: BubbleMetrics.marginV
                width: Math.min(column.width + 2 * BubbleMetrics.padH, chatRow.boxMaximum)
                height: column.height + 2 * BubbleMetrics.padV

                Column {
                    id: column
                    x: BubbleMetrics.padH
                    y: BubbleMetrics.padV
                    width: Math.min(Math.max(header.visible ? header.implicitWidth : 0,
                                             quote.visible ? quote.width : 0,
                                             content.implicitWidth, footer.implicitWidth),
                                    chatRow.contentMaximum)

                    Row {
                        id: header
                        objectName: "bubbleHeader"
                        anchors.right: bubble.isOwn ? parent.right : undefined
                        visible: bubble.isFirstOfRun
                        spacing: BubbleMetrics.headerGap
                        layoutDirection: bubble.isOwn ? Qt.RightToLeft : Qt.LeftToRight // qmllint disable type
                        bottomPadding: BubbleMetrics.headerBelow

                        UserAvatar {
                            objectName: "bubbleAvatar"
                            imageUrl: bubble.senderAvatarUrl
                            name: bubble.senderName
                            userId: bubble.senderId
                            diameter: BubbleMetrics.avatar
                            fontSize: BubbleMetrics.avatarText

                            TapHandler {
                                onTapped: bubble.senderTapped(bubble.senderId)
                            }
                        }

                        Text {
                            objectName: "bubbleSender"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, chatRow.contentMaximum - BubbleMetrics.avatar
                                            - BubbleMetrics.headerGap)
                            text: bubble.senderName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: Theme.textBubbleName
                            font.weight: Font.DemiBold
                            color: bubble.isOwn ? BubbleRules.ownMainColour() : BubbleRules.senderColour(bubble.senderId)

                            TapHandler {
                                onTapped: bubble.senderTapped(bubble.senderId)
                            }
                        }
                    }

                    ReplyQuote {
                        id: quote
                        anchors.right: bubble.isOwn ? parent.right : undefined
                        visible: !!bubble.replyTo
                        replyTo: bubble.replyTo
                        maximumWidth: chatRow.contentMaximum
                        onTapped: eventId => bubble.replyQuoteTapped(eventId)
                    }

                    Loader {
                        id: content
                        anchors.right: bubble.isOwn ? parent.right : undefined
                        sourceComponent: contentView
                        onLoaded: item.maximumWidth = Qt.binding(() => chatRow.contentMaximum)
                    }

                    Row {
                        id: footer
                        anchors.right: bubble.isOwn ? parent.right : undefined
                        topPadding: BubbleMetrics.footerAbove
                        spacing: 0

                        Text {
                            objectName: "unverifiedMarker"
                            visible: bubble.isUnverified
                            rightPadding: BubbleMetrics.editedGap
                            text: I18n.t("Echtheit nicht bestätigt")
                            textFormat: Text.PlainText
                            font.italic: true
                            font.pixelSize: Theme.textCaption
                            color: BubbleRules.secondaryColour(false, bubble.isOwn)
                        }

                        Text {
                            objectName: "editedMarker"
                            visible: bubble.isEdited
                            rightPadding: BubbleMetrics.editedGap
                            text: I18n.t("(bearbeitet)")
                            textFormat: Text.PlainText
                            font.italic: true
                            font.pixelSize: Theme.textCaption
                            color: BubbleRules.secondaryColour(false, bubble.isOwn)
                        }

                        Text {
                            objectName: "bubbleTime"
                            text: bubble.timeText
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.textCaption
                            color: BubbleRules.secondaryColour(false, bubble.isOwn)
                        }

                        Item {
                            visible: bubble.isOwn
                            width: BubbleMetrics.sendIconGap
                            height: 1
                        }

                        SendStateIcon {
                            objectName: "sendStateIcon"
                            visible: bubble.isOwn
                            sendState: bubble.sendState
                            isRead: bubble.isRead
                            isChannel: false
                            isOwn: true
                        }
                    }
                }
            }

            Loader {
                id: chatReactions
                x: bubble.isOwn ? chatRow.width - width - BubbleMetrics.marginNear : BubbleMetrics.marginNear
                y: box.y + box.height + BubbleMetrics.marginV
                sourceComponent: reactionsView
            }

            ActionGestures {
                onRequested: bubble.actionsRequested()
            }
        }
    }

    Component {
        id: channelForm

        Item {
            id: channelRow

            readonly property real mainWidth: width - BubbleMetrics.channelBorder - BubbleMetrics.channelPadLeft
                                              - BubbleMetrics.channelPadRight - BubbleMetrics.channelColumn
                                              - BubbleMetrics.channelGap

            implicitHeight: Math.max(leftColumn.height, main.height) + 2 * BubbleMetrics.channelPadV

            Rectangle {
                objectName: "mentionFill"
                anchors.fill: parent
                visible: bubble.mentionsMe
                color: Theme.primary
                opacity: BubbleMetrics.mentionOpacity
            }

            Rectangle {
                objectName: "channelBorder"
                width: BubbleMetrics.channelBorder
                height: parent.height
                color: Theme.primary
                opacity: bubble.mentionsMe ? 1 : bubble.isOwn ? BubbleMetrics.ownBorderOpacity : 0
            }

            Item {
                id: leftColumn
                x: BubbleMetrics.channelBorder + BubbleMetrics.channelPadLeft
                y: BubbleMetrics.channelPadV
                width: BubbleMetrics.channelColumn
                height: bubble.isFirstOfRun ? BubbleMetrics.avatar : columnTime.height + BubbleMetrics.channelTimeTop

                UserAvatar {
                    objectName: "bubbleAvatar"
                    visible: bubble.isFirstOfRun
                    imageUrl: bubble.senderAvatarUrl
                    name: bubble.senderName
                    userId: bubble.senderId
                    diameter: BubbleMetrics.avatar
                    fontSize: BubbleMetrics.avatarText
                }

                Text {
                    id: columnTime
                    objectName: "channelColumnTime"
                    visible: !bubble.isFirstOfRun
                    y: BubbleMetrics.channelTimeTop
                    width: parent.width
                    horizontalAlignment: Text.AlignRight
                    text: bubble.timeText
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textBubbleTimeColumn
                    color: Theme.textTertiary
                }
            }

            Column {
                id: main
                x: leftColumn.x + leftColumn.width + BubbleMetrics.channelGap
                y: BubbleMetrics.channelPadV
                width: channelRow.mainWidth

                Row {
                    objectName: "bubbleHeader"
                    visible: bubble.isFirstOfRun
                    bottomPadding: BubbleMetrics.channelHeaderBelow

                    Text {
                        id: channelName
                        objectName: "bubbleSender"
                        width: Math.min(implicitWidth, main.width / 2)
                        rightPadding: BubbleMetrics.headerGap
                        text: bubble.senderName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: Theme.textBody
                        font.weight: Font.DemiBold
                        color: bubble.isOwn ? Theme.primary : BubbleRules.senderColour(bubble.senderId)
                    }

                    Text {
                        objectName: "bubbleTime"
                        anchors.baseline: channelName.baseline
                        text: bubble.timeText
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textCaption
                        color: Theme.textTertiary
                    }

                    Text {
                        objectName: "editedMarker"
                        anchors.baseline: channelName.baseline
                        visible: bubble.isEdited
                        leftPadding: BubbleMetrics.editedGap
                        text: I18n.t("(bearbeitet)")
                        textFormat: Text.PlainText
                        font.italic: true
                        font.pixelSize: Theme.textCaption
                        color: Theme.textTertiary
                    }

                    Text {
                        objectName: "unverifiedMarker"
                        anchors.baseline: channelName.baseline
                        visible: bubble.isUnverified
                        leftPadding: BubbleMetrics.editedGap
                        text: I18n.t("Echtheit nicht bestätigt")
                        textFormat: Text.PlainText
                        font.italic: true
                        font.pixelSize: Theme.textCaption
                        color: Theme.textTertiary
                    }
                }

                ReplyQuote {
                    visible: !!bubble.replyTo
                    replyTo: bubble.replyTo
                    maximumWidth: main.width
                    onTapped: eventId => bubble.replyQuoteTapped(eventId)
                }

                Loader {
                    sourceComponent: contentView
                    onLoaded: item.maximumWidth = Qt.binding(() => main.width)
                }

                Text {
                    objectName: "editedMarker"
                    visible: !bubble.isFirstOfRun && bubble.isEdited
                    topPadding: BubbleMetrics.channelHeaderBelow
                    text: I18n.t("(bearbeitet)")
                    textFormat: Text.PlainText
                    font.italic: true
                    font.pixelSize: Theme.textCaption
                    color: Theme.textTertiary
                }

                Loader {
                    sourceComponent: reactionsView
                }
            }

            ActionGestures {
                onRequested: bubble.actionsRequested()
            }
        }
    }

    // Long press and right click ask for the message's actions. Beneath the bubble's parts: its
    // tap handlers take every press they see, so above them they kept a link, a button or a
    // field of the message from its own press; beneath, they still see each press the parts let
    // through or take.
    component ActionGestures: Item {
        id: gestures

        signal requested()

        objectName: "actionGestures"
        anchors.fill: parent
        z: -1

        TapHandler {
            acceptedButtons: Qt.LeftButton // qmllint disable type
            onLongPressed: gestures.requested()
        }
        TapHandler {
            acceptedButtons: Qt.RightButton // qmllint disable type
            onTapped: gestures.requested()
        }
    }
}
