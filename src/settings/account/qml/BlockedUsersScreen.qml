pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.SettingsAccount

// "/settings/blocked-users": the users the account ignores, each with "Block aufheben"; the
// list follows the account's ignore list while shown.
Page {
    id: screen

    readonly property var texts: blocked.texts

    objectName: "blockedUsersScreen"
    background: Rectangle {
        color: Theme.background
    }

    BlockedUsersController {
        id: blocked
    }

    header: ToolBar {
        implicitHeight: Theme.homeNavBarHeight
        background: Rectangle {
            color: Theme.cardBackground
        }

        RowLayout {
            anchors.fill: parent

            ToolButton {
                visible: Navigation.depth > 1
                onClicked: Navigation.back()

                contentItem: MaterialIcon {
                    // arrow_back
                    codePoint: 0xE5C4
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconMedium
                }
            }
            Label {
                objectName: "blockedUsersTitle"
                Layout.fillWidth: true
                // Without the back button the title keeps the page's margin.
                Layout.leftMargin: Navigation.depth > 1 ? 0 : Theme.spacingLarge
                text: screen.texts.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textPrimary
                font.pixelSize: Theme.textTitle
            }
        }
    }

    Label {
        objectName: "blockedUsersEmpty"
        anchors.fill: parent
        anchors.margins: Theme.spacingPage
        visible: blocked.users.length === 0
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        text: screen.texts.empty
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }

    ListView {
        id: list

        objectName: "blockedUsersList"
        anchors.fill: parent
        visible: blocked.users.length > 0
        topMargin: Theme.spacingSmall
        bottomMargin: Theme.spacingSmall
        clip: true
        model: blocked.users
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        delegate: Item {
            id: row

            required property var modelData
            required property int index

            objectName: "blockedUserRow"
            width: ListView.view.width
            implicitHeight: content.implicitHeight + 2 * Theme.spacingSmall

            Rectangle {
                objectName: "blockedUserDivider"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: 1
                visible: row.index > 0
                color: Theme.divider
            }

            RowLayout {
                id: content

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: Theme.spacingLarge
                anchors.rightMargin: Theme.spacingSmall
                spacing: Theme.spacingLarge

                UserAvatar {
                    objectName: "blockedUserAvatar"
                    diameter: Theme.avatarRow
                    fontSize: Theme.textLarge
                    name: row.modelData.title
                    imageUrl: row.modelData.avatarUrl
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingTiny

                    Label {
                        objectName: "blockedUserName"
                        Layout.fillWidth: true
                        text: row.modelData.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    Label {
                        objectName: "blockedUserId"
                        Layout.fillWidth: true
                        text: row.modelData.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textRowSubtitle
                    }
                }
                Button {
                    objectName: "blockedUserUnblock"
                    flat: true
                    onClicked: blocked.unblock(row.modelData.userId)

                    contentItem: RowLayout {
                        spacing: Theme.spacingSmall

                        MaterialIcon {
                            // lock_open
                            codePoint: 0xE898
                            color: Theme.primary
                            font.pixelSize: Theme.iconSmall
                        }
                        Label {
                            text: screen.texts.unblock
                            textFormat: Text.PlainText
                            color: Theme.primary
                            font.pixelSize: Theme.textBody
                        }
                    }
                }
            }
        }
    }

    UnblockUserDialog {
        controller: blocked
    }
}
