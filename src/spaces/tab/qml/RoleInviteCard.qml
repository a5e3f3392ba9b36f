pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Chat
import Vynora.Elements
import Vynora.Shared
import Vynora.Spaces

// One role's invitation: closed its colour and name; opened its QR code, the share and copy
// buttons and the expiry row with its four choices.
Pane {
    id: card

    required property string spaceId
    required property var role

    readonly property RoleInviteCardController controller: invite
    readonly property var texts: invite.texts

    objectName: "roleInviteCard_" + card.role.id
    padding: Theme.spacingMedium
    background: Rectangle {
        color: Theme.surface
        radius: Theme.radiusLarge
        border.color: Theme.divider
    }

    RoleInviteCardController {
        id: invite
        spaceId: card.spaceId
        roleId: card.role.id
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: Theme.spacingMedium

        ItemDelegate {
            objectName: "roleInviteHeader"
            Layout.fillWidth: true
            onClicked: invite.toggle()

            contentItem: RowLayout {
                spacing: Theme.spacingMedium

                Rectangle {
                    width: Theme.iconSmall
                    height: Theme.iconSmall
                    radius: Theme.iconSmall / 2
                    color: card.role.color
                }
                Label {
                    objectName: "roleInviteName"
                    Layout.fillWidth: true
                    text: card.role.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                    font.weight: Font.Bold
                }
                MaterialIcon {
                    // expand_less / expand_more
                    codePoint: invite.open ? 0xE5CE : 0xE5CF
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconMedium
                }
            }
        }

        BusyIndicator {
            objectName: "roleInviteBusy"
            Layout.alignment: Qt.AlignHCenter
            visible: invite.open && invite.loading
            running: visible
        }
        Label {
            objectName: "roleInviteError"
            Layout.fillWidth: true
            visible: invite.open && !invite.loading && invite.error.length > 0
            text: invite.error
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.error
            font.pixelSize: Theme.textBody
        }
        ColumnLayout {
            objectName: "roleInvitePanel"
            Layout.fillWidth: true
            visible: invite.open && !invite.loading && invite.hasLinks
            spacing: Theme.spacingMedium

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: Theme.qrSize + 2 * Theme.spacingMedium
                implicitHeight: Theme.qrSize + 2 * Theme.spacingMedium
                color: Theme.qrOnDark
                radius: Theme.radiusSmall

                QrCodeView {
                    objectName: "roleInviteQr"
                    anchors.centerIn: parent
                    width: Theme.qrSize
                    height: Theme.qrSize
                    text: invite.qrText
                    preferredColour: Theme.qrOnLight
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingSmall

                Button {
                    objectName: "roleInviteShare"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 3
                    text: card.texts.share
                    onClicked: sharePanel.share(invite.shareLink)
                }
                Button {
                    objectName: "roleInviteCopy"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 2
                    text: card.texts.copy
                    onClicked: invite.copyLink()
                }
            }
            RowLayout {
                spacing: Theme.spacingSmall

                MaterialIcon {
                    // schedule
                    codePoint: 0xE8B5
                    color: invite.expired ? Theme.error : Theme.textMuted
                    font.pixelSize: Theme.iconSmall
                }
                Label {
                    objectName: "roleInviteExpiry"
                    Layout.fillWidth: true
                    text: invite.expiryLine
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: invite.expired ? Theme.error : Theme.textMuted
                    font.pixelSize: Theme.textSmall
                }
            }
            Flow {
                Layout.fillWidth: true
                spacing: Theme.spacingSmall

                Repeater {
                    model: invite.expiryChoices

                    delegate: Button {
                        required property var modelData

                        objectName: "roleInviteChoice_" + modelData.id
                        text: modelData.label
                        flat: true
                        enabled: !invite.loading
                        font.pixelSize: Theme.textSmall
                        onClicked: invite.renew(modelData.id)
                    }
                }
            }
        }
    }

    SharePanel {
        id: sharePanel
        copyLabel: card.texts.copy
        copiedText: card.texts.copied
    }
}
