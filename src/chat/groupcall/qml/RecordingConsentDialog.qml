import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Ui

// "Mitschnitt für Transkript": who records the conversation and why; agreeing only closes,
// objecting stops the recording for everyone. A tap outside does not close it.
Dialog {
    id: dialog

    property string starterName

    signal objected

    objectName: "recordingConsentDialog"
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    title: I18n.pick({"de": "Mitschnitt für Transkript", "en": "Recording for transcript", "nl": "Opname voor transcript", "fr": "Enregistrement pour transcription", "es": "Grabación para transcripción", "it": "Registrazione per trascrizione", "pt": "Gravação para transcrição"})

    ColumnLayout {
        anchors.fill: parent

    Label {
        objectName: "recordingConsentText"
        Layout.fillWidth: true
        // The starter's name is any member's: plain text.
        text: dialog.starterName + I18n.pick({"de": " zeichnet das Gespräch auf, um automatisch ein Transkript und eine Zusammenfassung zu erstellen. Wenn du nicht einverstanden bist, kannst du den Mitschnitt für alle stoppen.", "en": " is recording the conversation to automatically create a transcript and summary. If you do not agree, you can stop the recording for everyone.", "nl": " neemt het gesprek op om automatisch een transcript en een samenvatting te maken. Als je het er niet mee eens bent, kun je de opname voor iedereen stoppen.", "fr": " enregistre la conversation pour créer automatiquement une transcription et un résumé. Si tu n'es pas d'accord, tu peux arrêter l'enregistrement pour tout le monde.", "es": " está grabando la conversación para crear automáticamente una transcripción y un resumen. Si no estás de acuerdo, puedes detener la grabación para todos.", "it": " sta registrando la conversazione per creare automaticamente una trascrizione e un riepilogo. Se non sei d'accordo, puoi interrompere la registrazione per tutti.", "pt": " está gravando a conversa para criar automaticamente uma transcrição e um resumo. Se você não concordar, pode parar a gravação para todos."})
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "recordingConsentAgree"
            text: I18n.pick({"de": "Einverstanden", "en": "I agree", "nl": "Akkoord", "fr": "J'accepte", "es": "Estoy de acuerdo", "it": "Acconsento", "pt": "Concordo"})
            flat: true
            onClicked: dialog.close()
        }
        Button {
            id: objectButton
            objectName: "recordingConsentObject"
            text: I18n.pick({"de": "Widersprechen & stoppen", "en": "Object & stop", "nl": "Bezwaar maken & stoppen", "fr": "M'opposer & arrêter", "es": "Oponerme y detener", "it": "Opponiti e interrompi", "pt": "Contestar e parar"})
            flat: true
            // The text as it stands: "&" is no shortcut mark here.
            contentItem: Label {
                text: objectButton.text
                textFormat: Text.PlainText
                color: Theme.error
                font: objectButton.font
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: {
                dialog.close()
                dialog.objected()
            }
        }
    }
}
