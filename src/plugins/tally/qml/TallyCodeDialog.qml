import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// The tally's own code question before a sheet is deleted: the message, then one bold line
// "Bestätigungscode: <code>"; the field is not focused at opening, and only the exact code
// enables "Löschen". Tapping outside answers nothing.
Dialog {
    id: dialog

    property string code
    property string subject

    signal confirmed(string subject)

    function ask(subject) {
        dialog.subject = subject;
        field.text = "";
        dialog.open();
    }

    objectName: "tallyCodeDialog"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)
    title: I18n.t("Bierdeckel löschen")
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    focus: false

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingMedium
        Label {
            objectName: "tallyCodeMessage"
            Layout.fillWidth: true
            text: I18n.t("Bierdeckel und alle Einträge löschen?")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
        }
        Label {
            objectName: "tallyCodeLine"
            Layout.fillWidth: true
            text: PluginLabels.confirmationCode() + ": " + dialog.code
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textLarge
            font.weight: Font.Bold
            font.letterSpacing: Theme.spacingTiny
        }
        TextField {
            id: field
            objectName: "tallyCodeField"
            Layout.fillWidth: true
            placeholderText: PluginLabels.confirmationCode()
            maximumLength: 6
            inputMethodHints: Qt.ImhDigitsOnly
            focus: false
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "tallyCodeCancel"
            text: PluginLabels.cancel()
            flat: true
            onClicked: dialog.reject()
        }
        Button {
            id: confirmButton
            objectName: "tallyCodeConfirm"
            text: PluginLabels.remove()
            enabled: dialog.code !== "" && field.text === dialog.code
            flat: true
            contentItem: Label {
                text: confirmButton.text
                textFormat: Text.PlainText
                color: confirmButton.enabled ? Theme.error : Theme.textFaint
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: dialog.accept()
        }
    }

    onAccepted: dialog.confirmed(dialog.subject)
}
