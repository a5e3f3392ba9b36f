pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Spaces

// Deleting a whole space: an optional farewell and the space's name typed to confirm; while the
// deletion runs, a progress line that a tap outside does not close.
Dialog {
    id: dialog

    property alias spaceId: deletion.spaceId
    readonly property SpaceDeletionController controller: deletion
    readonly property var texts: deletion.texts

    title: dialog.texts.title
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    modal: true
    closePolicy: Popup.NoAutoClose
    onOpened: nameField.forceActiveFocus()

    SpaceDeletionController {
        id: deletion
        onFinished: dialog.close()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingMedium

        Label {
            objectName: "deleteSpaceWarning"
            Layout.fillWidth: true
            visible: !deletion.busy
            text: dialog.texts.warning
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.error
            font.pixelSize: Theme.textBody
        }
        TextArea {
            objectName: "deleteSpaceFarewell"
            Layout.fillWidth: true
            visible: !deletion.busy
            placeholderText: dialog.texts.farewellHint
            text: deletion.farewell
            wrapMode: TextEdit.Wrap
            onTextChanged: deletion.farewell = text
        }
        TextField {
            id: nameField
            objectName: "deleteSpaceName"
            Layout.fillWidth: true
            visible: !deletion.busy
            placeholderText: deletion.spaceName.length > 0 ? deletion.spaceName : dialog.texts.nameLabel
            text: deletion.typedName
            onTextEdited: deletion.typedName = text
        }
        RowLayout {
            objectName: "deleteSpaceProgress"
            Layout.fillWidth: true
            visible: deletion.busy
            spacing: Theme.spacingMedium

            BusyIndicator {
                running: deletion.busy
            }
            Label {
                Layout.fillWidth: true
                text: dialog.texts.deleting
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
        }
    }

    footer: DialogButtonBox {
        visible: !deletion.busy

        Button {
            objectName: "deleteSpaceCancel"
            text: dialog.texts.cancel
            flat: true
            onClicked: dialog.close()
        }
        Button {
            objectName: "deleteSpaceConfirm"
            text: dialog.texts.delete
            enabled: deletion.canConfirm
            flat: true
            Material.foreground: Theme.error
            onClicked: deletion.deleteSpace()
        }
    }
}
