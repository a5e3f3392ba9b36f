import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.Keys
import Vynora.Shared

// The key screens' one dialog at a time: a question, a field to fill in, or a notice. A tap
// beside it does not close it; Escape dismisses it.
Dialog {
    id: dialog

    required property KeyBackupPrompt prompt

    objectName: "keyBackupPromptDialog"
    parent: Overlay.overlay
    x: (parent.width - width) / 2
    y: (parent.height - height) / 2
    width: Math.min(Theme.dialogWidth, parent.width - 2 * Theme.spacingLarge)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    title: prompt.title
    onClosed: prompt.dismiss()

    readonly property bool asking: prompt.open
    onAskingChanged: {
        if (asking) {
            field.text = "";
            area.text = "";
            open();
            if (prompt.multiLine)
                area.forceActiveFocus();
            else if (prompt.hasField)
                field.forceActiveFocus();
        } else {
            close();
        }
    }

    contentItem: ColumnLayout { // qmllint disable
        spacing: Theme.spacingMedium

        Label {
            objectName: "keyPromptText"
            Layout.fillWidth: true
            text: dialog.prompt.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        TextField {
            id: field
            objectName: "keyPromptField"
            Layout.fillWidth: true
            visible: dialog.prompt.hasField && !dialog.prompt.multiLine
            placeholderText: dialog.prompt.fieldLabel.length > 0 ? dialog.prompt.fieldLabel : dialog.prompt.fieldHint
            echoMode: dialog.prompt.obscured ? TextInput.Password : TextInput.Normal
            onAccepted: dialog.prompt.confirm(text)
        }
        TextArea {
            id: area
            objectName: "keyPromptArea"
            Layout.fillWidth: true
            visible: dialog.prompt.hasField && dialog.prompt.multiLine
            placeholderText: dialog.prompt.fieldLabel
            wrapMode: TextEdit.Wrap
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "keyPromptCancel"
            visible: dialog.prompt.cancelLabel.length > 0
            text: dialog.prompt.cancelLabel
            flat: true
            onClicked: dialog.prompt.dismiss()
        }
        Button {
            objectName: "keyPromptConfirm"
            text: dialog.prompt.confirmLabel
            highlighted: !dialog.prompt.destructive
            Material.foreground: dialog.prompt.destructive ? Theme.warning : undefined
            onClicked: dialog.prompt.confirm(dialog.prompt.multiLine ? area.text : field.text)
        }
    }
}
