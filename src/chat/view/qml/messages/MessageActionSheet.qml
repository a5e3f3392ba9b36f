import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Chat
import Vynora.Shared

// The actions on one message, from a long press or a right click on its bubble: the quick
// reactions with the full picker behind "more", then the entries the message offers. Every
// entry closes the sheet first and then runs.
Drawer {
    id: sheet

    // The open chat's ChatProvider.
    property QtObject provider: null
    // The message the sheet was opened for, as the list hands it over.
    property var message: null
    readonly property var entries: actions.entries
    readonly property var texts: actions.texts

    signal replyRequested(var message)

    function openFor(message) {
        sheet.message = message;
        actions.eventId = message && message.eventId ? message.eventId : "";
        sheet.open();
    }

    function run(action) {
        const message = sheet.message;
        sheet.close();
        action(message);
    }

    objectName: "messageActionSheet"
    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: Math.min(column.implicitHeight + 2 * Theme.spacingLarge, parent ? parent.height * Theme.actionSheetHeightShare : 0)
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.reactionCardBackground
    }

    MessageActions {
        id: actions
        provider: sheet.provider
    }

    ReactionPickerSheet {
        id: picker
        parent: sheet.parent
        onChosen: emoji => actions.sendReactionTo(picker.eventId, emoji)

        property string eventId
    }

    MessageDeleteDialog {
        id: deleteDialog
        parent: sheet.parent
        actions: actions
    }
    MessageEditDialog {
        id: editDialog
        parent: sheet.parent
        actions: actions
    }
    MessageReportDialog {
        id: reportDialog
        parent: sheet.parent
    }

    // A long list scrolls inside the sheet's height.
    Flickable {
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

    ColumnLayout {
        id: column
        width: parent.width
        spacing: Theme.spacingSmall

        QuickReactionRow {
            Layout.fillWidth: true
            reactions: actions.quickReactions
            showsMore: true
            onChosen: emoji => sheet.run(() => actions.sendReaction(emoji))
            onMoreRequested: sheet.run(() => {
                picker.eventId = actions.eventId;
                picker.showReactionPicker();
            })
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.reactionDivider
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            MessageActionEntry {
                objectName: "actionKeysAgain"
                visible: sheet.entries.keysAgain === true
                codePoint: 0xE73C // vpn_key
                label: sheet.texts.keysAgain
                subtitle: sheet.texts.keysAgainHint
                onClicked: sheet.run(() => actions.requestKeysAgain())
            }
            MessageActionEntry {
                objectName: "actionRetry"
                visible: sheet.entries.retry === true
                codePoint: 0xE5D5 // refresh
                label: sheet.texts.retry
                onClicked: sheet.run(() => actions.retrySend())
            }
            MessageActionEntry {
                objectName: "actionCancelSend"
                visible: sheet.entries.cancelSend === true
                codePoint: 0xE5C9 // cancel
                label: sheet.texts.cancelSend
                tone: Theme.error
                onClicked: sheet.run(() => actions.cancelSend())
            }
            MessageActionEntry {
                objectName: "actionReply"
                visible: sheet.entries.reply === true
                codePoint: 0xE15E // reply
                label: sheet.texts.reply
                onClicked: sheet.run(message => {
                    if (actions.reply())
                        sheet.replyRequested(message);
                })
            }
            MessageActionEntry {
                objectName: "actionForward"
                visible: sheet.entries.forward === true
                codePoint: 0xE154 // forward
                label: sheet.texts.forward
                onClicked: sheet.run(() => actions.forward())
            }
            MessageActionEntry {
                objectName: "actionPin"
                visible: sheet.entries.pin === true || sheet.entries.unpin === true
                codePoint: 0xF10D // push_pin
                label: sheet.entries.unpin === true ? sheet.texts.unpin : sheet.texts.pin
                onClicked: sheet.run(() => actions.togglePin())
            }
            MessageActionEntry {
                objectName: "actionCopyImage"
                visible: sheet.entries.copyImage === true
                codePoint: 0xE3F4 // image
                label: sheet.texts.copyImage
                onClicked: sheet.run(() => actions.copyImage())
            }
            MessageActionEntry {
                objectName: "actionCopy"
                visible: sheet.entries.copy === true
                codePoint: 0xE14D // content_copy
                label: sheet.texts.copy
                onClicked: sheet.run(() => actions.copyText())
            }
            MessageActionEntry {
                objectName: "actionEdit"
                visible: sheet.entries.edit === true
                codePoint: 0xE3C9 // edit
                label: sheet.texts.edit
                onClicked: sheet.run(() => editDialog.edit())
            }
            MessageActionEntry {
                objectName: "actionDeleteForMe"
                visible: sheet.entries.deleteForMe === true
                codePoint: 0xE872 // delete
                label: sheet.texts.deleteForMe
                tone: Theme.error
                onClicked: sheet.run(() => deleteDialog.ask(false))
            }
            MessageActionEntry {
                objectName: "actionDeleteForEveryone"
                visible: sheet.entries.deleteForEveryone === true
                codePoint: 0xE92B // delete_forever
                label: sheet.texts.deleteForEveryone
                tone: Theme.error
                onClicked: sheet.run(() => deleteDialog.ask(true))
            }
            MessageActionEntry {
                objectName: "actionSaveImage"
                visible: sheet.entries.saveImage === true
                codePoint: 0xE2C4 // file_download
                label: sheet.texts.saveImage
                onClicked: sheet.run(() => actions.saveImage())
            }
            MessageActionEntry {
                objectName: "actionReport"
                visible: sheet.entries.report === true
                codePoint: 0xE160 // report
                label: sheet.texts.report
                onClicked: sheet.run(() => reportDialog.reportMessage(actions.roomId, actions.eventId))
            }
            MessageActionEntry {
                objectName: "actionClose"
                codePoint: 0xE5CD // close
                label: sheet.texts.close
                onClicked: sheet.close()
            }
        }
    }
    }
}
