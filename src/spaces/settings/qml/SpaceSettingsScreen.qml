pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.Spaces
import Vynora.SpaceSettings
import Vynora.SpaceMembers
import Vynora.SpaceAdmin
import Vynora.SpaceSettingsParts

// "/space/:spaceId/details": one scrolling page with the space's head, its administration, its
// switches, sections, channels and members, and leaving and deleting; each part shown to whom
// it concerns (SpaceSettingsState's conditions).
Page {
    id: screen

    required property string spaceId
    readonly property SpaceSettingsState state: settings
    readonly property var texts: settings.texts

    objectName: "spaceSettingsScreen"
    background: Rectangle {
        color: Theme.background
    }

    SpaceSettingsState {
        id: settings
        spaceId: screen.spaceId
        // The members follow the page's state; its failure stands in the list's place.
        onRefreshEnded: failure => {
            if (failure.length > 0) {
                membersPart.setLoadFailure(failure);
                return;
            }
            membersPart.reload();
            profileRow.refresh();
            contactSwitch.refresh();
            securitySwitches.refresh();
            messagingSwitches.refresh();
        }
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
                objectName: "spaceSettingsTitle"
                Layout.fillWidth: true
                Layout.leftMargin: Navigation.depth > 1 ? 0 : Theme.spacingLarge
                text: settings.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
        }
    }

    Label {
        objectName: "spaceSettingsNotFound"
        anchors.centerIn: parent
        visible: !settings.found
        text: screen.texts.notFound
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }

    Flickable {
        id: flick
        anchors.fill: parent
        visible: settings.found
        contentWidth: width
        contentHeight: body.implicitHeight + 2 * Theme.spacingLarge
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: body
            width: Math.min(flick.width - 2 * Theme.spacingLarge, Theme.readableWidth)
            x: (flick.width - width) / 2
            y: Theme.spacingLarge
            spacing: Theme.spacingMedium

            // 1: picture, name and topic.
            SpaceSettingsHeader {
                Layout.fillWidth: true
                Layout.preferredWidth: body.width
                state: settings
            }

            // 2: the space's storage, without the own.
            Loader {
                id: storage
                objectName: "spaceSettingsStorage"
                Layout.fillWidth: true
                active: settings.editor
                visible: active
                // Made only for editors, so nobody else asks for the space's storage.
                Component.onCompleted: storage.setSource("qrc:/Vynora/Spaces/qml/SpaceStorageUsageView.qml", {
                    "spaceId": screen.spaceId,
                    "showOwn": false
                })
            }

            // 3: data encryption.
            SpaceEncryptionCard {
                Layout.fillWidth: true
                visible: settings.editor
                spaceId: screen.spaceId
            }

            // 4: the invitation link.
            SpaceInviteLinkRow {
                objectName: "spaceInviteLinkRow"
                Layout.fillWidth: true
                visible: settings.editor
                state: settings
            }

            // 5: the own name and picture in this space.
            SpaceProfileRow {
                id: profileRow
                Layout.fillWidth: true
                spaceId: screen.spaceId
            }

            // 6: whether the space's members may write to me.
            SpaceContactSwitch {
                id: contactSwitch
                Layout.fillWidth: true
                spaceId: screen.spaceId
            }

            // 7: the administration block.
            Repeater {
                model: settings.adminEntries

                delegate: Button {
                    required property var modelData

                    objectName: "spaceAdmin_" + modelData.id
                    Layout.fillWidth: true
                    flat: true
                    text: modelData.label
                    onClicked: settings.openRoute(modelData.route)
                }
            }

            // 8: visibility.
            SpaceVisibilityCard {
                Layout.fillWidth: true
                visible: settings.editor
                state: settings
            }

            // 9: the rules.
            Button {
                objectName: "spaceEditRules"
                Layout.fillWidth: true
                visible: settings.rulesEditor
                flat: true
                text: screen.texts.editRules
                onClicked: settings.openRulesEditor()
            }

            // 10: the space bot, after a question.
            Button {
                objectName: "spaceInviteBot"
                Layout.fillWidth: true
                visible: settings.spaceBotMissing
                flat: true
                text: screen.texts.inviteBot
                onClicked: botQuestion.open()
            }

            // 11-12: the biometric lock and the security switches.
            SpaceSecuritySwitches {
                id: securitySwitches
                Layout.fillWidth: true
                spaceId: screen.spaceId
                editor: settings.editor
            }

            // 13: the messaging switches.
            SpaceMessagingSwitches {
                id: messagingSwitches
                Layout.fillWidth: true
                spaceId: screen.spaceId
                editor: settings.editor
            }

            // 14-17: the sections with their channels, then the channels in no section.
            MenuSeparator {
                Layout.fillWidth: true
            }
            SpaceSectionsPart {
                Layout.fillWidth: true
                spaceId: screen.spaceId
                editor: settings.editor
            }

            // 18: the channels in no section and a new channel.
            SpaceChannelsPart {
                Layout.fillWidth: true
                spaceId: screen.spaceId
                editor: settings.editor
            }

            // 19-21: the members, their invitation, the pending approvals and the list.
            MenuSeparator {
                Layout.fillWidth: true
            }
            SpaceMembersPart {
                id: membersPart
                Layout.fillWidth: true
                spaceId: screen.spaceId
                editor: settings.editor
                inviter: settings.inviter
                approvalRequired: settings.approvalRequired
                memberListHidden: settings.memberListHidden
                // The administration block above has the banned members' entry.
                showsBannedButton: false
            }

            // 22: leaving.
            MenuSeparator {
                Layout.fillWidth: true
            }
            Button {
                objectName: "spaceLeave"
                Layout.fillWidth: true
                flat: true
                Material.foreground: Theme.error
                text: screen.texts.leaveSpace
                onClicked: leaveQuestion.open()
            }

            // 23: deleting.
            Button {
                objectName: "spaceDelete"
                Layout.fillWidth: true
                visible: settings.deleteOffered
                flat: true
                Material.foreground: Theme.error
                text: screen.texts.deleteSpace
                onClicked: deleteDialog.open()
            }
        }
    }

    ConfirmDialog {
        id: botQuestion
        objectName: "spaceBotQuestion"
        title: screen.texts.inviteBot
        question: screen.texts.inviteBotQuestion
        confirmLabel: screen.texts.invite
        cancelLabel: screen.texts.cancel
        onConfirmed: settings.inviteSpaceBot()
    }

    ConfirmDialog {
        id: leaveQuestion
        objectName: "spaceLeaveQuestion"
        title: screen.texts.leaveSpace
        question: screen.texts.leaveQuestion
        confirmLabel: screen.texts.leave
        cancelLabel: screen.texts.cancel
        danger: true
        onConfirmed: settings.leaveSpace()
    }

    DeleteSpaceDialog {
        id: deleteDialog
        objectName: "spaceDeleteDialog"
        spaceId: screen.spaceId
    }
}
