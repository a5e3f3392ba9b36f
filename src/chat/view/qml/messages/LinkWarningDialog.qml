import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.Ui
import Vynora.Elements
import Vynora.Chat
import Vynora.Shared

// The question before a disguised link opens: shown while the opener asks. Only "Trotzdem
// öffnen" opens the link; Escape, a click beside it or "Abbrechen" leave it closed.
Dialog {
    id: dialog

    required property LinkOpener opener

    objectName: "linkWarningDialog"
    parent: Overlay.overlay
    x: (parent.width - width) / 2
    y: (parent.height - height) / 2
    width: Math.min(Theme.dialogWidth, parent.width - 2 * Theme.spacingLarge)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // An answer closes the question first, so this no is then ignored.
    onClosed: opener.answer(false)

    // Opened and closed by the opener; a binding would break when Escape closes the dialog.
    readonly property bool asking: opener.asking
    onAskingChanged: {
        if (asking)
            open();
        else
            close();
    }

    background: Rectangle {
        color: Theme.surface
        radius: Theme.radiusSmall
    }

    header: ColumnLayout {
        spacing: Theme.spacingMedium

        MaterialIcon {
            objectName: "linkWarningIcon"
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingXXLarge
            horizontalAlignment: Text.AlignHCenter
            codePoint: 0xE002
            color: Theme.error
            font.pixelSize: Theme.iconSmall
        }
        Label {
            objectName: "linkWarningTitle"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingXXLarge
            Layout.rightMargin: Theme.spacingXXLarge
            horizontalAlignment: Text.AlignHCenter
            text: I18n.t("Diesen Link wirklich öffnen?")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.textTitle
        }
    }

    contentItem: ColumnLayout {
        spacing: 0

        Label {
            objectName: "linkWarningLead"
            Layout.fillWidth: true
            text: I18n.t("Der Link führt zu:")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.textNote
        }
        TextEdit {
            objectName: "linkWarningHost"
            Layout.fillWidth: true
            Layout.topMargin: Theme.linkWarningGap
            readOnly: true
            selectByMouse: true
            text: dialog.opener.host
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.WrapAnywhere
            color: Theme.textPrimary
            selectionColor: Theme.primary
            font.pixelSize: Theme.textLinkHost
            font.weight: Font.DemiBold
        }
        Label {
            objectName: "linkWarningFinding"
            Layout.fillWidth: true
            Layout.topMargin: Theme.spacingMedium
            text: I18n.t(dialog.opener.findingText)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textPrimary
        }
    }

    footer: DialogButtonBox {
        background: null
        Button {
            objectName: "linkWarningOpen"
            text: I18n.t("Trotzdem öffnen")
            flat: true
            Material.foreground: Theme.primary
            onClicked: dialog.opener.answer(true)
        }
        Button {
            objectName: "linkWarningCancel"
            text: I18n.pick({"de": "Abbrechen", "en": "Cancel", "nl": "Annuleren", "fr": "Annuler", "es": "Cancelar",
                                "it": "Annulla", "pt": "Cancelar"})
            highlighted: true
            onClicked: dialog.opener.answer(false)
        }
    }
}
