import QtQuick
import QtQuick.Controls
import Vynora.Shared
import Vynora.Ui

// The red strip under the header while the call's meeting is recorded; no space otherwise.
Rectangle {
    id: banner

    property bool active: false

    objectName: "recordingBanner"
    visible: banner.active
    implicitHeight: banner.active ? row.implicitHeight + 2 * Theme.groupCallRecordingPadding : 0
    color: Theme.groupCallRecording

    Row {
        id: row
        anchors.centerIn: parent
        spacing: Theme.groupCallRecordingPadding
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: Theme.groupCallRecordingDot
            height: Theme.groupCallRecordingDot
            radius: width / 2
            color: Theme.groupCallText
        }
        Label {
            objectName: "recordingBannerText"
            text: I18n.pick({"de": "Aufzeichnung läuft – Zusammenfassung wird danach erstellt", "en": "Recording in progress – summary will be generated afterwards", "nl": "Opname loopt – samenvatting wordt daarna gemaakt", "fr": "Enregistrement en cours – le résumé sera créé ensuite", "es": "Grabación en curso – el resumen se creará después", "it": "Registrazione in corso – il riepilogo verrà creato dopo", "pt": "Gravação em andamento – o resumo será criado depois"})
            textFormat: Text.PlainText
            color: Theme.groupCallText
            font.weight: Font.Bold
        }
    }
}
