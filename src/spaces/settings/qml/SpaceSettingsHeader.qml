pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Avatar
import Vynora.Elements
import Vynora.Shared
import Vynora.Spaces
import Vynora.SpaceSettings

// The page's head: the space's picture (editors change it with a tap), its name and its topic,
// which editors edit in a dialog; others see them as plain text.
ColumnLayout {
    id: head

    required property SpaceSettingsState state
    readonly property var texts: head.state.texts

    spacing: Theme.spacingSmall

    AvatarPicker {
        id: picker
        onPicked: (bytes, mimeType, path) => head.state.changeSpaceAvatar(bytes, mimeType)
    }

    UserAvatar {
        objectName: "spaceSettingsAvatar"
        Layout.alignment: Qt.AlignHCenter
        diameter: Theme.avatarLarge
        fontSize: Theme.avatarLargeText
        name: head.state.name
        imageUrl: head.state.avatarUrl

        MouseArea {
            anchors.fill: parent
            enabled: head.state.editor
            cursorShape: head.state.editor ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: picker.pick()
        }
    }

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: Theme.spacingSmall

        Label {
            objectName: "spaceSettingsName"
            text: head.state.name
            textFormat: Text.PlainText
            font.pixelSize: Theme.textRoomTitle
            font.weight: Font.DemiBold
            color: Theme.textPrimary
            wrapMode: Text.Wrap

            MouseArea {
                anchors.fill: parent
                enabled: head.state.editor
                onClicked: nameDialog.open()
            }
        }
        MaterialIcon {
            objectName: "spaceSettingsNameEdit"
            visible: head.state.editor
            // edit
            codePoint: 0xE3C9
            color: Theme.textSecondary
            font.pixelSize: Theme.iconSmall
        }
    }

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        visible: head.state.topic.length > 0 || head.state.editor
        spacing: Theme.spacingSmall

        Label {
            objectName: "spaceSettingsTopic"
            Layout.maximumWidth: Theme.readableWidth
            text: head.state.topic.length > 0 ? head.state.topic : head.texts.addDescription
            textFormat: Text.PlainText
            font.italic: head.state.topic.length === 0
            font.pixelSize: Theme.textBody
            color: head.state.topic.length > 0 ? Theme.textPrimary : Theme.textMuted
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter

            MouseArea {
                anchors.fill: parent
                enabled: head.state.editor
                onClicked: topicDialog.open()
            }
        }
        MaterialIcon {
            objectName: "spaceSettingsTopicEdit"
            visible: head.state.editor
            // edit
            codePoint: 0xE3C9
            color: Theme.textSecondary
            font.pixelSize: Theme.iconSmall
        }
    }

    NameDialog {
        id: nameDialog
        objectName: "spaceNameDialog"
        title: head.texts.editName
        hint: head.texts.nameHint
        text: head.state.name
        acceptLabel: head.texts.save
        cancelLabel: head.texts.cancel
        onAnswered: typed => head.state.rename(typed)
    }

    Dialog {
        id: topicDialog
        objectName: "spaceTopicDialog"
        title: head.texts.editDescription
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onOpened: {
            topicField.text = head.state.topic;
            topicField.forceActiveFocus();
        }

        TextArea {
            id: topicField
            objectName: "spaceTopicField"
            anchors.left: parent.left
            anchors.right: parent.right
            placeholderText: head.texts.descriptionHint
            wrapMode: TextEdit.Wrap
            // Up to three lines.
            height: Math.min(implicitHeight, topicField.topPadding + topicField.bottomPadding + 3 * font.pixelSize * Theme.lineHeightRelaxed)
        }

        footer: DialogButtonBox {
            Button {
                objectName: "spaceTopicCancel"
                text: head.texts.cancel
                flat: true
                onClicked: topicDialog.close()
            }
            Button {
                objectName: "spaceTopicSave"
                text: head.texts.save
                flat: true
                onClicked: {
                    const typed = topicField.text;
                    topicDialog.close();
                    head.state.setTopic(typed);
                }
            }
        }
    }
}
