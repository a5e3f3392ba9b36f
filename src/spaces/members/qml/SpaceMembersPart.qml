pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.ChatInfo
import Vynora.Elements
import Vynora.Shared
import Vynora.Spaces
import Vynora.SpaceMembers

// The members part of a space's settings page: the heading with the invitation button, the
// pending approvals, the member rows or their placeholder, and the sheets of a member.
ColumnLayout {
    id: part

    required property string spaceId
    // The page's conditions.
    property bool editor: false
    property bool inviter: false
    property bool approvalRequired: false
    property bool memberListHidden: false
    // The heading's button to the banned members (a page with its own entry to them hides it).
    property bool showsBannedButton: true

    readonly property SpaceMembersController controller: members
    readonly property var texts: members.texts
    property string sheetUser
    property var sheet: ({})
    // "remove" or "ban": what the confirmation is about.
    property string pendingAction

    // Loads the members again (the page calls it after its state was read again).
    function reload() {
        members.loadMembers();
    }
    // The page's own load failed: its failure stands in the list's place.
    function setLoadFailure(text: string) {
        members.setLoadFailure(text);
    }
    function openRow(userId: string) {
        part.sheetUser = userId;
        const what = members.openMember(userId);
        if (what === "roles") {
            part.sheet = members.roleSheet(userId);
            roleSheet.open();
        } else if (what === "member") {
            part.sheet = members.memberSheet(userId);
            memberSheet.open();
        }
    }

    objectName: "spaceMembersPart"
    spacing: Theme.spacingSmall

    SpaceMembersController {
        id: members
        spaceId: part.spaceId
        editor: part.editor
        inviter: part.inviter
        approvalRequired: part.approvalRequired
        memberListHidden: part.memberListHidden
        onRoleSheetChanged: {
            if (roleSheet.opened)
                part.sheet = members.roleSheet(part.sheetUser);
        }
    }
    Component.onCompleted: members.loadMembers()

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingSmall

        Label {
            objectName: "membersHeading"
            Layout.fillWidth: true
            text: members.heading
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textHeading
            font.weight: Font.DemiBold
        }
        Button {
            objectName: "bannedMembersButton"
            visible: part.editor && part.showsBannedButton
            flat: true
            text: part.texts.banned
            onClicked: members.openBannedMembers()
        }
        Button {
            objectName: "inviteMemberButton"
            visible: part.inviter
            flat: true
            text: part.texts.invite
            onClicked: inviteSheet.open()
        }
    }

    // Pending approvals.
    ColumnLayout {
        objectName: "pendingApprovals"
        Layout.fillWidth: true
        visible: members.pending.length > 0
        spacing: 0

        Label {
            objectName: "pendingHeading"
            Layout.fillWidth: true
            text: members.pendingHeading
            textFormat: Text.PlainText
            color: Theme.warning
            font.pixelSize: Theme.textBody
            font.weight: Font.DemiBold
        }
        Repeater {
            model: members.pending

            delegate: RowLayout {
                id: waiting

                required property var modelData

                objectName: "pending_" + waiting.modelData.userId
                Layout.fillWidth: true
                spacing: Theme.spacingMedium

                UserAvatar {
                    diameter: Theme.iconLarge
                    fontSize: Theme.textSmall
                    name: waiting.modelData.name
                    imageUrl: waiting.modelData.avatarUrl
                    userId: waiting.modelData.userId
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.verifiedBadgeGap

                        Label {
                            Layout.fillWidth: true
                            text: waiting.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.textPrimary
                            font.pixelSize: Theme.textBody
                        }
                        VerifiedBadge {
                            userId: waiting.modelData.userId
                            size: Theme.badgeSmall
                        }
                    }
                    Label {
                        text: waiting.modelData.shortId
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                ToolButton {
                    objectName: "approve_" + waiting.modelData.userId
                    enabled: !members.busy
                    ToolTip.visible: hovered
                    ToolTip.text: part.texts.approve
                    onClicked: members.approveMember(waiting.modelData.userId)

                    contentItem: MaterialIcon {
                        // check
                        codePoint: 0xE5CA
                        color: Theme.primary
                        font.pixelSize: Theme.iconMedium
                    }
                }
                ToolButton {
                    objectName: "reject_" + waiting.modelData.userId
                    enabled: !members.busy
                    ToolTip.visible: hovered
                    ToolTip.text: part.texts.reject
                    onClicked: members.rejectMember(waiting.modelData.userId)

                    contentItem: MaterialIcon {
                        // cancel
                        codePoint: 0xE5C9
                        color: Theme.error
                        font.pixelSize: Theme.iconMedium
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

    BusyIndicator {
        objectName: "membersLoading"
        Layout.alignment: Qt.AlignHCenter
        visible: members.listState === "loading"
        running: visible
    }
    ColumnLayout {
        objectName: "membersError"
        Layout.fillWidth: true
        visible: members.listState === "error"
        spacing: Theme.spacingSmall

        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            // error_outline
            codePoint: 0xE001
            color: Theme.error
            font.pixelSize: Theme.iconLarge
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: part.texts.loadFailed
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
        }
        Button {
            objectName: "membersRetry"
            Layout.alignment: Qt.AlignHCenter
            text: part.texts.retry
            onClicked: members.loadMembers()
        }
    }
    RowLayout {
        objectName: "membersHidden"
        Layout.fillWidth: true
        visible: members.listState === "hidden"
        spacing: Theme.spacingSmall

        MaterialIcon {
            // info_outline
            codePoint: 0xE88F
            color: Theme.textSecondary
            font.pixelSize: Theme.iconSmall
        }
        Label {
            Layout.fillWidth: true
            text: part.texts.hidden
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
    }

    ListView {
        id: memberList
        objectName: "memberList"
        Layout.fillWidth: true
        implicitHeight: contentHeight
        visible: members.listState === "list"
        interactive: false
        model: members.members

        delegate: ItemDelegate {
            id: row

            required property string userId
            required property string name
            required property string shortId
            required property string avatarUrl
            required property var roles

            objectName: "member_" + row.userId
            width: ListView.view ? ListView.view.width : 0
            onClicked: part.openRow(row.userId)

            contentItem: RowLayout {
                spacing: Theme.spacingMedium

                UserAvatar {
                    diameter: Theme.iconLarge
                    fontSize: Theme.textSmall
                    name: row.name
                    imageUrl: row.avatarUrl
                    userId: row.userId
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.verifiedBadgeGap

                        Label {
                            objectName: "memberName"
                            Layout.fillWidth: true
                            text: row.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.textPrimary
                            font.pixelSize: Theme.textBody
                        }
                        VerifiedBadge {
                            userId: row.userId
                            size: Theme.badgeSmall
                        }
                    }
                    Label {
                        text: row.shortId
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                    Flow {
                        Layout.fillWidth: true
                        visible: row.roles.length > 0
                        spacing: Theme.spacingSmall

                        Repeater {
                            model: row.roles

                            delegate: Label {
                                required property var modelData

                                objectName: "memberRoleChip"
                                text: modelData.name
                                textFormat: Text.PlainText
                                color: modelData.color
                                font.pixelSize: Theme.textSmall
                                padding: Theme.spacingSmall / 2
                                background: Rectangle {
                                    radius: Theme.radiusSmall
                                    color: Qt.alpha(modelData.color, Theme.tintOpacity) // qmllint disable unqualified
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    InviteMemberSheet {
        id: inviteSheet
        roomId: part.spaceId
        onClosed: members.loadMembers()
    }

    // The sheet of another member: the direct message and, for role managers, their roles.
    Drawer {
        id: memberSheet
        objectName: "memberSheet"
        parent: Overlay.overlay
        edge: Qt.BottomEdge // qmllint disable type
        width: parent ? parent.width : 0
        height: memberColumn.implicitHeight + 2 * Theme.spacingSmall
        modal: true
        background: Rectangle {
            color: Theme.surface
        }

        ColumnLayout {
            id: memberColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: Theme.spacingSmall
            spacing: 0

            Label {
                objectName: "memberSheetTitle"
                Layout.fillWidth: true
                Layout.margins: Theme.spacingLarge
                text: part.sheet.name || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
                font.weight: Font.DemiBold
            }
            ItemDelegate {
                objectName: "messageMember"
                Layout.fillWidth: true
                enabled: part.sheet.messageEnabled === true
                onClicked: {
                    memberSheet.close();
                    members.messageMember(part.sheetUser);
                }

                contentItem: RowLayout {
                    spacing: Theme.spacingMedium

                    MaterialIcon {
                        // chat_bubble_outline
                        codePoint: 0xE0CB
                        color: part.sheet.messageEnabled === true ? Theme.primary : Theme.textMuted
                        font.pixelSize: Theme.iconMedium
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0

                        Label {
                            Layout.fillWidth: true
                            text: part.texts.message
                            textFormat: Text.PlainText
                            color: part.sheet.messageEnabled === true ? Theme.textPrimary : Theme.textMuted
                            font.pixelSize: Theme.textBody
                        }
                        Label {
                            objectName: "messageReason"
                            Layout.fillWidth: true
                            visible: (part.sheet.messageReason || "").length > 0
                            text: part.sheet.messageReason || ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.textMuted
                            font.pixelSize: Theme.textSmall
                        }
                    }
                }
            }
            ItemDelegate {
                objectName: "manageMemberRoles"
                Layout.fillWidth: true
                visible: part.sheet.manageRoles === true
                text: part.texts.manageRoles
                onClicked: {
                    memberSheet.close();
                    part.sheet = members.roleSheet(part.sheetUser);
                    roleSheet.open();
                }
            }
        }
    }

    // "Rollen zuweisen": the role rows, the moderation entries and the block entry.
    Drawer {
        id: roleSheet
        objectName: "roleSheet"
        parent: Overlay.overlay
        edge: Qt.BottomEdge // qmllint disable type
        width: parent ? parent.width : 0
        height: Math.min(roleColumn.implicitHeight + 2 * Theme.spacingSmall, parent ? parent.height : 0)
        modal: true
        background: Rectangle {
            color: Theme.surface
        }

        ColumnLayout {
            id: roleColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: Theme.spacingSmall
            spacing: 0

            Label {
                Layout.fillWidth: true
                Layout.margins: Theme.spacingLarge
                text: part.texts.assignRoles
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
                font.weight: Font.DemiBold
            }
            Repeater {
                model: part.sheet.rows || []

                delegate: CheckDelegate {
                    id: roleRow

                    required property var modelData

                    objectName: "roleRow_" + roleRow.modelData.id
                    Layout.fillWidth: true
                    text: roleRow.modelData.name
                    checked: roleRow.modelData.checked
                    enabled: roleRow.modelData.enabled
                    palette.text: !roleRow.modelData.enabled ? Theme.textMuted : Theme.textPrimary
                    onClicked: members.toggleRole(part.sheetUser, roleRow.modelData.id)
                }
            }
            Rectangle {
                Layout.fillWidth: true
                visible: part.sheet.moderate === true
                implicitHeight: 1
                color: Theme.divider
            }
            Repeater {
                model: part.sheet.moderate === true ? ["power", "remove", "ban"] : []

                delegate: ItemDelegate {
                    id: moderation

                    required property string modelData

                    objectName: "moderate_" + moderation.modelData
                    Layout.fillWidth: true
                    enabled: !members.busy
                    onClicked: {
                        roleSheet.close();
                        if (moderation.modelData === "power") {
                            powerSheet.open();
                        } else {
                            part.pendingAction = moderation.modelData;
                            reasonField.text = "";
                            actionDialog.open();
                        }
                    }

                    contentItem: Label {
                        text: moderation.modelData === "power" ? part.texts.setPowerLevel : moderation.modelData === "remove" ? part.texts.remove : part.texts.ban
                        textFormat: Text.PlainText
                        color: moderation.modelData === "power" ? Theme.textPrimary : Theme.error
                        font.pixelSize: Theme.textBody
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                visible: part.sheet.block === true
                implicitHeight: 1
                color: Theme.divider
            }
            ItemDelegate {
                objectName: "blockEntry"
                Layout.fillWidth: true
                visible: part.sheet.block === true
                onClicked: {
                    roleSheet.close();
                    if (part.sheet.blocked === true)
                        members.unblockMember(part.sheetUser);
                    else
                        blockDialog.open();
                }

                contentItem: Label {
                    text: part.sheet.blocked === true ? part.texts.unblock : part.texts.block
                    textFormat: Text.PlainText
                    color: part.sheet.blocked === true ? Theme.primary : Theme.error
                    font.pixelSize: Theme.textBody
                }
            }
        }
    }

    ActionSheet {
        id: powerSheet
        objectName: "powerLevelSheet"
        parent: Overlay.overlay
        heading: part.texts.setPowerLevel
        entries: {
            const choices = powerSheet.opened ? members.powerLevelChoices() : [];
            return choices.map(choice => ({
                        id: String(choice.level),
                        label: choice.label,
                        divider: false,
                        danger: false
                    }));
        }
        onChosen: entryId => members.choosePowerLevel(part.sheetUser, Number(entryId))
    }

    Dialog {
        id: actionDialog
        objectName: "memberActionDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
        modal: true
        title: part.pendingAction === "ban" ? part.texts.ban : part.texts.remove

        ColumnLayout {
            anchors.fill: parent
            spacing: Theme.spacingSmall

            Label {
                Layout.fillWidth: true
                text: part.pendingAction === "ban" ? part.texts.banQuestion : part.texts.removeQuestion
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
            Label {
                Layout.fillWidth: true
                text: part.sheet.name || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
                font.weight: Font.DemiBold
            }
            TextField {
                id: reasonField
                objectName: "reasonField"
                Layout.fillWidth: true
                placeholderText: part.texts.reason
            }
        }

        footer: DialogButtonBox {
            Button {
                objectName: "actionCancel"
                text: part.texts.cancel
                flat: true
                onClicked: actionDialog.close()
            }
            Button {
                objectName: "actionConfirm"
                text: part.pendingAction === "ban" ? part.texts.ban : part.texts.remove
                flat: true
                palette.buttonText: Theme.error
                onClicked: {
                    actionDialog.close();
                    if (part.pendingAction === "ban")
                        members.banMember(part.sheetUser);
                    else
                        members.removeMember(part.sheetUser);
                }
            }
        }
    }

    ConfirmDialog {
        id: blockDialog
        objectName: "blockDialog"
        title: part.texts.blockTitle
        question: (part.sheet.name || "") + "\n\n" + part.texts.blockText
        confirmLabel: part.texts.block
        cancelLabel: part.texts.cancel
        danger: true
        onConfirmed: members.blockMember(part.sheetUser)
    }
}
