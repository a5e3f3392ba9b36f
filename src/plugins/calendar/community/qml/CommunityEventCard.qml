pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Calendar
import Vynora.Elements
import Vynora.Shared

// A published event: title (with the moderator's delete), time, place, proposer, description,
// the answer counts and the three answer buttons; the filled one takes the own answer back.
Rectangle {
    id: card

    required property string key
    required property string title
    required property string time
    required property string location
    required property string proposer
    required property string description
    required property string counts
    required property string answer
    required property CommunityEventsController controller

    signal removeAsked(string key, string title)

    objectName: "communityEventCard_" + key
    implicitHeight: content.implicitHeight + 2 * Theme.spacingMedium
    radius: Theme.radiusSmall
    color: Theme.surface
    border.color: Theme.divider
    border.width: Theme.dividerThickness

    ColumnLayout {
        id: content
        x: Theme.spacingMedium
        y: Theme.spacingMedium
        width: card.width - 2 * Theme.spacingMedium
        spacing: Theme.spacingSmall

        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "communityEventTitle"
                Layout.fillWidth: true
                text: card.title
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: Theme.textLarge
                font.weight: Font.DemiBold
                color: Theme.textPrimary
            }
            ToolButton {
                objectName: "communityEventDelete_" + card.key
                visible: card.controller.moderator
                ToolTip.visible: hovered
                ToolTip.text: CommunityWords.of("delete")
                onClicked: card.removeAsked(card.key, card.title)
                contentItem: MaterialIcon {
                    // delete_outline
                    codePoint: 0xE92E
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconSmall
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
        CommunityEventLines {
            Layout.fillWidth: true
            key: card.key
            time: card.time
            location: card.location
            proposer: card.proposer
            description: card.description
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: Theme.dividerThickness
            color: Theme.divider
        }
        Text {
            objectName: "communityCounts_" + card.key
            text: card.counts
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall
            Repeater {
                model: [
                    {
                        "status": "yes",
                        "icon": 0xE5CA
                    },
                    {
                        "status": "maybe",
                        "icon": 0xE8FD
                    },
                    {
                        "status": "no",
                        "icon": 0xE5CD
                    }
                ]
                delegate: AbstractButton {
                    id: answerButton

                    required property var modelData
                    readonly property string status: modelData.status
                    readonly property bool filled: card.answer === status
                    readonly property color tone: CommunityWords.answerColour(status)
                    readonly property color ink: filled ? Theme.onBadge : Theme.textSecondary

                    objectName: "communityAnswer_" + status + "_" + card.key
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: Theme.buttonHeight
                    onClicked: card.controller.answer(card.key, status)
                    background: Rectangle {
                        radius: Theme.radiusSmall
                        color: answerButton.filled ? answerButton.tone : "transparent"
                        border.width: answerButton.filled ? 0 : Theme.dividerThickness
                        border.color: Qt.alpha(Theme.textSecondary, Theme.chipBorderOpacity)
                    }
                    contentItem: RowLayout {
                        spacing: Theme.spacingSmall
                        Item {
                            Layout.fillWidth: true
                        }
                        MaterialIcon {
                            codePoint: answerButton.modelData.icon
                            color: answerButton.ink
                            font.pixelSize: Theme.iconTiny
                        }
                        Text {
                            text: CommunityWords.of(answerButton.status)
                            textFormat: Text.PlainText
                            color: answerButton.ink
                            font.pixelSize: Theme.textSmall
                            elide: Text.ElideRight
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }
    }
}
