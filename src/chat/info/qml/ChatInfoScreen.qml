import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.Ui
import Vynora.Avatar
import Vynora.ChatInfo
import Vynora.Elements
import Vynora.Shared

// "Chat-Info": the room's picture, name, description and encryption, the contact control of a
// direct chat, the members with their roles and their sheets, inviting and leaving. Arrow keys
// move through the members, Enter opens a member's sheet, Escape closes sheets and dialogs.
// The qmllint of Qt 6.4 knows no type for Qt's alignment flags.
Page {
    id: screen

    property string roomId
    readonly property ChatInfoController controller: info
    // The controller's texts by name; a map's keys are unknown to qmllint.
    readonly property var texts: info.texts

    objectName: "chatInfoScreen"
    title: info.found ? screen.texts.title : screen.texts.notFoundTitle
    background: Rectangle {
        color: Theme.background
    }

    ChatInfoController {
        id: info
        roomId: screen.roomId
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "chatInfoBack"
                visible: Navigation.depth > 1
                onClicked: Navigation.back()
                contentItem: MaterialIcon {
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    codePoint: 0xE5C4
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconSmall
                }
            }
            Label {
                objectName: "chatInfoTitle"
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
        }
    }

    Label {
        objectName: "chatNotFound"
        anchors.centerIn: parent
        visible: !info.found
        text: screen.texts.notFound
        textFormat: Text.PlainText
        color: Theme.textSecondary
    }

    Flickable {
        id: scroller
        objectName: "chatInfoList"
        anchors.fill: parent
        visible: info.found
        contentWidth: width
        contentHeight: top.implicitHeight
        clip: true
        ScrollBar.vertical: ScrollBar {}

        // Keeps the member the keyboard moved to in view.
        function reveal(item) {
            if (!item)
                return;
            const y = item.mapToItem(top, 0, 0).y;
            if (y < scroller.contentY)
                scroller.contentY = y;
            else if (y + item.height > scroller.contentY + scroller.height)
                scroller.contentY = y + item.height - scroller.height;
        }

        ColumnLayout {
            id: top
            width: scroller.width
            spacing: Theme.spacingMedium

            // The picture; the camera badge and the click only for those who may edit.
            Item {
                objectName: "roomPicture"
                Layout.alignment: Qt.AlignHCenter // qmllint disable type
                Layout.topMargin: Theme.spacingXXLarge
                implicitWidth: Theme.avatarLarge
                implicitHeight: Theme.avatarLarge

                UserAvatar {
                    objectName: "roomPictureAvatar"
                    diameter: Theme.avatarLarge
                    fontSize: Theme.avatarLargeText
                    name: info.displayName
                    imageUrl: info.avatarUrl
                }
                Rectangle {
                    objectName: "roomPictureCamera"
                    visible: info.canEditRoomDetails
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    width: Theme.iconSmall + Theme.spacingSmall / 2
                    height: width
                    radius: width / 2
                    color: Theme.primary

                    MaterialIcon {
                        anchors.centerIn: parent
                        codePoint: 0xE3B0
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                }
                TapHandler {
                    enabled: info.canEditRoomDetails
                    onTapped: screen.pickPicture()
                }
            }

            // The name, with the pencil for those who may edit.
            AbstractButton {
                objectName: "roomNameButton"
                Layout.alignment: Qt.AlignHCenter // qmllint disable type
                Layout.maximumWidth: top.width - 2 * Theme.spacingLarge
                enabled: info.canEditRoomDetails
                focusPolicy: info.canEditRoomDetails ? Qt.StrongFocus : Qt.NoFocus // qmllint disable type
                onClicked: nameDialog.open()
                Keys.onReturnPressed: nameDialog.open()
                contentItem: RowLayout {
                    spacing: Theme.spacingSmall
                    Label {
                        objectName: "roomName"
                        Layout.fillWidth: true
                        text: info.displayName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textRoomTitle
                        font.weight: Font.DemiBold
                    }
                    MaterialIcon {
                        objectName: "roomNamePencil"
                        visible: info.canEditRoomDetails
                        codePoint: 0xE3C9
                        color: Theme.textSecondary
                        font.pixelSize: Theme.iconSmall
                    }
                }
            }

            // The description, or the invitation to add one.
            AbstractButton {
                objectName: "roomDescriptionButton"
                Layout.alignment: Qt.AlignHCenter // qmllint disable type
                Layout.maximumWidth: top.width - 2 * Theme.spacingLarge
                visible: info.showDescription
                enabled: info.canEditRoomDetails
                focusPolicy: info.canEditRoomDetails ? Qt.StrongFocus : Qt.NoFocus // qmllint disable type
                onClicked: descriptionDialog.open()
                Keys.onReturnPressed: descriptionDialog.open()
                contentItem: RowLayout {
                    spacing: Theme.spacingSmall
                    Label {
                        objectName: "roomDescription"
                        Layout.fillWidth: true
                        text: info.topic.length > 0 ? info.topic : screen.texts.addDescription
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        font.italic: info.topic.length === 0
                        color: info.topic.length > 0 ? Theme.textPrimary : Theme.textSecondary
                        font.pixelSize: Theme.textBody
                    }
                    MaterialIcon {
                        visible: info.canEditRoomDetails
                        codePoint: 0xE3C9
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textLarge
                    }
                }
            }

            // Encryption: switching on, or the state and the renegotiation.
            SheetEntry {
                objectName: "enableEncryption"
                visible: info.showEnableEncryption
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingLarge
                codePoint: 0xE899
                label: screen.texts.enableEncryption
                onClicked: encryptionDialog.open()
            }
            RowLayout {
                objectName: "encryptedLine"
                visible: info.isEncrypted
                Layout.alignment: Qt.AlignHCenter // qmllint disable type
                spacing: Theme.spacingSmall
                MaterialIcon {
                    codePoint: 0xE897
                    color: Theme.success
                    font.pixelSize: Theme.textLarge
                }
                Label {
                    text: screen.texts.encrypted
                    textFormat: Text.PlainText
                    color: Theme.success
                }
            }
            Button {
                objectName: "renegotiateButton"
                visible: info.isEncrypted
                Layout.alignment: Qt.AlignHCenter // qmllint disable type
                enabled: !info.renegotiating
                flat: true
                onClicked: renegotiateDialog.open()
                Keys.onReturnPressed: renegotiateDialog.open()
                background: Rectangle {
                    radius: Theme.radiusSmall
                    color: Qt.alpha(Theme.background, 0)
                    border.width: 1
                    border.color: Theme.textFaint
                }
                contentItem: RowLayout {
                    spacing: Theme.spacingSmall
                    BusyIndicator {
                        objectName: "renegotiateProgress"
                        visible: info.renegotiating
                        running: info.renegotiating
                        Layout.preferredWidth: Theme.progressSmall
                        Layout.preferredHeight: Theme.progressSmall
                    }
                    MaterialIcon {
                        visible: !info.renegotiating
                        codePoint: 0xE5D5
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textLarge
                    }
                    Label {
                        text: screen.texts.renegotiate
                        textFormat: Text.PlainText
                        color: info.renegotiating ? Theme.textFaint : Theme.textPrimary
                    }
                }
            }

            // The direct chat's partner as a contact.
            SheetEntry {
                objectName: "contactControl"
                visible: info.showContactControl
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingLarge
                codePoint: info.isContact ? 0xE15D : 0xE7FE
                label: info.isContact ? screen.texts.removeContact : screen.texts.addContact
                tone: info.isContact ? Theme.textSecondary : Theme.primary
                onClicked: info.toggleContact()
                background: Rectangle {
                    radius: Theme.radiusSmall
                    color: Qt.alpha(Theme.background, 0)
                    border.width: 1
                    border.color: info.isContact ? Theme.textSecondary : Theme.primary
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.textFaint
            }

            // The members: hidden for privacy, or their heading, the invite entry and the state
            // of their load.
            RowLayout {
                objectName: "membersHiddenLine"
                visible: info.memberListHidden
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingLarge
                spacing: Theme.spacingSmall
                MaterialIcon {
                    codePoint: 0xE897
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconSmall
                }
                Label {
                    Layout.fillWidth: true
                    text: screen.texts.membersHidden
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                }
            }
            Label {
                objectName: "membersHeading"
                visible: !info.memberListHidden
                Layout.leftMargin: Theme.spacingLarge
                text: info.membersHeading
                textFormat: Text.PlainText
                font.pixelSize: Theme.textHeading
                font.weight: Font.DemiBold
            }
            ItemDelegate {
                objectName: "inviteMemberEntry"
                visible: !info.memberListHidden && info.showInviteEntry
                Layout.fillWidth: true
                onClicked: inviteSheet.open()
                Keys.onReturnPressed: inviteSheet.open()
                contentItem: RowLayout {
                    spacing: Theme.spacingMedium
                    Rectangle {
                        Layout.preferredWidth: Theme.avatarRow
                        Layout.preferredHeight: Theme.avatarRow
                        radius: width / 2
                        color: Theme.primaryTint
                        MaterialIcon {
                            anchors.centerIn: parent
                            codePoint: 0xE7FE
                            color: Theme.primary
                            font.pixelSize: Theme.iconSmall
                        }
                    }
                    Label {
                        Layout.fillWidth: true
                        text: screen.texts.inviteMember
                        textFormat: Text.PlainText
                    }
                }
            }
            BusyIndicator {
                objectName: "membersLoading"
                visible: !info.memberListHidden && info.loading
                running: visible
                Layout.alignment: Qt.AlignHCenter // qmllint disable type
            }
            ColumnLayout {
                objectName: "membersError"
                visible: !info.memberListHidden && !info.loading && info.hasLoadError
                Layout.alignment: Qt.AlignHCenter // qmllint disable type
                spacing: Theme.spacingSmall
                MaterialIcon {
                    Layout.alignment: Qt.AlignHCenter // qmllint disable type
                    codePoint: 0xE000
                    color: Theme.error
                    font.pixelSize: Theme.iconMedium
                }
                Label {
                    text: screen.texts.loadFailed
                    textFormat: Text.PlainText
                }
                Button {
                    objectName: "membersRetry"
                    Layout.alignment: Qt.AlignHCenter // qmllint disable type
                    flat: true
                    text: screen.texts.retry
                    onClicked: info.loadMembers()
                }
            }

            ListView {
                id: memberList
                objectName: "memberList"
                Layout.fillWidth: true
                Layout.preferredHeight: contentHeight
                interactive: false
                focus: true
                activeFocusOnTab: true
                keyNavigationEnabled: true
                currentIndex: -1
                model: info.found && !info.memberListHidden && !info.loading && !info.hasLoadError ? info.members : null
                onCurrentItemChanged: scroller.reveal(memberList.currentItem)

                delegate: MemberRow {
                    // qmllint disable unqualified
                    onOpened: userId => screen.openMember(userId)
                    // qmllint enable unqualified
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingMedium
                implicitHeight: 1
                color: Theme.textFaint
            }
            SheetEntry {
                objectName: "leaveChat"
                Layout.leftMargin: Theme.spacingLarge
                Layout.rightMargin: Theme.spacingLarge
                Layout.bottomMargin: Theme.spacingPage
                codePoint: 0xE879
                label: screen.texts.leave
                tone: Theme.error
                onClicked: leaveDialog.open()
                background: Rectangle {
                    radius: Theme.radiusSmall
                    color: Qt.alpha(Theme.background, 0)
                    border.width: 1
                    border.color: Theme.error
                }
            }
        }
    }

    // The picture change: the picked and cropped picture goes to the controller.
    function pickPicture() {
        picker.pick();
    }

    AvatarPicker {
        id: picker
        onPicked: (bytes, mimeType) => info.changePicture(bytes, mimeType)
    }

    function openMember(userId) {
        memberSheet.entries = info.memberSheet(userId);
        memberSheet.open();
    }

    MemberSheet {
        id: memberSheet
        texts: screen.texts
        onInviteAgain: userId => info.inviteAgain(userId)
        onMessage: userId => info.messageMember(userId)
        onChangeRole: userId => {
            roleSheet.userId = userId;
            roleSheet.options = info.roleOptions(userId);
            roleSheet.open();
        }
        onBlock: userId => {
            blockDialog.userId = userId;
            blockDialog.emphasis = memberSheet.entries.name;
            blockDialog.open();
        }
        onUnblock: userId => info.unblock(userId)
        onClosed: memberList.forceActiveFocus()
    }

    RoleSheet {
        id: roleSheet
        title: screen.texts.changeRole
        onChosen: (userId, level) => info.changeRole(userId, level)
        onClosed: memberList.forceActiveFocus()
    }

    InviteMemberSheet {
        id: inviteSheet
        roomId: screen.roomId
        onClosed: {
            info.loadMembers();
            memberList.forceActiveFocus();
        }
    }

    ChatTextDialog {
        id: nameDialog
        objectName: "nameDialog"
        title: screen.texts.editName
        hint: screen.texts.nameHint
        initialText: info.roomName
        cancelLabel: screen.texts.cancel
        saveLabel: screen.texts.save
        onSaved: text => info.rename(text)
    }
    ChatTextDialog {
        id: descriptionDialog
        objectName: "descriptionDialog"
        title: screen.texts.editDescription
        hint: screen.texts.descriptionHint
        initialText: info.topic
        multiLine: true
        cancelLabel: screen.texts.cancel
        saveLabel: screen.texts.save
        onSaved: text => info.setDescription(text)
    }
    ChatConfirmDialog {
        id: encryptionDialog
        objectName: "encryptionDialog"
        title: screen.texts.enableEncryption
        text: screen.texts.enableEncryptionText
        cancelLabel: screen.texts.cancel
        confirmLabel: screen.texts.enableEncryption
        filled: true
        onConfirmed: info.enableEncryption()
    }
    ChatConfirmDialog {
        id: renegotiateDialog
        objectName: "renegotiateDialog"
        title: screen.texts.renegotiate
        text: screen.texts.renegotiateText
        cancelLabel: screen.texts.cancel
        confirmLabel: screen.texts.renegotiate
        filled: true
        onConfirmed: info.renegotiate()
    }
    ChatConfirmDialog {
        id: leaveDialog
        objectName: "leaveDialog"
        title: screen.texts.leave
        text: screen.texts.leaveText
        cancelLabel: screen.texts.cancel
        confirmLabel: screen.texts.leaveConfirm
        destructive: true
        onConfirmed: info.leave()
    }
    ChatConfirmDialog {
        id: blockDialog
        objectName: "blockDialog"
        property string userId
        title: screen.texts.blockTitle
        text: screen.texts.blockText
        cancelLabel: screen.texts.cancel
        confirmLabel: screen.texts.block
        destructive: true
        onConfirmed: info.block(blockDialog.userId)
    }
}
