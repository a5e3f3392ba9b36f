pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Ui
import Vynora.PluginModules

// The code confirmation of a lasting step: the shown six-digit code typed into
// "Bestätigungscode" confirms; anything else keeps the confirm button off. A controller asks with
// its own code (ask, then confirmedWith); a screen asks with confirmWithCode and gets `answered`
// with true only for the typed code, false for cancel or dismissal.
Dialog {
    id: dialog

    property string code
    property string message
    property string confirmLabel: title
    property string subject

    property bool confirmed: false

    signal confirmedWith(string subject, string code, string typed)
    signal answered(string subject, bool confirmed)

    objectName: "codeConfirmDialog"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : 360, 400)

    function ask(subject, title, message, code) {
        dialog.subject = subject;
        dialog.title = title;
        dialog.message = message;
        dialog.code = code;
        field.text = "";
        dialog.confirmed = false;
        dialog.open();
    }
    function confirmWithCode(subject, confirmLabel, title, message) {
        dialog.confirmLabel = confirmLabel;
        dialog.ask(subject, title, message === undefined ? "" : message, CodeConfirmation.newCode());
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingMedium

        Label {
            Layout.fillWidth: true
            visible: dialog.message !== ""
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        Label {
            objectName: "codeConfirmHeading"
            Layout.alignment: Qt.AlignHCenter
            text: CodeConfirmation.codeLabel()
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        Label {
            objectName: "codeConfirmCode"
            Layout.alignment: Qt.AlignHCenter
            text: dialog.code
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textTitle
            font.weight: Font.Bold
            font.letterSpacing: 6
        }
        TextField {
            id: field
            objectName: "codeConfirmField"
            Layout.fillWidth: true
            placeholderText: CodeConfirmation.codeLabel()
            maximumLength: 6
            inputMethodHints: Qt.ImhDigitsOnly
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "codeConfirmCancel"
            text: CodeConfirmation.cancelLabel()
            flat: true
            onClicked: dialog.reject()
        }
        Button {
            objectName: "codeConfirmOk"
            text: dialog.confirmLabel
            enabled: CodeConfirmation.matches(dialog.code, field.text)
            flat: true
            contentItem: Label {
                text: dialog.confirmLabel
                textFormat: Text.PlainText
                color: parent.enabled ? Theme.warning : Theme.textFaint
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: dialog.accept()
        }
    }

    onAccepted: {
        dialog.confirmed = true;
        dialog.confirmedWith(dialog.subject, dialog.code, field.text);
        dialog.answered(dialog.subject, true);
    }
    onOpened: field.forceActiveFocus()
    onClosed: {
        if (!dialog.confirmed)
            dialog.answered(dialog.subject, false);
    }
}
