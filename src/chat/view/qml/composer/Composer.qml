import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Chat
import Vynora.Shared

// The input area at the foot of an open chat: above the field the rows of the message being
// written (upload, mentions, reply, recording), the field with its buttons, and below it the
// open panel. Its state is the ComposerController; the field shows what the controller hands it.
Item {
    id: composer

    // The open chat's ChatProvider.
    property QtObject provider
    property string roomId
    property string spaceId
    // The members for the mention list (maps of userId, displayName, avatarUrl); null in direct chats.
    property var members: null
    property bool isGroupChat: false
    property bool sendOnEnter: false
    property bool linkPreviewsAllowed: true
    readonly property alias controller: state
    readonly property var texts: state.texts

    // Puts the keyboard into the field (after a reply was chosen, say).
    function focusField() {
        field.forceActiveFocus();
    }

    objectName: "composer"
    implicitHeight: column.implicitHeight
    implicitWidth: column.implicitWidth

    ComposerController {
        id: state
        objectName: "composerController"
        provider: composer.provider
        roomId: composer.roomId
        members: composer.members
        isGroupChat: composer.isGroupChat
        sendOnEnter: composer.sendOnEnter
        onFieldTextRequested: (text, cursor) => {
            if (field.text !== text) field.text = text;
            field.cursorPosition = Math.max(0, Math.min(cursor, field.length));
        }
        onFieldFocusRequested: focused => {
            if (focused) field.forceActiveFocus();
            else field.focus = false;
        }
    }

    Component.onCompleted: {
        if (field.text !== state.text) field.text = state.text;
        field.cursorPosition = field.length;
    }

    // The bar: the theme's input bar fill and its thin top edge.
    Rectangle {
        objectName: "composerBar"
        anchors.fill: parent
        color: Theme.composerBar
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Theme.composerBorderWidth
        color: Theme.composerBarBorder
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 0

        ComposerUploadRow {
            objectName: "composerUploadRow"
            Layout.fillWidth: true
            visible: state.sending
            text: state.uploadText
            converting: state.convertingVideo
            progress: state.uploadProgress
            percent: state.uploadPercent
        }

        MentionSuggestions {
            objectName: "composerMentionList"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingSmall
            Layout.rightMargin: Theme.spacingSmall
            model: state.suggestions
            onChosen: candidate => state.chooseMention(candidate)
        }

        ComposerReplyBar {
            objectName: "composerReplyBar"
            Layout.fillWidth: true
            visible: state.hasReply
            senderName: state.replySenderName
            replyText: state.replyText
            imageLike: state.replyImageLike
            eventId: state.replyEventId
            source: state.replySource
            replyPrefix: composer.texts.replyTo
            onCloseRequested: state.cancelReply()
        }

        ComposerRecordingRow {
            objectName: "composerRecordingRow"
            Layout.fillWidth: true
            visible: state.recording
            time: state.recordedTime
            onCancelRequested: state.cancelRecording()
            onSendRequested: state.stopAndSendRecording()
        }

        LinkPreviewCard {
            objectName: "composerLinkPreview"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingSmall
            Layout.rightMargin: Theme.spacingSmall
            Layout.topMargin: Theme.spacingSmall
            preview: state.recording ? null : state.linkPreview
            removable: true
            onRemoveRequested: state.dismissLinkPreview()
        }

        RowLayout {
            objectName: "composerInputRow"
            Layout.fillWidth: true
            Layout.margins: Theme.spacingSmall
            spacing: Theme.spacingSmall

            ComposerIconButton {
                objectName: "composerAttachButton"
                codePoint: 0xE226  // attach_file
                onClicked: attachments.open()
            }

            ComposerIconButton {
                objectName: "composerEmojiButton"
                codePoint: state.panel === ComposerController.Emoji ? 0xE312 : 0xE24E  // keyboard, insert_emoticon
                onClicked: state.toggleEmojiPanel()
            }

            ComposerIconButton {
                objectName: "composerStickerButton"
                visible: state.hasStickerPacks
                codePoint: state.panel === ComposerController.Sticker ? 0xE312 : 0xE8B0  // keyboard, style
                onClicked: state.toggleStickerPanel()
            }

            ScrollView {
                id: fieldScroll
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(field.implicitHeight, Theme.composerFieldMaxHeight)
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                TextArea {
                    id: field
                    objectName: "composerField"
                    placeholderText: composer.texts.hint
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font.pixelSize: Theme.textBody
                    color: Theme.textPrimary
                    persistentSelection: true
                    leftPadding: Theme.spacingLarge
                    rightPadding: Theme.spacingLarge
                    background: Rectangle {
                        objectName: "composerFieldBox"
                        color: Theme.composerField
                        radius: Theme.composerFieldRadius
                    }
                    onTextChanged: state.onTextChanged(field.text, field.selectionStart, field.selectionEnd)
                    onCursorPositionChanged: state.onTextChanged(field.text, field.selectionStart, field.selectionEnd)
                    onActiveFocusChanged: state.fieldFocusChanged(field.activeFocus)
                    onPressed: state.fieldTapped()
                    // The field's menu: its paste takes pictures and files as well as text.
                    TapHandler {
                        acceptedButtons: Qt.RightButton // qmllint disable type
                        onTapped: fieldMenu.popup()
                    }

                    Menu {
                        id: fieldMenu
                        objectName: "composerFieldMenu"

                        MenuItem {
                            objectName: "composerPaste"
                            text: composer.texts.paste
                            onTriggered: state.pasteFromClipboard()
                        }
                    }

                    Keys.onPressed: event => {
                        if (event.matches(StandardKey.Paste)) {
                            state.pasteFromClipboard();
                            event.accepted = true;
                            return;
                        }
                        event.accepted = state.handleKey(event.key, event.modifiers, event.isAutoRepeat);
                    }
                }
            }

            ComposerActionButton {
                objectName: "composerActionButton"
                action: state.action
                secondsLeft: state.slowModeSecondsLeft
                onSendRequested: state.send()
                onRecordRequested: state.startRecording()
            }
        }

        Item {
            objectName: "composerEmojiPanel"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.composerPanelHeight
            visible: state.panel === ComposerController.Emoji

            EmojiPicker {
                anchors.fill: parent
                onPicked: emoji => state.insertEmoji(emoji)
            }
        }

        Loader {
            objectName: "composerKeyboardPanel"
            Layout.fillWidth: true
            active: state.panel === ComposerController.Keyboard
            visible: active
            // Through the composer's id: the keyboard's own "state" would shadow the controller's.
            sourceComponent: InAppKeyboard {
                composerState: composer.controller // qmllint disable unqualified
                sendOnEnter: composer.controller.sendOnEnter // qmllint disable unqualified
                suggestions: composer.controller.wordSuggestions // qmllint disable unqualified
                suggestionsOn: composer.controller.keyboardSuggestions // qmllint disable unqualified
            }
        }

        Loader {
            objectName: "composerStickerPanel"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.composerPanelHeight
            active: state.panel === ComposerController.Sticker
            visible: active
            sourceComponent: StickerPicker {
                onChosen: (packId, stickerId) => composer.controller.sendSticker(packId, stickerId) // qmllint disable unqualified
            }
        }
    }

    ComposerAttachmentSheet {
        id: attachments
        texts: composer.texts
        onPicked: (file, entry) => state.attachmentPicked(file, entry)
    }
}
