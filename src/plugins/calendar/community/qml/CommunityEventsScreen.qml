pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Calendar
import Vynora.Elements
import Vynora.Help
import Vynora.Shared

// "Community-Veranstaltungen" of a space: the proposals the user may act on, the upcoming events
// with their answers, and the floating button that opens the proposal form.
Page {
    id: screen

    required property string spaceId
    readonly property CommunityEventsController controller: events

    objectName: "communityEventsScreen"
    title: CommunityWords.of("title")
    background: Rectangle {
        color: Theme.background
    }

    CommunityEventsController {
        id: events
        roomId: screen.spaceId
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                objectName: "communityEventsTitle"
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
            HelpButton {
                visible: !events.roomFound
                topic: "community_events"
            }
        }
    }

    Label {
        objectName: "communityEventsNoRoom"
        anchors.centerIn: parent
        visible: !events.roomFound
        text: CommunityWords.of("chatNotFound")
        textFormat: Text.PlainText
        color: Theme.textSecondary
    }

    Flickable {
        id: flick
        objectName: "communityEventsList"
        anchors.fill: parent
        visible: events.roomFound
        contentHeight: column.implicitHeight + proposeButton.height + 2 * Theme.spacingLarge
        clip: true

        Column {
            id: column
            x: Theme.spacingLarge
            y: Theme.spacingMedium
            width: flick.width - 2 * Theme.spacingLarge
            spacing: Theme.spacingSmall

            CommunitySectionHeader {
                objectName: "communityRequestsHeader"
                width: column.width
                visible: events.requests.count > 0
                text: events.requestsTitle
                count: events.requests.count
            }
            Repeater {
                model: events.requests
                delegate: CommunityProposalCard {
                    width: column.width
                    controller: events
                }
            }
            Item {
                width: 1
                height: Theme.spacingMedium
                visible: events.requests.count > 0
            }
            CommunitySectionHeader {
                objectName: "communityUpcomingHeader"
                width: column.width
                text: CommunityWords.of("upcoming")
                count: 0
            }
            Label {
                objectName: "communityNoEvents"
                width: column.width
                visible: events.events.count === 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: CommunityWords.of("noEvents")
                textFormat: Text.PlainText
                color: Theme.textSecondary
            }
            Repeater {
                model: events.events
                delegate: CommunityEventCard {
                    width: column.width
                    controller: events
                    onRemoveAsked: (key, title) => removeDialog.ask(key, title)
                }
            }
        }
    }

    Button {
        id: proposeButton
        objectName: "communityPropose"
        visible: events.roomFound
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        height: Theme.buttonHeight
        highlighted: true
        text: CommunityWords.of("propose")
        onClicked: form.openForm(events.moderator)
        contentItem: RowLayout {
            spacing: Theme.spacingSmall
            MaterialIcon {
                // add
                codePoint: 0xE145
                color: Theme.onBadge
                font.pixelSize: Theme.iconSmall
            }
            Text {
                text: proposeButton.text
                textFormat: Text.PlainText
                color: Theme.onBadge
                font.pixelSize: Theme.textBody
                font.bold: true
            }
        }
    }

    CommunityEventForm {
        id: form
        onSubmitted: result => events.propose(result)
    }

    Dialog {
        id: removeDialog

        property string eventKey
        property string eventTitle

        function ask(key, title) {
            removeDialog.eventKey = key;
            removeDialog.eventTitle = title;
            removeDialog.open();
        }

        objectName: "communityRemoveDialog"
        title: CommunityWords.of("removeTitle")
        modal: true
        parent: Overlay.overlay
        anchors.centerIn: Overlay.overlay
        width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)

        Label {
            objectName: "communityRemoveText"
            width: parent ? parent.width : 0
            wrapMode: Text.Wrap
            text: CommunityWords.removeQuestion(removeDialog.eventTitle)
            textFormat: Text.PlainText
        }

        footer: DialogButtonBox {
            Button {
                objectName: "communityRemoveCancel"
                text: CommunityWords.of("cancel")
                flat: true
                onClicked: removeDialog.close()
            }
            Button {
                objectName: "communityRemoveConfirm"
                text: CommunityWords.of("delete")
                highlighted: true
                onClicked: {
                    removeDialog.close();
                    events.remove(removeDialog.eventKey);
                }
            }
        }
    }
}
