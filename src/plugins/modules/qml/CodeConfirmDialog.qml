pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Ui
import Vynora.PluginModules

// The code confirmation of a lasting step: the shown six-digit code typed into
// "Bestätigungscode" confirms; anything else keeps the confirm button off.
Dialog {
    id: dialog

    property string code
    property string message
    property string confirmLabel: title
    property string subject

    signal confirmedWith(string subject, string code, string typed)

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
        dialog.open();
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingMedium

        Label {
            Layout.fillWidth: true
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
        }
        Label {
            objectName: "codeConfirmCode"
            Layout.alignment: Qt.AlignHCenter
            text: dialog.code
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textTitle
            font.weight: Font.DemiBold
        }
        TextField {
            id: field
            objectName: "codeConfirmField"
            Layout.fillWidth: true
            placeholderText: I18n.t("Bestätigungscode")
            inputMethodHints: Qt.ImhDigitsOnly
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "codeConfirmCancel"
            text: I18n.t("Abbrechen")
            flat: true
            onClicked: dialog.reject()
        }
        Button {
            objectName: "codeConfirmOk"
            text: dialog.confirmLabel
            enabled: CodeConfirmation.matches(dialog.code, field.text)
            flat: true
            onClicked: dialog.accept()
        }
    }

    onAccepted: dialog.confirmedWith(dialog.subject, dialog.code, field.text)
}
