import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.SettingsAccount

// The question before a block is lifted: "Block aufheben" answers yes, "Abbrechen" and any other
// close answer no.
Dialog {
    id: dialog

    required property BlockedUsersController controller
    property bool confirmed: false
    readonly property var question: controller.question
    readonly property var texts: controller.texts
    readonly property bool asked: question.name !== undefined

    objectName: "unblockUserDialog"
    modal: true
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width : Theme.dialogWidth)
    title: texts.unblock
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        color: Theme.cardBackground
        radius: Theme.radiusSmall
    }
    header: Label {
        objectName: "unblockUserTitle"
        padding: Theme.spacingXXLarge
        bottomPadding: 0
        text: dialog.title
        textFormat: Text.PlainText
        color: Theme.textPrimary
        font.pixelSize: Theme.textLarge
        font.weight: Font.DemiBold
    }

    onAskedChanged: {
        if (asked) {
            confirmed = false;
            open();
        } else {
            close();
        }
    }
    onClosed: dialog.controller.answer(dialog.confirmed)

    ColumnLayout {
        width: parent.width
        spacing: Theme.spacingSmall

        Label {
            objectName: "unblockUserName"
            Layout.fillWidth: true
            text: dialog.question.name ?? ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "unblockUserText"
            Layout.fillWidth: true
            text: dialog.texts.questionText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.textSecondary
            font.pixelSize: Theme.textRowSubtitle
            wrapMode: Text.Wrap
        }
    }

    footer: DialogButtonBox {
        // On the dialog's own colour.
        background: Item {}

        Button {
            objectName: "unblockUserCancel"
            text: dialog.texts.cancel
            flat: true
            onClicked: dialog.close()
        }
        Button {
            objectName: "unblockUserConfirm"
            text: dialog.texts.unblock
            flat: true
            onClicked: {
                dialog.confirmed = true;
                dialog.close();
            }
        }
    }
}
