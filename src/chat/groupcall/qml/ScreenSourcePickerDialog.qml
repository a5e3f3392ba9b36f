import QtQuick
import QtQuick.Controls
import Vynora.Shared
import Vynora.Elements
import Vynora.Ui

// "Was möchtest du teilen?": one option per whole screen, its name or else "Ganzer Bildschirm";
// choosing one gives its id, dismissing gives none.
Dialog {
    id: dialog

    // [{id, name}] in the order delivered.
    property var sources: []

    signal picked(string sourceId)

    objectName: "screenSourcePickerDialog"
    modal: true
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth)
    title: I18n.pick({"de": "Was möchtest du teilen?", "en": "What do you want to share?", "nl": "Wat wil je delen?", "fr": "Que veux-tu partager ?", "es": "¿Qué quieres compartir?", "it": "Cosa vuoi condividere?", "pt": "O que você quer compartilhar?"})

    Column {
        width: parent.width
        Repeater {
            model: dialog.sources
            delegate: ItemDelegate {
                id: option
                required property var modelData
                objectName: "screenSourceOption"
                width: parent ? parent.width : 0
                contentItem: Row {
                    spacing: Theme.spacingMedium
                    MaterialIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        codePoint: 0xE30C  // desktop_windows
                    }
                    Label {
                        objectName: "screenSourceName"
                        anchors.verticalCenter: parent.verticalCenter
                        width: option.width - 3 * Theme.spacingLarge
                        text: option.modelData.name ? option.modelData.name : I18n.pick({"de": "Ganzer Bildschirm", "en": "Entire screen", "nl": "Hele scherm", "fr": "Écran entier", "es": "Pantalla completa", "it": "Schermo intero", "pt": "Tela inteira"})
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                onClicked: {
                    dialog.close()  // qmllint disable unqualified
                    dialog.picked(option.modelData.id)
                }
            }
        }
    }
}
