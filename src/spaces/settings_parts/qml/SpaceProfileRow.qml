pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Avatar
import Vynora.Elements
import Vynora.Shared
import Vynora.SpaceSettingsParts

// The own name and picture in one space on its details page, for everyone: the round picture
// with its camera badge (the picture flow) and the button "Mein Name hier" (the name dialog).
RowLayout {
    id: part

    required property string spaceId

    readonly property SpaceProfileController controller: profile
    readonly property var texts: profile.texts

    function refresh() {
        profile.refresh();
    }
    // Straight to the picker without an override picture; else the question first.
    function startPicture() {
        if (profile.hasAvatar)
            pictureDialog.open();
        else
            picker.pick();
    }

    objectName: "spaceProfileRow"
    spacing: Theme.spacingMedium

    SpaceProfileController {
        id: profile
        spaceId: part.spaceId
    }

    Item {
        objectName: "profileAvatar"
        implicitWidth: Theme.iconLarge
        implicitHeight: Theme.iconLarge

        UserAvatar {
            anchors.fill: parent
            diameter: Theme.iconLarge
            fontSize: Theme.textSmall
            name: profile.avatarName
            imageUrl: profile.avatarUrl
        }
        Rectangle {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            width: Theme.iconSmall
            height: Theme.iconSmall
            radius: width / 2
            color: Theme.primary

            MaterialIcon {
                anchors.centerIn: parent
                // photo_camera
                codePoint: 0xE412
                color: Theme.onBadge
                font.pixelSize: Theme.textSmall
            }
        }
        MouseArea {
            objectName: "profileAvatarArea"
            anchors.fill: parent
            enabled: !profile.busy
            onClicked: part.startPicture()
        }
    }
    Button {
        objectName: "profileNameButton"
        Layout.fillWidth: true
        flat: true
        enabled: !profile.busy
        onClicked: {
            nameField.text = profile.nickname;
            nameDialog.open();
        }

        contentItem: RowLayout {
            spacing: Theme.spacingSmall

            MaterialIcon {
                // badge
                codePoint: 0xEA67
                color: Theme.primary
                font.pixelSize: Theme.iconSmall
            }
            Label {
                objectName: "profileNameLabel"
                Layout.fillWidth: true
                text: profile.buttonText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
        }
    }

    AvatarPicker {
        id: picker
        onPicked: (bytes, mimeType) => profile.setPicture(bytes, mimeType)
    }

    // "Mein Name hier": the name for this space only.
    Dialog {
        id: nameDialog
        objectName: "spaceNicknameDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
        modal: true
        title: part.texts.title

        ColumnLayout {
            anchors.fill: parent
            spacing: Theme.spacingSmall

            Label {
                Layout.fillWidth: true
                text: part.texts.hint
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            TextField {
                id: nameField
                objectName: "nicknameField"
                Layout.fillWidth: true
                placeholderText: part.texts.field
            }
        }

        footer: DialogButtonBox {
            Button {
                objectName: "nicknameReset"
                visible: profile.hasNickname
                flat: true
                text: part.texts.reset
                palette.buttonText: Theme.error
                onClicked: {
                    nameDialog.close();
                    profile.saveNickname("");
                }
            }
            Button {
                objectName: "nicknameCancel"
                flat: true
                text: part.texts.cancel
                onClicked: nameDialog.close()
            }
            Button {
                objectName: "nicknameSave"
                flat: true
                text: part.texts.save
                onClicked: {
                    nameDialog.close();
                    profile.saveNickname(nameField.text.trim());
                }
            }
        }
    }

    // "Mein Bild hier": remove the picture or choose another.
    Dialog {
        id: pictureDialog
        objectName: "spacePictureDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
        modal: true
        title: part.texts.pictureTitle

        footer: DialogButtonBox {
            Button {
                objectName: "pictureRemove"
                flat: true
                text: part.texts.remove
                palette.buttonText: Theme.error
                onClicked: {
                    pictureDialog.close();
                    profile.removePicture();
                }
            }
            Button {
                objectName: "pictureCancel"
                flat: true
                text: part.texts.cancel
                onClicked: pictureDialog.close()
            }
            Button {
                objectName: "pictureChoose"
                flat: true
                text: part.texts.choosePhoto
                onClicked: {
                    pictureDialog.close();
                    picker.pick();
                }
            }
        }
    }
}
