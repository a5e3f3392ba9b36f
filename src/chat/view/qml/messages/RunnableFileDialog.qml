import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Ui
import Vynora.Shared
import Vynora.Chat

// The question before a received file that could run is opened: only "Trotzdem öffnen" opens it.
Dialog {
    id: dialog

    required property AttachmentOpener opener

    objectName: "runnableFileDialog"
    modal: true
    visible: dialog.opener.runnableName.length > 0
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    title: I18n.pick({"de": "Datei öffnen?", "en": "Open file?", "nl": "Bestand openen?", "fr": "Ouvrir le fichier ?",
                         "es": "¿Abrir el archivo?", "it": "Aprire il file?", "pt": "Abrir o ficheiro?"})
    onRejected: dialog.opener.answerRunnable(false)

    ColumnLayout {
        anchors.fill: parent

        Label {
            objectName: "runnableFileName"
            Layout.fillWidth: true
            text: dialog.opener.runnableName
            textFormat: Text.PlainText
            font.weight: Font.DemiBold
            wrapMode: Text.WrapAnywhere
        }
        Label {
            objectName: "runnableFileWarning"
            Layout.fillWidth: true
            text: I18n.pick({
                "de": "Diese Datei kann ein Programm starten. Öffne sie nur, wenn du dem Absender vertraust.",
                "en": "This file can start a program. Only open it if you trust the sender.",
                "nl": "Dit bestand kan een programma starten. Open het alleen als je de afzender vertrouwt.",
                "fr": "Ce fichier peut lancer un programme. Ne l’ouvre que si tu fais confiance à l’expéditeur.",
                "es": "Este archivo puede iniciar un programa. Ábrelo solo si confías en el remitente.",
                "it": "Questo file può avviare un programma. Aprilo solo se ti fidi del mittente.",
                "pt": "Este ficheiro pode iniciar um programa. Abre-o só se confiares no remetente."
            })
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "runnableFileOpen"
            text: I18n.pick({"de": "Trotzdem öffnen", "en": "Open anyway", "nl": "Toch openen", "fr": "Ouvrir quand même",
                                "es": "Abrir de todos modos", "it": "Apri comunque", "pt": "Abrir mesmo assim"})
            flat: true
            onClicked: {
                dialog.close();
                dialog.opener.answerRunnable(true);
            }
        }
        Button {
            objectName: "runnableFileCancel"
            text: I18n.pick({"de": "Abbrechen", "en": "Cancel", "nl": "Annuleren", "fr": "Annuler", "es": "Cancelar",
                                "it": "Annulla", "pt": "Cancelar"})
            highlighted: true
            onClicked: dialog.reject()
        }
    }
}
