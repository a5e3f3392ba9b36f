pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.Spaces
import Vynora.SpaceMembers

// "/space/:spaceId/banned": the members banned from the space; "Bann aufheben" lifts the ban in
// every visible channel and then in the space.
Page {
    id: screen

    required property string spaceId
    property string pendingUser
    property string pendingName

    readonly property BannedMembersController controller: banned
    readonly property var texts: banned.texts

    objectName: "bannedMembersScreen"
    title: screen.texts.title
    background: Rectangle {
        color: Theme.background
    }

    BannedMembersController {
        id: banned
        spaceId: screen.spaceId
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                // The depth follows the router; a pushed screen is made before it moves on.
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
                Layout.fillWidth: true
                text: screen.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
        }
    }

    Label {
        objectName: "noBannedMembers"
        anchors.centerIn: parent
        visible: banned.members.length === 0
        text: screen.texts.empty
        textFormat: Text.PlainText
        color: Theme.textMuted
        font.pixelSize: Theme.textBody
    }

    ListView {
        objectName: "bannedList"
        anchors.fill: parent
        visible: banned.members.length > 0
        model: banned.members

        delegate: ColumnLayout {
            id: row

            required property var modelData

            objectName: "banned_" + row.modelData.userId
            width: ListView.view ? ListView.view.width : 0
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: Theme.spacingMedium
                spacing: Theme.spacingMedium

                UserAvatar {
                    diameter: Theme.iconLarge
                    fontSize: Theme.textSmall
                    name: row.modelData.name
                    imageUrl: row.modelData.avatarUrl
                    userId: row.modelData.userId
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    Label {
                        objectName: "bannedName"
                        Layout.fillWidth: true
                        text: row.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    Label {
                        Layout.fillWidth: true
                        text: row.modelData.shortId
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textMuted
                        font.pixelSize: Theme.textSmall
                    }
                }
                Button {
                    objectName: "unban_" + row.modelData.userId
                    flat: true
                    enabled: !banned.busy
                    text: screen.texts.unban
                    onClicked: {
                        screen.pendingUser = row.modelData.userId;
                        screen.pendingName = row.modelData.shortName;
                        unbanDialog.open();
                    }

                    contentItem: RowLayout {
                        spacing: Theme.spacingSmall

                        MaterialIcon {
                            // lock_open
                            codePoint: 0xE898
                            color: Theme.primary
                            font.pixelSize: Theme.iconSmall
                        }
                        Label {
                            text: screen.texts.unban
                            textFormat: Text.PlainText
                            color: Theme.primary
                            font.pixelSize: Theme.textBody
                        }
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.divider
            }
        }
    }

    ConfirmDialog {
        id: unbanDialog
        objectName: "unbanDialog"
        title: screen.texts.unban
        question: screen.pendingName
        confirmLabel: screen.texts.unban
        cancelLabel: screen.texts.cancel
        onConfirmed: banned.unban(screen.pendingUser)
    }
}
