pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Calendar
import Vynora.Elements
import Vynora.Shared

// A proposal on the primary tint: its lines, then "Freigeben" and "Ablehnen" for a moderator, or
// "Wartet auf Freigabe" and "Zurückziehen" for its proposer.
Rectangle {
    id: card

    required property string key
    required property string title
    required property string time
    required property string location
    required property string proposer
    required property string description
    required property CommunityEventsController controller

    objectName: "communityProposalCard_" + key
    implicitHeight: content.implicitHeight + 2 * Theme.spacingMedium
    radius: Theme.radiusSmall
    color: Theme.primaryTint

    ColumnLayout {
        id: content
        x: Theme.spacingMedium
        y: Theme.spacingMedium
        width: card.width - 2 * Theme.spacingMedium
        spacing: Theme.spacingSmall

        Text {
            objectName: "communityProposalTitle"
            Layout.fillWidth: true
            text: card.title
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font.pixelSize: Theme.textLarge
            font.weight: Font.DemiBold
            color: Theme.textPrimary
        }
        CommunityEventLines {
            Layout.fillWidth: true
            key: card.key
            time: card.time
            location: card.location
            proposer: card.proposer
            description: card.description
        }
        RowLayout {
            Layout.fillWidth: true
            visible: card.controller.moderator
            spacing: Theme.spacingSmall
            Button {
                objectName: "communityApprove_" + card.key
                highlighted: true
                text: CommunityWords.of("approve")
                onClicked: card.controller.approve(card.key)
            }
            Button {
                objectName: "communityReject_" + card.key
                flat: true
                text: CommunityWords.of("reject")
                onClicked: card.controller.reject(card.key)
            }
        }
        RowLayout {
            Layout.fillWidth: true
            visible: !card.controller.moderator
            spacing: Theme.spacingSmall
            MaterialIcon {
                // hourglass_empty
                codePoint: 0xE88B
                color: Theme.textSecondary
                font.pixelSize: Theme.iconTiny
            }
            Text {
                objectName: "communityAwaiting_" + card.key
                Layout.fillWidth: true
                text: CommunityWords.of("awaiting")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            Button {
                objectName: "communityWithdraw_" + card.key
                flat: true
                text: CommunityWords.of("withdraw")
                onClicked: card.controller.withdraw(card.key)
            }
        }
    }
}
