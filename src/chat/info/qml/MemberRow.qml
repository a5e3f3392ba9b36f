import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// One member of the chat: picture, name with the verified badge, short id and role chip; a
// click or Enter opens his sheet.
ItemDelegate {
    id: row

    required property int index
    required property string userId
    required property string name
    required property string shortId
    required property string avatarUrl
    required property string roleText
    required property string roleTone
    required property bool invited

    // The role label's colour: the accent for admins, the moderators' own, else secondary.
    readonly property color roleColour: row.roleTone === "accent" ? Theme.primary : (row.roleTone === "moderator" ? Theme.moderator : Theme.textSecondary)

    signal opened(string userId)

    objectName: "memberRow"
    width: ListView.view ? ListView.view.width : implicitWidth
    highlighted: ListView.isCurrentItem && ListView.view.activeFocus
    onClicked: row.opened(row.userId)
    Keys.onReturnPressed: row.opened(row.userId)
    Keys.onEnterPressed: row.opened(row.userId)

    implicitHeight: Theme.avatarRow + 2 * Theme.spacingSmall
    // The row lays out its own parts; the delegate's text stays empty.
    contentItem: Item {}

    RowLayout {
        id: line
        anchors.fill: parent
        anchors.leftMargin: row.leftPadding
        anchors.rightMargin: row.rightPadding
        spacing: Theme.spacingMedium

        UserAvatar {
            objectName: "memberAvatar"
            diameter: Theme.avatarRow
            fontSize: Theme.textLarge
            name: row.name
            imageUrl: row.avatarUrl
            userId: row.userId
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingSmall / 2

                Label {
                    objectName: "memberName"
                    Layout.maximumWidth: Math.max(0, line.width - Theme.avatarRow - roleChip.width - 2 * line.spacing - (verifiedBadge.visible ? verifiedBadge.width + Theme.spacingSmall / 2 : 0))
                    text: row.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                }
                VerifiedBadge {
                    id: verifiedBadge
                    objectName: "memberVerified"
                    userId: row.userId
                    size: Theme.badgeSmall
                }
                Item {
                    Layout.fillWidth: true
                }
            }
            Label {
                objectName: "memberShortId"
                Layout.fillWidth: true
                text: row.shortId
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textSecondary
                font.pixelSize: Theme.textNote
            }
        }
        Label {
            id: roleChip
            objectName: "memberRole"
            leftPadding: Theme.spacingSmall
            rightPadding: Theme.spacingSmall
            topPadding: Theme.spacingSmall / 4
            bottomPadding: Theme.spacingSmall / 4
            text: row.roleText
            textFormat: Text.PlainText
            font.italic: row.invited
            font.pixelSize: Theme.textSmall
            color: row.roleColour
            background: Rectangle {
                radius: height / 2
                color: Qt.alpha(Theme.background, 0)
                border.width: 1
                border.color: row.roleColour
            }
        }
    }
}
