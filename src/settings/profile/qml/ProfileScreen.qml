import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Elements
import Vynora.Avatar
import Vynora.Chat
import Vynora.Profile

// The profile tab: while loading a spinner, after a failed load the error with its retry, else
// the own profile in one scrolling column, at most 600 wide and centred.
Page {
    id: screen

    readonly property ProfileController controller: profile
    readonly property var texts: profile.texts

    objectName: "profileScreen"
    background: Rectangle {
        color: Theme.background
    }

    ProfileController {
        id: profile
    }

    // Loading.
    Column {
        objectName: "profileLoading"
        visible: profile.view === 0
        anchors.centerIn: parent
        spacing: Theme.spacingMedium

        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            running: parent.visible
        }
        Label {
            text: screen.texts.loading
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
    }

    // The load failed.
    Column {
        objectName: "profileError"
        visible: profile.view === 1
        anchors.centerIn: parent
        spacing: Theme.spacingMedium

        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            // error_outline
            codePoint: 0xE001
            color: Theme.error
            font.pixelSize: Theme.iconHuge
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: screen.texts.loadFailed
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
        }
        Button {
            objectName: "profileRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            flat: true
            text: screen.texts.retry
            onClicked: profile.retry()
        }
    }

    Flickable {
        id: scroller
        objectName: "profileView"
        visible: profile.view === 2
        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.spacingPage
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            y: Theme.spacingPage
            x: (scroller.width - width) / 2
            width: Math.min(Theme.homeTabPageWidth, scroller.width - 2 * Theme.spacingLarge)
            spacing: Theme.spacingMedium

            // The picture: the one picked on this device, else the account's; tap to change.
            Item {
                objectName: "profilePicture"
                Layout.alignment: Qt.AlignHCenter // qmllint disable type
                Layout.preferredWidth: Theme.avatarLarge
                Layout.preferredHeight: Theme.avatarLarge

                UserAvatar {
                    objectName: "profileAvatar"
                    visible: profile.localAvatarUrl.length === 0
                    diameter: Theme.avatarLarge
                    fontSize: Theme.avatarLargeText
                    imageUrl: profile.avatarUrl
                    name: profile.shownName
                }
                RoundedImage {
                    objectName: "profileLocalPicture"
                    visible: profile.localAvatarUrl.length > 0
                    anchors.fill: parent
                    radius: Theme.avatarLarge / 2
                    source: profile.localAvatarUrl
                }
                Rectangle {
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    width: Theme.iconMedium
                    height: Theme.iconMedium
                    radius: Theme.iconMedium / 2
                    color: Theme.primary

                    MaterialIcon {
                        anchors.centerIn: parent
                        // photo_camera
                        codePoint: 0xE412
                        color: Theme.onBadge
                        font.pixelSize: Theme.iconTiny
                    }
                }
                TapHandler {
                    onTapped: picker.pick()
                }
            }

            // The name: a row to tap, or the editor.
            ItemDelegate {
                objectName: "nameRow"
                visible: !profile.editingName
                Layout.alignment: Qt.AlignHCenter // qmllint disable type
                Layout.maximumWidth: column.width
                onClicked: profile.startEditingName()

                contentItem: RowLayout {
                    spacing: Theme.spacingSmall

                    Label {
                        objectName: "shownName"
                        Layout.maximumWidth: column.width - 3 * Theme.iconMedium
                        text: profile.shownName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textTitle
                        font.weight: Font.Bold
                    }
                    MaterialIcon {
                        objectName: "ownVerifiedBadge"
                        visible: profile.verified
                        codePoint: Elements.verifiedIcon()
                        color: Theme.verifiedBadge
                        font.pixelSize: Theme.iconSmall
                    }
                    MaterialIcon {
                        // edit
                        codePoint: 0xE3C9
                        color: Theme.textSecondary
                        font.pixelSize: Theme.iconSmall
                    }
                }
            }
            ColumnLayout {
                objectName: "nameEditor"
                visible: profile.editingName
                Layout.fillWidth: true
                spacing: Theme.spacingSmall

                TextField {
                    id: nameField
                    objectName: "nameField"
                    Layout.fillWidth: true
                    placeholderText: screen.texts.displayNameHint
                    text: profile.nameDraft
                    font.pixelSize: Theme.textBody
                    onTextEdited: profile.nameDraft = text
                    onAccepted: profile.saveDisplayName()
                    onVisibleChanged: if (visible)
                        forceActiveFocus()
                }
                RowLayout {
                    Layout.alignment: Qt.AlignRight // qmllint disable type
                    spacing: Theme.spacingSmall

                    Button {
                        objectName: "nameCancel"
                        flat: true
                        text: screen.texts.cancel
                        onClicked: profile.cancelEditingName()
                    }
                    Button {
                        objectName: "nameSave"
                        highlighted: true
                        text: screen.texts.save
                        onClicked: profile.saveDisplayName()
                    }
                }
            }

            // The handle line.
            ItemDelegate {
                objectName: "handleRow"
                Layout.alignment: Qt.AlignHCenter // qmllint disable type
                onClicked: profile.editHandle()

                contentItem: RowLayout {
                    spacing: Theme.spacingSmall

                    Label {
                        objectName: "handleLine"
                        text: profile.handleLine
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textBody
                    }
                    MaterialIcon {
                        // edit
                        codePoint: 0xE3C9
                        color: Theme.textSecondary
                        font.pixelSize: Theme.iconTiny
                    }
                }
            }

            // The contact link as a QR code.
            Rectangle {
                Layout.alignment: Qt.AlignHCenter // qmllint disable type
                implicitWidth: Theme.qrSize + 2 * Theme.spacingMedium
                implicitHeight: Theme.qrSize + 2 * Theme.spacingMedium
                color: Theme.qrOnDark
                radius: Theme.radiusSmall

                QrCodeView {
                    objectName: "profileQr"
                    anchors.centerIn: parent
                    width: Theme.qrSize
                    height: Theme.qrSize
                    text: profile.qrText
                    preferredColour: Theme.qrOnLight
                }
            }
            Button {
                id: shareButton
                objectName: "shareProfile"
                Layout.fillWidth: true
                text: screen.texts.shareProfile
                highlighted: true
                onClicked: sharePanel.share(profile.shareText(), shareButton)

                MaterialIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.spacingLarge
                    anchors.verticalCenter: parent.verticalCenter
                    // share
                    codePoint: 0xE80D
                    color: Theme.onBadge
                    font.pixelSize: Theme.iconSmall
                }
            }
            Button {
                objectName: "renewLink"
                Layout.alignment: Qt.AlignHCenter // qmllint disable type
                flat: true
                text: screen.texts.renewLink
                Material.foreground: Theme.primary
                leftPadding: Theme.spacingSmall + Theme.iconSmall + Theme.spacingSmall
                onClicked: profile.renewContactLink()

                MaterialIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.spacingSmall
                    anchors.verticalCenter: parent.verticalCenter
                    // autorenew
                    codePoint: 0xE863
                    color: Theme.primary
                    font.pixelSize: Theme.iconSmall
                }
            }
            MenuSeparator {
                Layout.fillWidth: true
            }

            // What protects the chats, without an action.
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingMedium

                MaterialIcon {
                    // lock
                    codePoint: 0xE897
                    color: Theme.success
                    font.pixelSize: Theme.iconMedium
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    Label {
                        text: screen.texts.endToEnd
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    Label {
                        text: screen.texts.allChatsEncrypted
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
            }
            ItemDelegate {
                objectName: "changePasswordRow"
                Layout.fillWidth: true
                onClicked: profile.changePassword()

                contentItem: RowLayout {
                    spacing: Theme.spacingMedium

                    MaterialIcon {
                        // vpn_key
                        codePoint: 0xE0DA
                        color: Theme.textSecondary
                        font.pixelSize: Theme.iconMedium
                    }
                    Label {
                        Layout.fillWidth: true
                        text: screen.texts.changePassword
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    MaterialIcon {
                        // chevron_right
                        codePoint: 0xE5CC
                        color: Theme.textSecondary
                        font.pixelSize: Theme.iconMedium
                    }
                }
            }
            MenuSeparator {
                Layout.fillWidth: true
            }

            // The contacts, folded open by a tap on the head.
            ItemDelegate {
                id: contactsHead
                property bool expanded: true

                objectName: "contactsHead"
                Layout.fillWidth: true
                onClicked: expanded = !expanded

                contentItem: RowLayout {
                    spacing: Theme.spacingMedium

                    MaterialIcon {
                        // people
                        codePoint: 0xE7FB
                        color: Theme.textSecondary
                        font.pixelSize: Theme.iconMedium
                    }
                    Label {
                        objectName: "contactsTitle"
                        Layout.fillWidth: true
                        text: profile.contactsTitle
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                    MaterialIcon {
                        // expand_less or expand_more
                        codePoint: contactsHead.expanded ? 0xE5CE : 0xE5CF
                        color: Theme.textSecondary
                        font.pixelSize: Theme.iconMedium
                    }
                }
            }
            Repeater {
                model: contactsHead.expanded ? profile.contacts : null

                delegate: UserTile {
                    required property var entry

                    objectName: "profileContact"
                    Layout.fillWidth: true
                    user: entry
                    onTapped: screen.controller.openContact(userId) // qmllint disable unqualified
                }
            }
            ItemDelegate {
                objectName: "manageContacts"
                visible: contactsHead.expanded
                Layout.fillWidth: true
                onClicked: profile.manageContacts()

                contentItem: RowLayout {
                    spacing: Theme.spacingMedium

                    MaterialIcon {
                        // manage_accounts
                        codePoint: 0xF02E
                        color: Theme.primary
                        font.pixelSize: Theme.iconMedium
                    }
                    Label {
                        Layout.fillWidth: true
                        text: screen.texts.manageContacts
                        textFormat: Text.PlainText
                        color: Theme.primary
                        font.pixelSize: Theme.textBody
                    }
                }
            }
            MenuSeparator {
                Layout.fillWidth: true
            }
            Button {
                objectName: "signOut"
                Layout.fillWidth: true
                flat: true
                // While the account's last writes are finished, the sign-out shows it runs.
                enabled: !profile.signingOut
                text: profile.signingOut ? screen.texts.signingOut : screen.texts.signOut
                Material.foreground: Theme.error
                onClicked: profile.confirmSignOut()

                MaterialIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.spacingLarge
                    anchors.verticalCenter: parent.verticalCenter
                    // logout
                    codePoint: 0xE9BA
                    color: Theme.error
                    font.pixelSize: Theme.iconSmall
                }

                background: Rectangle {
                    color: Theme.background
                    border.color: Theme.error
                    radius: Theme.radiusSmall
                }
            }
        }
    }

    AvatarPicker {
        id: picker
        onPicked: (bytes, mimeType, path) => profile.changeAvatar(bytes, mimeType, path)
    }

    HandleDialog {
        controller: profile
    }
    PasswordDialog {
        controller: profile
    }
    ProfileQuestion {
        id: renewal
        objectName: "renewalDialog"
        title: screen.texts.renewTitle
        text: screen.texts.renewBody
        cancelLabel: screen.texts.cancel
        confirmLabel: screen.texts.renewLink
        onAnswered: yes => profile.answerRenewal(yes)
    }
    ProfileQuestion {
        id: signOutQuestion
        objectName: "signOutDialog"
        title: screen.texts.signOut
        text: screen.texts.signOutQuestion
        cancelLabel: screen.texts.cancel
        confirmLabel: screen.texts.signOut
        danger: true
        onAnswered: yes => profile.answerSignOut(yes)
    }
    Connections {
        target: profile
        function onRenewalDialogRequested() {
            renewal.ask();
        }
        function onSignOutDialogRequested() {
            signOutQuestion.ask();
        }
    }
    SharePanel {
        id: sharePanel
        copyLabel: screen.texts.copyLink
        copiedText: screen.texts.linkCopied
    }
}
