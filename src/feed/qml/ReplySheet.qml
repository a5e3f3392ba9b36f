import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Feed

// The reply to a post: one field and the send button; a sent reply closes the sheet.
Drawer {
    id: sheet

    required property StatusFeedController feed
    required property string postEventId
    readonly property var texts: feed.texts

    signal replied

    objectName: "replySheet"
    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: row.implicitHeight + 28
    modal: true
    onOpened: field.forceActiveFocus()
    onClosed: field.focus = false
    background: Rectangle {
        color: Theme.surface
        radius: Theme.radiusLarge
    }

    ReplySheetState {
        id: replyState
        feed: sheet.feed
        postEventId: sheet.postEventId
        onSent: {
            replyState.text = "";
            sheet.close();
            sheet.replied();
        }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingLarge
        anchors.rightMargin: Theme.spacingLarge
        anchors.topMargin: Theme.spacingMedium
        anchors.bottomMargin: Theme.spacingLarge
        spacing: Theme.spacingSmall

        TextArea {
            id: field
            objectName: "replyField"
            Layout.fillWidth: true
            placeholderText: sheet.texts.replyHint
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            text: replyState.text
            onTextChanged: replyState.text = text
            Keys.onReturnPressed: event => {
                if (event.modifiers & Qt.ShiftModifier) {
                    event.accepted = false;
                } else {
                    replyState.send();
                }
            }
            background: Rectangle {
                radius: Theme.composerFieldRadius
                color: Qt.alpha(Theme.background, 0)
                border.width: 1
                border.color: Theme.textFaint
            }
            color: Theme.textPrimary
            placeholderTextColor: Theme.textSecondary
        }
        Item {
            implicitWidth: 40
            implicitHeight: 40

            ToolButton {
                objectName: "replySend"
                anchors.fill: parent
                visible: !replyState.sending
                onClicked: replyState.send()
                contentItem: MaterialIcon {
                    // send
                    codePoint: 0xE571
                    color: Theme.primary
                    font.pixelSize: Theme.iconSmall
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            BusyIndicator {
                anchors.centerIn: parent
                visible: replyState.sending
                running: visible
                width: 20
                height: 20
            }
        }
    }
}
