pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.Spaces

// "/space/:spaceId/role-qr": one invitation card per role handed out by link, and a note naming
// the roles given person by person.
Page {
    id: screen

    required property string spaceId

    readonly property InviteLinksController controller: links
    readonly property var texts: links.texts

    objectName: "spaceInviteLinkScreen"
    title: screen.texts.title
    background: Rectangle {
        color: Theme.background
    }

    InviteLinksController {
        id: links
        spaceId: screen.spaceId
    }

    header: ToolBar {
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
                Layout.fillWidth: true
                text: screen.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
        }
    }

    ColumnLayout {
        objectName: "inviteLinksEmpty"
        anchors.centerIn: parent
        visible: !links.spaceFound || links.linkRoles.length === 0
        spacing: Theme.spacingMedium

        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            visible: links.spaceFound
            // badge
            codePoint: 0xEA67
            color: Theme.textMuted
            font.pixelSize: Theme.iconHuge
        }
        Label {
            objectName: "inviteLinksNotice"
            Layout.alignment: Qt.AlignHCenter
            text: links.spaceFound ? screen.texts.noRoles : screen.texts.notFound
            textFormat: Text.PlainText
            color: Theme.textMuted
            font.pixelSize: Theme.textBody
        }
    }

    ListView {
        objectName: "inviteLinksList"
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        visible: links.spaceFound && links.linkRoles.length > 0
        clip: true
        spacing: Theme.spacingMedium
        model: links.spaceFound ? links.linkRoles : []

        delegate: RoleInviteCard {
            required property var modelData

            width: ListView.view ? ListView.view.width : 0
            spaceId: screen.spaceId
            role: modelData
        }
    }

    footer: Pane {
        visible: links.spaceFound && links.personalNote.length > 0
        padding: Theme.spacingLarge
        background: Rectangle {
            color: Theme.surface
        }

        RowLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: Theme.spacingMedium

            MaterialIcon {
                // info
                codePoint: 0xE88E
                color: Theme.textSecondary
                font.pixelSize: Theme.iconSmall
            }
            Label {
                objectName: "inviteLinksNote"
                Layout.fillWidth: true
                text: links.personalNote
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
        }
    }
}
